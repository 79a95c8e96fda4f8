#include "e2e/terminal_bytes.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "builder/pack_command.h"
#include "e2e/pty_session.h"
#include "support/command_output.h"

namespace {

// Generous: a sanitizer build on a busy machine is slow.
constexpr int WaitMs = 30000;
// Each single line lands on a line of its own, short or long, blank or
// not: what counts is the mean over several.
constexpr int LinePresses = 10;
constexpr int PagePresses = 3;
constexpr int IdleMs = 10000;
constexpr const char* Licence = "/usr/share/common-licenses/GPL-3";

long NowUs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000L + now.tv_nsec / 1000L;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  return static_cast<bool>(file);
}

// The mean bytes for Key pressed Times, each press answered before the
// next: both programs sleep on the terminal once they have read the key
// and written all they have to. Negative when one is not answered.
double BytesFor(PtySession& terminal, const char* key, int times) {
  size_t total = 0;
  for (int i = 0; i < times; ++i) {
    const size_t before = terminal.Output().size();
    terminal.Send(key);
    if (!terminal.WaitUntilIdle(WaitMs)) return -1;
    total += terminal.Output().size() - before;
  }
  return static_cast<double>(total) / times;
}

}  // namespace

namespace {

// Packs Text into Packed.Program; false when it does not fit.
bool Packs(const std::string& title, const std::string& text, const PackedText& packed) {
  const std::string source = packed.Folder + "/source.txt";
  std::ostringstream out, err;
  const bool packs = WriteText(source, text) &&
                     RunPackCommand({"-q", "--plain", "--title", title, "--allow", "file", "--stub",
                                     SELFDOC_PROGRAM, source, "-o", packed.Program},
                                    PackPlaces{}, out, err) == 0;
  unlink(source.c_str());
  return packs;
}

}  // namespace

bool PackPlain(const std::string& name, const std::string& title, std::string text,
               PackedText& packed) {
  char folder[] = "/tmp/selfdoc-bytes-XXXXXX";
  if (mkdtemp(folder) == nullptr) return false;
  packed =
      PackedText{name, folder, std::string(folder) + "/text.txt", std::string(folder) + "/text"};
  // The longest run of whole lines that packs, found by halving: a text
  // many times what a document holds would take a pack per line dropped.
  std::vector<size_t> ends;
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    ends.push_back(at + 1);
  size_t fits = 0, fails = ends.size() + 1;
  if (!ends.empty() && Packs(title, text.substr(0, ends.back()), packed)) fits = ends.size();
  while (fits != ends.size() && fails - fits > 1) {
    const size_t lines = (fits + fails) / 2;
    (Packs(title, text.substr(0, ends[lines - 1]), packed) ? fits : fails) = lines;
  }
  if (fits == 0) {
    RemovePacked(packed);
    return false;
  }
  text.resize(ends[fits - 1]);
  // The program of the last attempt is the one kept.
  if (fits != ends.size() && !Packs(title, text, packed)) return false;
  packed.Lines = static_cast<int>(fits);
  return WriteText(packed.Text, text);
}

void RemovePacked(const PackedText& packed) {
  unlink(packed.Program.c_str());
  unlink(packed.Text.c_str());
  rmdir(packed.Folder.c_str());
}

namespace {

std::string LicenceText() {
  std::ifstream file(Licence, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string ManPageText(const std::string& page) {
  // Plain ASCII from the C locale; col takes out the overstrikes and keeps
  // blanks as blanks.
  const std::string command =
      "LC_ALL=C MANWIDTH=80 MAN_KEEP_FORMATTING= man -P cat '" + page + "' 2>/dev/null | col -bx";
  int status = 0;
  const std::string text = CommandOutput(command, &status);
  return status == 0 ? text : "";
}

}  // namespace

std::vector<SourceText> RealTexts() {
  std::vector<SourceText> texts;
  for (SourceText text : {SourceText{"GPL-3", "GNU General Public License", LicenceText()},
                          SourceText{"less(1)", "less", ManPageText("less")}})
    if (!text.Text.empty()) texts.push_back(text);
  return texts;
}

bool Measure(Pager who, const PackedText& packed, bool measureIdle, Movements& figures) {
  PtySession terminal;
  const long started = NowUs();
  if (who == Pager::Selfdoc) {
    terminal.Start(packed.Program, {});
  } else {
    terminal.Start("/usr/bin/less", {packed.Text},
                   {"LESSHISTFILE=-", "LESS=", "LESSOPEN=", "LESSCLOSE="});
  }
  // The viewer's status row comes last; less's prompt comes after its page.
  const bool shown = terminal.WaitUntil(
      [&] {
        const std::string bottom = terminal.RowText(PtySession::Rows);
        return who == Pager::Selfdoc ? bottom.find("More..") != std::string::npos : !bottom.empty();
      },
      WaitMs);
  if (!shown) {
    fprintf(stderr, "%s on %s: no first screen\n", who == Pager::Selfdoc ? "selfdoc" : "less",
            packed.Name.c_str());
    return false;
  }
  figures.StartMs = static_cast<double>(NowUs() - started) / 1000.0;
  const char* const name = who == Pager::Selfdoc ? "selfdoc" : "less";
  if (!terminal.WaitUntilIdle(WaitMs)) {
    fprintf(stderr, "%s on %s: never waits for a key\n", name, packed.Name.c_str());
    return false;
  }
  figures.FirstScreen = static_cast<double>(terminal.Output().size());
  figures.Down = BytesFor(terminal, "\x1bOB", LinePresses);
  figures.Up = BytesFor(terminal, "\x1bOA", LinePresses);
  figures.PgDn = BytesFor(terminal, "\x1b[6~", PagePresses);
  figures.PgUp = BytesFor(terminal, "\x1b[5~", PagePresses);
  if (figures.Down < 0 || figures.Up < 0 || figures.PgDn < 0 || figures.PgUp < 0) {
    fprintf(stderr, "%s on %s: a key not answered\n", name, packed.Name.c_str());
    return false;
  }
  if (measureIdle) {
    const long before = terminal.CpuTicks();
    terminal.Pump(IdleMs);
    figures.IdleTicks = terminal.CpuTicks() - before;
  }
  terminal.Send(who == Pager::Selfdoc ? "\x1b" : "q");
  terminal.WaitForExit(WaitMs);
  return true;
}
