// A long session: random commands with a fixed seed (a quarter of a
// million keys by default, a million in CI), against the default document and against the largest
// document the line table takes. At every return to the key loop the page, the status row and the
// heap are held to the program's own rules.
#include <gtest/gtest.h>
#include <malloc.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/run_viewer.h"
#include "builder/markup.h"
#include "support/pc_keys.h"
#include "support/run_checks.h"
#include "support/viewer_run.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SELFDOC_HEAP_FROM_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SELFDOC_HEAP_FROM_SANITIZER 1
#endif
#ifdef SELFDOC_HEAP_FROM_SANITIZER
// The sanitizer's allocator keeps the heap itself; both compilers' run
// times answer this.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

size_t HeapInUse() {
#ifdef SELFDOC_HEAP_FROM_SANITIZER
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// SELFDOC_SOAK_KEYS sets the length of each session.
uint64_t SessionKeys() {
  const char* keys = getenv("SELFDOC_SOAK_KEYS");
  return keys != nullptr && keys[0] != 0 ? std::stoull(keys) : 250000;
}

// Each command is the keys that take the program from the key loop back to
// it: a movement, a link, a menu pick, help and the key that closes it, a
// find typed and confirmed or given up, a repeat, a print command given up,
// a key that does nothing.
constexpr uint16_t SingleKeys[] = {
    KeyDown,        KeyUp,          KeySpace,       KeyPgDn,        KeyPgUp,
    KeyHome,        KeyEnd,         KeyCtrlPgUp,    KeyCtrlPgDn,    KeyAltDigit(0),
    KeyAltDigit(1), KeyAltDigit(2), KeyAltDigit(5), KeyAltDigit(9), PlainKey('1'),
    PlainKey('2'),  PlainKey('3'),  PlainKey('7'),  PlainKey('9'),  PlainKey('r'),
    PlainKey('x'),  KeyLeft,        KeyIns,         KeyEnter,       PlainKey('0')};
constexpr char FindLetters[] = "aeinorstLQ1";

// Plays commands from a seeded generator, and checks the run each time a
// command has brought the program back to its key loop. Allocates nothing
// while it plays, so that the heap shows only what the program costs.
class SoakKeys : public KeySource {
 public:
  SoakKeys(uint64_t keys, unsigned seed) : limit_(keys), random_(seed) {}
  void Attach(const Machine* pc, const CallRecord* calls) {
    pc_ = pc;
    calls_ = calls;
  }

  void Collect(std::deque<uint16_t>& buffer, int timeoutMs) override {
    if (timeoutMs == 0) return;
    if (next_ == length_) {
      CheckKeyLoop();
      if (played_ >= limit_ || !failure_.empty()) throw RunStopped{};
      NextCommand();
    }
    buffer.push_back(command_[next_++]);
    ++played_;
  }

  const std::string& Failure() const { return failure_; }
  uint64_t Played() const { return played_; }
  size_t HeapLow() const { return heapLow_; }
  size_t HeapHigh() const { return heapHigh_; }

 private:
  void Fail(const std::string& what) {
    if (failure_.empty()) failure_ = "after " + std::to_string(played_) + " keys: " + what;
  }

  void CheckKeyLoop() {
    const ViewerState& state = CurrentViewerState();
    std::string broken = CheckWaitingViewer(*pc_, *calls_, state);
    if (broken.empty()) broken = CheckStatusRow(*pc_, state);
    if (broken.empty()) broken = CheckPageRows(*pc_, state);
    if (!broken.empty()) Fail(broken);
    // The first keys fill the machine's key queue and the harness's own
    // buffers; from then on the heap must stay as it is.
    if (played_ < WarmUpKeys) return;
    const size_t heap = HeapInUse();
    if (heapLow_ == 0 || heap < heapLow_) heapLow_ = heap;
    if (heap > heapHigh_) heapHigh_ = heap;
  }

  int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  void NextCommand() {
    next_ = length_ = 0;
    const auto add = [this](uint16_t key) { command_[length_++] = key; };
    switch (Pick(10)) {
      case 0:
        add(KeyF1);
        add(SingleKeys[Pick(std::size(SingleKeys))]);
        break;
      case 1: {
        add(PlainKey('f'));
        for (int n = 1 + Pick(3); n > 0; --n)
          add(PlainKey(static_cast<uint8_t>(FindLetters[Pick(sizeof FindLetters - 1)])));
        add(Pick(5) == 0 ? KeyEsc : KeyEnter);
        break;
      }
      case 2:
        // Esc without a print question to take it would end the session.
        if (CurrentViewerState().Block->PrintAllowed || CurrentViewerState().Block->FileAllowed) {
          add(PlainKey('p'));
          add(KeyEsc);
          break;
        }
        [[fallthrough]];
      default:
        add(SingleKeys[Pick(std::size(SingleKeys))]);
        break;
    }
  }

  static constexpr uint64_t WarmUpKeys = 1000;
  const uint64_t limit_;
  std::mt19937 random_;
  const Machine* pc_ = nullptr;
  const CallRecord* calls_ = nullptr;
  uint16_t command_[8] = {};
  int length_ = 0, next_ = 0;
  uint64_t played_ = 0;
  std::string failure_;
  size_t heapLow_ = 0, heapHigh_ = 0;
};

DocumentBlock DefaultDocument() {
  std::ifstream in(SELFDOC_GUIDE, std::ios::binary);
  const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const CompiledDocument doc = CompileMarkup(source);
  EXPECT_FALSE(doc.HasErrors());
  DocumentBlock block = MakeBlock(std::string(doc.Text.Bytes.begin(), doc.Text.Bytes.end()));
  block.LeftMargin = doc.LeftMargin;
  return block;
}

void Soak(const DocumentBlock& block) {
  SoakKeys keys(SessionKeys(), 20261222);
  FakeClock clock;
  Machine pc(DisplayKind::EgaVga, keys, clock);
  CallRecord calls(pc, Keeping::CountsOnly);
  keys.Attach(&pc, &calls);
  DocumentBlock copy = block;
  EXPECT_EQ(pc.Run([&copy] { ProgramEntry(copy); }), -1);
  EXPECT_EQ(keys.Failure(), "");
  EXPECT_GE(keys.Played(), SessionKeys());
  // Only the machine's key queue may move, by a block of its own at most.
  EXPECT_LE(keys.HeapHigh() - keys.HeapLow(), 4096u);
}

TEST(Soak, DefaultDocument) {
  Soak(DefaultDocument());
}

TEST(Soak, FullLineTable) {
  Soak(MakeBlock(FullLineTable()));
}

}  // namespace
