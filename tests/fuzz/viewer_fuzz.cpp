// Any block, any keys: the viewer runs on a fresh stand-in PC until the keys
// are used up. At every wait for a key the run's invariants must hold; the
// sanitizers catch any access beyond the text area, the line table or a
// string, and the fuzzer's time limit any key that never returns.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "app/run_viewer.h"
#include "document/stored_values.h"
#include "fuzz/viewer_input.h"
#include "support/run_checks.h"
#include "viewer/colour_schemes.h"

namespace {

[[noreturn]] void Finding(const std::string& what) {
  fprintf(stderr, "viewer fuzz finding: %s\n", what.c_str());
  abort();
}

bool ShowsPosition(const Machine& pc) {
  std::string start;
  for (int column = 1; column <= 7; ++column)
    start += static_cast<char>(pc.CellAt(column, 25).Char);
  return start == " More.." || start == " End   ";
}

bool ShowsHelp(const Machine& pc) {
  std::string title;
  for (int column = 36; column < 44; ++column)
    title += static_cast<char>(pc.CellAt(column, 4).Char);
  return title == "- Help -";
}

// A block whose style codes or digits are not the stored sets (a digit set
// holding the line end, say) lays its lines out in ways no reader expects;
// it must still be safe, but its rows are not held to the layout.
bool KeepsStoredSets() {
  static constexpr DocumentBlock stored = MakeDeliveredBlock();
  const DocumentBlock& block = *CurrentViewerState().Block;
  return memcmp(&block.StyleCodes, &stored.StyleCodes, sizeof stored.StyleCodes) == 0 &&
         memcmp(&block.Digits, &stored.Digits, sizeof stored.Digits) == 0;
}

// Hands out the input's keys one wait at a time (or, typed ahead, at every
// look for a key too) and checks the run at each wait.
class FuzzKeys : public KeySource {
 public:
  FuzzKeys(const ViewerInput& input) : input_(input) {}
  void Attach(const Machine* pc, const CallRecord* calls) {
    pc_ = pc;
    calls_ = calls;
  }

  void Collect(std::deque<uint16_t>& buffer, int timeoutMs) override {
    if (timeoutMs > 0) {
      std::string broken = CheckWaitingViewer(*pc_, *calls_, CurrentViewerState());
      // The position fields stand only while no prompt or message has the
      // row; whenever they do, they must tell the page as it is.
      if (broken.empty() && ShowsPosition(*pc_))
        broken = CheckStatusRow(*pc_, CurrentViewerState());
      if (broken.empty() && ShowsPosition(*pc_) && !ShowsHelp(*pc_) && KeepsStoredSets())
        broken = CheckPageRows(*pc_, CurrentViewerState());
      if (!broken.empty()) Finding(broken);
    } else if (!input_.TypeAhead) {
      return;
    }
    if (next_ < input_.Keys.size()) {
      buffer.push_back(input_.Keys[next_++]);
    } else if (timeoutMs > 0 && buffer.empty()) {
      throw RunStopped{};
    }
  }

 private:
  const ViewerInput& input_;
  const Machine* pc_ = nullptr;
  const CallRecord* calls_ = nullptr;
  size_t next_ = 0;
};

class NoSleep : public Clock {
 public:
  void Sleep(uint32_t) override {}
  uint64_t NowMs() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ViewerInput input = DecodeViewerInput(data, size);
  FuzzKeys keys(input);
  NoSleep clock;
  // The disk and the printer are memory, failing where the input says; no
  // name the fuzzer types reaches the host's files.
  MemoryDisk disk(input.Faults);
  MemoryPrinter printer(input.Faults);
  Machine pc(input.Display, keys, clock);
  CallRecord calls(pc, Keeping::CountsOnly);
  keys.Attach(&pc, &calls);
  pc.SetFiles(&disk);
  pc.SetPrinter(&printer);
  const Cell startCell = pc.CellAt(1, 1);
  std::vector<std::string> params;
  if (input.ColourParam != NoColourParam) params.push_back(std::to_string(input.ColourParam));
  pc.SetParams(params);
  // A fresh program: nothing of an earlier run's record carries over.
  CurrentViewerState() = ViewerState{};
  const int exitCode = pc.Run([&input] { ProgramEntry(input.Block); });
  if (exitCode != 0 && exitCode != -1) Finding("exit code " + std::to_string(exitCode));
  const bool refusedParam = input.ColourParam != NoColourParam && input.ColourParam >= SchemeCount;
  if (exitCode == 0 && !refusedParam) {
    const std::string broken = CheckShutDown(pc, startCell);
    if (!broken.empty()) Finding(broken);
    // Esc ends a job before it can end the program: nothing is left open.
    if (disk.OpenHandles() != 0 || printer.IsOpen()) Finding("output left open at the end");
  }
  return 0;
}
