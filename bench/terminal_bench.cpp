// The viewer and less on the same texts, each in an 80 x 25 pseudo-terminal:
// the bytes the terminal receives for the first screen and for each
// movement, the time to the complete first screen, and the CPU ticks over
// ten idle seconds; medians over repeated runs, side by side. A movement's
// bytes are the mean of several presses from the first page on. The texts: a
// document of like lines, the GPL as Debian ships it and less's manual page,
// each cut to what a document holds and packed with --plain.
// Usage: terminal_bench [RUNS]
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/terminal_bytes.h"

namespace {

std::string LikeLines() {
  std::string text;
  char line[80];
  for (int number = 1; number <= 200; ++number) {
    snprintf(line, sizeof line, "Line %03d: the quick brown fox jumps over the lazy dog.\n",
             number);
    text += line;
  }
  return text;
}

struct Figures {
  std::vector<double> FirstScreen, Down, Up, PgDn, PgUp, StartMs;
  long IdleTicks = -1;

  void Add(const Movements& m) {
    FirstScreen.push_back(m.FirstScreen);
    Down.push_back(m.Down);
    Up.push_back(m.Up);
    PgDn.push_back(m.PgDn);
    PgUp.push_back(m.PgUp);
    StartMs.push_back(m.StartMs);
    if (m.IdleTicks >= 0) IdleTicks = m.IdleTicks;
  }
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? atoi(argv[1]) : 7;
  std::vector<SourceText> sources = RealTexts();
  sources.insert(sources.begin(), SourceText{"like lines", "Benchmark", LikeLines()});
  std::vector<PackedText> texts;
  for (const SourceText& source : sources) {
    PackedText packed;
    if (!PackPlain(source.Name, source.Title, source.Text, packed)) {
      fprintf(stderr, "%s: not packed\n", source.Name.c_str());
      return 1;
    }
    texts.push_back(packed);
  }
  std::vector<Figures> figures(2 * texts.size());
  for (int run = 0; run < runs; ++run)
    for (size_t t = 0; t < texts.size(); ++t)
      for (int who = 0; who < 2; ++who) {
        Movements m;
        if (!Measure(who == 0 ? Pager::Selfdoc : Pager::Less, texts[t], run == 0 && t == 0, m))
          return 1;
        figures[2 * t + who].Add(m);
      }

  printf("80 x 25, TERM=xterm-256color; medians of %d runs; selfdoc / less\n\n", runs);
  printf("| | ");
  for (const PackedText& text : texts) printf("%s, %d lines | ", text.Name.c_str(), text.Lines);
  printf("\n|---|");
  for (size_t t = 0; t < texts.size(); ++t) printf("---|");
  printf("\n");
  const auto row = [&](const char* name, std::vector<double> Figures::*field, const char* format) {
    printf("| %s |", name);
    for (size_t t = 0; t < texts.size(); ++t) {
      printf(" ");
      printf(format, Median(figures[2 * t].*field));
      printf(" / ");
      printf(format, Median(figures[2 * t + 1].*field));
      printf(" |");
    }
    printf("\n");
  };
  row("bytes, first screen", &Figures::FirstScreen, "%.0f");
  row("bytes, Down", &Figures::Down, "%.0f");
  row("bytes, Up", &Figures::Up, "%.0f");
  row("bytes, PgDn", &Figures::PgDn, "%.0f");
  row("bytes, PgUp", &Figures::PgUp, "%.0f");
  row("ms to the first screen", &Figures::StartMs, "%.1f");
  printf("\nCPU ticks in 10 idle seconds (%s): selfdoc %ld, less %ld\n", texts[0].Name.c_str(),
         figures[0].IdleTicks, figures[1].IdleTicks);
  for (const PackedText& text : texts) RemovePacked(text);
  return 0;
}
