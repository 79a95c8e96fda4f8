// Time as the user lives it.
#pragma once

#include "pc/peripherals.h"

class RealClock : public Clock {
 public:
  void Sleep(uint32_t milliseconds) override;
  uint64_t NowMs() override;
};
