// Time as the user lives it.
#pragma once

#include "pc/peripherals.h"

class TerminalKeyboard;

class RealClock : public Clock {
 public:
  // Keyboard, when given, goes on taking keys while the program sleeps.
  explicit RealClock(TerminalKeyboard* keyboard = nullptr) : keyboard_(keyboard) {}
  void Sleep(uint32_t milliseconds) override;
  uint64_t NowMs() override;

 private:
  TerminalKeyboard* keyboard_;
};
