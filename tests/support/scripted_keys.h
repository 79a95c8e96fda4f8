// A keyboard that types a script: each batch of keys arrives when the
// program next waits with nothing in the buffer. When the script is done and
// the program waits again, the run stops so the test can look at it.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "pc/machine.h"

class ScriptedKeys : public KeySource {
 public:
  // One key, arriving by itself.
  ScriptedKeys& Press(uint16_t key);
  // Several keys at once, as if typed ahead while the program was busy.
  ScriptedKeys& TypeAhead(std::initializer_list<uint16_t> keys);
  // Each character of Text as a plain key of its own.
  ScriptedKeys& Type(const std::string& text);
  // A key that arrives while the program works, after it has looked for a
  // key this many times without waiting.
  ScriptedKeys& DuringWork(uint16_t key, int checks);

  // Something done to the program's world (a file moved, say) when it next
  // waits for a key, before the keys after it arrive.
  ScriptedKeys& WhenWaiting(std::function<void()> action);

  void Collect(std::deque<uint16_t>& buffer, int timeoutMs) override;
  bool Done() const { return next_ >= batches_.size(); }

 private:
  struct Batch {
    std::vector<uint16_t> Keys;
    int ChecksBefore = -1;  // -1: arrives when the program waits
    std::function<void()> Action = {};
  };
  std::vector<Batch> batches_;
  size_t next_ = 0;
};

class FakeClock : public Clock {
 public:
  void Sleep(uint32_t milliseconds) override { elapsed_ += milliseconds; }
  uint64_t NowMs() override { return elapsed_; }
  uint64_t Elapsed() const { return elapsed_; }

 private:
  uint64_t elapsed_ = 0;
};
