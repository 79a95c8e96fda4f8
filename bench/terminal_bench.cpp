// The viewer and less on the same 10,000-byte document, each in an 80 x 25
// pseudo-terminal: the bytes the terminal receives for the first screen and
// for each movement, the time to the complete first screen, and the CPU
// ticks over ten idle seconds; medians over repeated runs, side by side.
// Usage: terminal_bench [RUNS]
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "builder/pack_command.h"
#include "e2e/pty_session.h"

namespace {

constexpr int WaitMs = 10000;
// The terminal has had everything once nothing more comes for this long.
constexpr int QuietMs = 300;
constexpr int IdleMs = 10000;

// A line as both programs show it.
std::string LineText(int number) {
  char text[80];
  snprintf(text, sizeof text, "Line %03d: the quick brown fox jumps over the lazy dog.", number);
  return text;
}

struct Document {
  int Lines;
  std::string Folder, Text, Program;
};

Document MakeDocument() {
  Document doc;
  char folder[] = "/tmp/selfdoc-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) exit(1);
  doc.Folder = folder;
  std::string body;
  // The title line and the body's line ends count towards the 10,000 bytes.
  const std::string title = "Benchmark";
  for (doc.Lines = 0;; ++doc.Lines) {
    const std::string line = LineText(doc.Lines + 1) + "\n";
    if (title.size() + 2 + body.size() + line.size() > 10000) break;
    body += line;
  }
  doc.Text = doc.Folder + "/doc.txt";
  FILE* text = fopen(doc.Text.c_str(), "w");
  fputs(body.c_str(), text);
  fclose(text);
  const std::string source = doc.Folder + "/doc.sdoc";
  FILE* file = fopen(source.c_str(), "w");
  fputs(("{title f}" + title + "\n" + body).c_str(), file);
  fclose(file);
  doc.Program = doc.Folder + "/doc";
  std::ostringstream out, err;
  if (RunPackCommand({"-q", "--stub", SELFDOC_PROGRAM, source, "-o", doc.Program}, PackPlaces{},
                     out, err) != 0) {
    fprintf(stderr, "packing failed: %s\n", err.str().c_str());
    exit(1);
  }
  return doc;
}

long NowUs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000L + now.tv_nsec / 1000L;
}

// One program under test: how to start it, when its first screen is
// complete, how to quit it.
struct Contender {
  const char* Name;
  std::function<void(PtySession&, const Document&)> Start;
  std::function<bool(const PtySession&)> FirstScreenShown;
  const char* Quit;
};

struct Figures {
  std::vector<double> FirstScreen, Down, Up, PgDn, PgUp, StartMs;
  long IdleTicks = -1;
};

// Bytes that the terminal receives for Key, once they stop coming.
size_t BytesFor(PtySession& terminal, const char* key) {
  const size_t before = terminal.Output().size();
  terminal.Send(key);
  size_t seen = before;
  do {
    seen = terminal.Output().size();
    terminal.Pump(QuietMs);
  } while (terminal.Output().size() != seen);
  return seen - before;
}

void RunOnce(const Contender& who, const Document& doc, Figures& figures, bool measureIdle) {
  PtySession terminal;
  const long started = NowUs();
  who.Start(terminal, doc);
  if (!terminal.WaitUntil([&] { return who.FirstScreenShown(terminal); }, WaitMs)) {
    fprintf(stderr, "%s: no first screen\n", who.Name);
    exit(1);
  }
  figures.StartMs.push_back(static_cast<double>(NowUs() - started) / 1000.0);
  terminal.Pump(QuietMs);
  figures.FirstScreen.push_back(static_cast<double>(terminal.Output().size()));
  figures.PgDn.push_back(static_cast<double>(BytesFor(terminal, "\x1b[6~")));
  figures.Down.push_back(static_cast<double>(BytesFor(terminal, "\x1bOB")));
  figures.Up.push_back(static_cast<double>(BytesFor(terminal, "\x1bOA")));
  figures.PgUp.push_back(static_cast<double>(BytesFor(terminal, "\x1b[5~")));
  if (measureIdle) {
    const long before = terminal.CpuTicks();
    terminal.Pump(IdleMs);
    figures.IdleTicks = terminal.CpuTicks() - before;
  }
  terminal.Send(who.Quit);
  terminal.WaitForExit(WaitMs);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? atoi(argv[1]) : 7;
  const Document doc = MakeDocument();
  const Contender contenders[] = {
      {"selfdoc", [](PtySession& t, const Document& d) { t.Start(d.Program, {}); },
       [](const PtySession& t) {
         return t.RowText(24).find(LineText(23)) != std::string::npos &&
                t.RowText(25).find("More..") != std::string::npos;
       },
       "\x1b"},
      {"less",
       [](PtySession& t, const Document& d) {
         t.Start("/usr/bin/less", {d.Text}, {"LESSHISTFILE=-", "LESS=", "LESSOPEN=", "LESSCLOSE="});
       },
       [](const PtySession& t) {
         return t.RowText(24).find(LineText(24)) != std::string::npos && !t.RowText(25).empty();
       },
       "q"},
  };
  Figures figures[2];
  for (int run = 0; run < runs; ++run)
    for (int who = 0; who < 2; ++who) RunOnce(contenders[who], doc, figures[who], run == 0);

  printf("%d-byte document of %d lines, 80 x 25, TERM=xterm-256color; medians of %d runs\n\n",
         10000, doc.Lines, runs);
  printf("| | selfdoc | less |\n|---|---|---|\n");
  const auto row = [&](const char* name, std::vector<double> Figures::*field, const char* format) {
    printf("| %s | ", name);
    printf(format, Median(figures[0].*field));
    printf(" | ");
    printf(format, Median(figures[1].*field));
    printf(" |\n");
  };
  row("bytes, first screen", &Figures::FirstScreen, "%.0f");
  row("bytes, Down", &Figures::Down, "%.0f");
  row("bytes, Up", &Figures::Up, "%.0f");
  row("bytes, PgDn", &Figures::PgDn, "%.0f");
  row("bytes, PgUp", &Figures::PgUp, "%.0f");
  row("ms to the first screen", &Figures::StartMs, "%.1f");
  printf("| CPU ticks in 10 idle seconds | %ld | %ld |\n", figures[0].IdleTicks,
         figures[1].IdleTicks);
  unlink(doc.Program.c_str());
  unlink((doc.Folder + "/doc.sdoc").c_str());
  unlink(doc.Text.c_str());
  rmdir(doc.Folder.c_str());
  return 0;
}
