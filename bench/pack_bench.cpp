// How long selfdoc-pack takes over a text of a megabyte, which it cuts
// into a book: read, compiled, cut and checked, as --check does.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "builder/pack_command.h"

namespace {

// The length is tested only between chapters, so the text ends on a whole one: a plain chapter is
// 30 lines of 67 bytes plus 6 line ends, 2,016 bytes, and 497 of them make 1,001,952.
std::string MegabyteOf(bool markdown) {
  std::string text;
  for (int chapter = 1; text.size() < 1'000'000; ++chapter) {
    if (markdown) text += "## Chapter " + std::to_string(chapter) + "\n\n";
    for (int para = 0; para < 6; ++para) {
      for (int line = 0; line < 5; ++line)
        text += "A line of the long text, with words enough to fill a screen's row.\n";
      // The link sits right under the fifth line, with no blank line between, so it belongs to the
      // third paragraph and brings that paragraph's closing blank line itself.
      text += markdown && para == 2 ? "See [chapter 1](#chapter-1).\n\n" : "\n";
    }
  }
  return text;
}

void PackMegabyte(benchmark::State& state, bool markdown) {
  char folder[] = "/tmp/pack-bench.XXXXXX";
  if (mkdtemp(folder) == nullptr) return state.SkipWithError("no scratch folder");
  const std::string path = std::string(folder) + (markdown ? "/long.md" : "/long.txt");
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // first timed pass reads it.
  std::ofstream(path) << MegabyteOf(markdown);
  std::vector<std::string> args{"--check", "-q", path};
  if (!markdown) args.insert(args.begin(), "--plain");
  for (auto _ : state) {
    std::istringstream in;
    std::ostringstream out, err;
    if (RunPackCommand(args, {}, in, out, err) != 0) state.SkipWithError(err.str().c_str());
  }
  unlink(path.c_str());
  rmdir(folder);
}

void PackPlainMegabyte(benchmark::State& state) {
  PackMegabyte(state, false);
}
void PackMarkdownMegabyte(benchmark::State& state) {
  PackMegabyte(state, true);
}

BENCHMARK(PackPlainMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(PackMarkdownMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
