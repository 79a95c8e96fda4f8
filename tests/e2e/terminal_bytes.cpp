#include "e2e/terminal_bytes.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "builder/pack_command.h"
#include "e2e/pty_session.h"

namespace {

constexpr int WaitMs = 10000;
// The terminal has had everything once nothing more comes for this long.
constexpr int QuietMs = 150;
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

// Bytes that the terminal receives from now on, once they stop coming.
size_t BytesUntilQuiet(PtySession& terminal, size_t before) {
  size_t seen;
  do {
    seen = terminal.Output().size();
    terminal.Pump(QuietMs);
  } while (terminal.Output().size() != seen);
  return seen - before;
}

// The mean bytes for Key pressed Times, each press answered before the
// next (both programs answer every one of these with something).
double BytesFor(PtySession& terminal, const char* key, int times) {
  size_t total = 0;
  for (int i = 0; i < times; ++i) {
    const size_t before = terminal.Output().size();
    terminal.Send(key);
    terminal.WaitUntil([&] { return terminal.Output().size() > before; }, WaitMs);
    total += BytesUntilQuiet(terminal, before);
  }
  return static_cast<double>(total) / times;
}

}  // namespace

bool PackPlain(const std::string& name, const std::string& title, std::string text,
               PackedText& packed) {
  char folder[] = "/tmp/selfdoc-bytes-XXXXXX";
  if (mkdtemp(folder) == nullptr) return false;
  packed =
      PackedText{name, folder, std::string(folder) + "/text.txt", std::string(folder) + "/text"};
  const std::string source = packed.Folder + "/source.txt";
  for (;;) {
    std::ostringstream out, err;
    if (!WriteText(source, text)) break;
    if (RunPackCommand({"-q", "--plain", "--title", title, "--allow", "file", "--stub",
                        SELFDOC_PROGRAM, source, "-o", packed.Program},
                       PackPlaces{}, out, err) == 0) {
      unlink(source.c_str());
      packed.Lines = 0;
      for (char ch : text) packed.Lines += ch == '\n' ? 1 : 0;
      return WriteText(packed.Text, text);
    }
    // Too long: one line less, until nothing is left.
    const size_t end = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
    if (end == std::string::npos || end == 0) break;
    text.resize(end + 1);
  }
  unlink(source.c_str());
  RemovePacked(packed);
  return false;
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
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string text;
  char buffer[4096];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  return pclose(pipe) == 0 ? text : "";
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
  figures.FirstScreen = static_cast<double>(BytesUntilQuiet(terminal, 0));
  figures.Down = BytesFor(terminal, "\x1bOB", LinePresses);
  figures.Up = BytesFor(terminal, "\x1bOA", LinePresses);
  figures.PgDn = BytesFor(terminal, "\x1b[6~", PagePresses);
  figures.PgUp = BytesFor(terminal, "\x1b[5~", PagePresses);
  if (measureIdle) {
    const long before = terminal.CpuTicks();
    terminal.Pump(IdleMs);
    figures.IdleTicks = terminal.CpuTicks() - before;
  }
  terminal.Send(who == Pager::Selfdoc ? "\x1b" : "q");
  terminal.WaitForExit(WaitMs);
  return true;
}
