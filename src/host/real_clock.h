// Time as the user lives it.
#pragma once

#include "pc/peripherals.h"

class Terminal;

class RealClock : public Clock {
 public:
  // Keyboard, when given, goes on taking keys while the program sleeps.
  explicit RealClock(Terminal* keyboard = nullptr) : keyboard_(keyboard) {}
  void Sleep(uint32_t milliseconds) override;
  uint64_t NowMs() override;

 private:
  Terminal* keyboard_;
};
