// How long the viewer takes over one key, from reading it to the screen
// being ready again: the whole program on the stand-in PC, keys scripted.
#include <benchmark/benchmark.h>

#include <vector>

#include "support/pc_keys.h"
#include "support/viewer_run.h"

namespace {

void RunKeys(benchmark::State& state, const std::vector<uint16_t>& cycle) {
  const std::string doc = "fBenchmark\r" + NumberedLines(600, "A line of text \x03with style\x04 ");
  const int keysPerRun = 1000;
  for (auto _ : state) {
    ViewerRun run(doc);
    for (int i = 0; i < keysPerRun; ++i) run.Keys().Press(cycle[i % cycle.size()]);
    benchmark::DoNotOptimize(run.Start());
  }
  state.SetItemsProcessed(state.iterations() * keysPerRun);
}

void OneLineScrolls(benchmark::State& state) {
  RunKeys(state, {KeyDown, KeyDown, KeyUp});
}
void PageMoves(benchmark::State& state) {
  RunKeys(state, {KeyPgDn, KeyPgDn, KeyPgUp, KeyEnd, KeyHome});
}

BENCHMARK(OneLineScrolls)->Unit(benchmark::kMillisecond);
BENCHMARK(PageMoves)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
