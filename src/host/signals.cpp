#include "host/signals.h"

#include <signal.h>

#include <initializer_list>

namespace {

volatile sig_atomic_t Pending = 0;

void NoteSignal(int number) {
  Pending = number;
}

}  // namespace

void InstallStopHandlers() {
  struct sigaction action = {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in poll or nanosleep ends at once.
  action.sa_flags = 0;
  for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}

int PendingSignal() {
  return Pending;
}
