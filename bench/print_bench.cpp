// How long a whole 10,000-byte document takes to print: the P command with
// its answers scripted, the job looking for Esc before every byte. Once to a
// file, once to a file standing in for the printer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "document/document_block.h"
#include "host/host_printer.h"
#include "support/pc_keys.h"
#include "support/temp_dir.h"
#include "support/viewer_run.h"

namespace {

// Text with style bytes, tabs and link targets, filled to the last byte.
std::string FullDocument() {
  std::string doc = "fBenchmark\r";
  const std::string line =
      "A \x03styled\x04 line\twith a link 1\x0f"
      "12 and \x06"
      "bold\x05 text\r";
  while (doc.size() + line.size() <= TextCapacity) doc += line;
  doc += std::string(TextCapacity - doc.size() - 1, 'x') + "\r";
  return doc;
}

void PrintWhole(benchmark::State& state, bool toFile) {
  const std::string doc = FullDocument();
  TempDir dir;
  const std::string out = dir.Path("out");
  int64_t bytes = 0;
  for (auto _ : state) {
    ViewerRun run(doc);
    HostPrinter printer(dir.Path("lpt1"));
    printer.InstallOn(run.PC());
    run.Keys().Press(PlainKey('p'));
    if (toFile) {
      run.Keys().Press(PlainKey('f')).Press(PlainKey('w')).Press(PlainKey('y'));
      run.Keys().Type(out).Press(KeyEnter);
    } else {
      run.Keys().Press(PlainKey('p')).Press(PlainKey('w')).Press(KeyEnter);
      run.Keys().Press(PlainKey('n')).Press(PlainKey('y'));
    }
    benchmark::DoNotOptimize(run.Start());
    state.PauseTiming();
    bytes += static_cast<int64_t>(ReadFile(toFile ? out : dir.Path("lpt1")).size());
    ::unlink(out.c_str());
    ::unlink(dir.Path("lpt1").c_str());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(bytes);
}

void WholeDocumentToFile(benchmark::State& state) {
  PrintWhole(state, true);
}
void WholeDocumentToPrinter(benchmark::State& state) {
  PrintWhole(state, false);
}

BENCHMARK(WholeDocumentToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeDocumentToPrinter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
