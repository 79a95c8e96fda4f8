// The signals the program takes itself: requests to stop (Ctrl-C, SIGTERM,
// SIGHUP, SIGQUIT and the others that would end it), noticed by the machine at its next service
// call so that the terminal is restored on the way out; the terminal's own events (resize, Ctrl-Z,
// continue), served by the terminal at its next key check; and the faults that end the program at
// once, which still give the terminal back first.
#pragma once

#include <poll.h>
#include <stddef.h>
#include <termios.h>

#include "pc/peripherals.h"

void InstallStopHandlers();
// The signal that asked the program to stop, 0 if none.
int PendingSignal();

// The pending signal as the machine's stop request.
class SignalStops : public StopRequests {
 public:
  int Pending() override { return PendingSignal(); }
};

enum class TerminalEvent { Resized, SuspendRequested, Continued };
void InstallTerminalEventHandlers();
// Whether Event has happened since it was last taken.
bool TakeTerminalEvent(TerminalEvent event);
// poll(), ended at once by a stop request or a terminal event noted before or during the wait.
int PollUnlessSignalled(struct pollfd* fds, nfds_t count, int timeoutMs);

// What gives the terminal back: Bytes (kept, up to a fixed size) written to
// standard output and Modes set on it. Used when a fault ends the program;
// nothing once the terminal is given back (Bytes empty).
void SetEmergencyRestore(const char* bytes, size_t length, const struct termios* modes);
