/*
 * Plays a script of key batches into the keyboard buffer, at most one batch per Collect call. A
 * timeout of 0 is a look without waiting; a wait with the script done and the buffer empty ends
 * the run by throwing RunStopped.
 */
#include "support/scripted_keys.h"

ScriptedKeys& ScriptedKeys::Press(uint16_t key) {
  return TypeAhead({key});
}

ScriptedKeys& ScriptedKeys::TypeAhead(std::initializer_list<uint16_t> keys) {
  batches_.push_back(Batch{std::vector<uint16_t>(keys), -1});
  return *this;
}

ScriptedKeys& ScriptedKeys::Type(const std::string& text) {
  for (unsigned char ch : text) Press(ch);
  return *this;
}

ScriptedKeys& ScriptedKeys::DuringWork(uint16_t key, int checks) {
  batches_.push_back(Batch{{key}, checks});
  return *this;
}

ScriptedKeys& ScriptedKeys::WhenWaiting(std::function<void()> action) {
  batches_.push_back(Batch{{}, -1, std::move(action)});
  return *this;
}

void ScriptedKeys::Collect(std::deque<uint16_t>& buffer, int timeoutMs) {
  while (!Done() && batches_[next_].Action && timeoutMs > 0) batches_[next_++].Action();
  if (Done()) {
    if (timeoutMs > 0 && buffer.empty()) throw RunStopped{};
    return;
  }
  Batch& batch = batches_[next_];
  if (batch.ChecksBefore >= 0) {
    // With a count of 2, two looks bring it to 0 and return empty, and the third look delivers the
    // key; a wait delivers it at once, whatever count is left.
    if (batch.ChecksBefore > 0 && timeoutMs == 0) {
      --batch.ChecksBefore;
      return;
    }
  } else if (timeoutMs == 0) {
    return;
  }
  buffer.insert(buffer.end(), batch.Keys.begin(), batch.Keys.end());
  ++next_;
}
