#include "host/real_clock.h"

#include <time.h>

#include "host/signals.h"
#include "host/terminal_keyboard.h"

void RealClock::Sleep(uint32_t milliseconds) {
  if (keyboard_ != nullptr && keyboard_->Pause(milliseconds)) return;
  // 1500 ms becomes 1 s and 500000000 ns; an interrupted nanosleep leaves the rest in left, so
  // resuming does not lengthen the wait.
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  // A stop request ends the wait; the machine notices it next.
  while (nanosleep(&left, &left) != 0 && PendingSignal() == 0) {
  }
}

uint64_t RealClock::NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}
