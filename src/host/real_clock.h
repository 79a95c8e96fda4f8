// Time as the user lives it.
#pragma once

#include "host/machine.h"

class RealClock : public Clock {
 public:
  void Sleep(uint32_t milliseconds) override;
};
