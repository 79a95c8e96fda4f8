// The terminal's requests to stop (Ctrl-C, SIGTERM, SIGHUP), noticed by the
// machine at its next service call so that the terminal is restored on the
// way out.
#pragma once

#include "pc/peripherals.h"

void InstallStopHandlers();
// The signal that asked the program to stop, 0 if none.
int PendingSignal();

// The pending signal as the machine's stop request.
class SignalStops : public StopRequests {
 public:
  int Pending() override { return PendingSignal(); }
};
