#include "host/signals.h"

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <initializer_list>

namespace {

volatile sig_atomic_t Pending = 0;
volatile sig_atomic_t Events[3] = {};

// Filled before the terminal is taken over, read only by the fault handler.
char RestoreBytes[256];
volatile sig_atomic_t RestoreLength = 0;
struct termios RestoreModes;
volatile sig_atomic_t HaveRestoreModes = 0;

void NoteStop(int number) {
  Pending = number;
}

void NoteEvent(int number) {
  const TerminalEvent event = number == SIGWINCH  ? TerminalEvent::Resized
                              : number == SIGTSTP ? TerminalEvent::SuspendRequested
                                                  : TerminalEvent::Continued;
  Events[static_cast<int>(event)] = 1;
}

void RestoreAndDie(int number) {
  if (RestoreLength > 0) {
    const ssize_t ignored = write(STDOUT_FILENO, RestoreBytes, static_cast<size_t>(RestoreLength));
    (void)ignored;
  }
  if (HaveRestoreModes != 0) tcsetattr(STDIN_FILENO, TCSAFLUSH, &RestoreModes);
  signal(number, SIG_DFL);
  raise(number);
}

void Install(std::initializer_list<int> numbers, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  for (int number : numbers) sigaction(number, &action, nullptr);
}

}  // namespace

void InstallStopHandlers() {
  // Every signal whose default ends the program ends it this way or the
  // next. No SA_RESTART: a wait in poll or nanosleep ends at once.
  Install({SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPWR},
          NoteStop, 0);
  // The handler runs once: the fault comes back with the default action.
  Install({SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU}, RestoreAndDie,
          SA_RESETHAND | SA_NODEFER);
  // A file grown past the size limit fails its write, as a full disk does.
  signal(SIGXFSZ, SIG_IGN);
}

int PendingSignal() {
  return Pending;
}

void InstallTerminalEventHandlers() {
  Install({SIGWINCH, SIGTSTP, SIGCONT}, NoteEvent, 0);
}

bool TakeTerminalEvent(TerminalEvent event) {
  const int index = static_cast<int>(event);
  if (Events[index] == 0) return false;
  Events[index] = 0;
  return true;
}

void SetEmergencyRestore(const char* bytes, size_t length, const struct termios* modes) {
  RestoreLength = 0;
  HaveRestoreModes = 0;
  if (length > sizeof RestoreBytes) length = sizeof RestoreBytes;
  if (length > 0) memcpy(RestoreBytes, bytes, length);
  if (modes != nullptr) RestoreModes = *modes;
  HaveRestoreModes = modes != nullptr ? 1 : 0;
  RestoreLength = static_cast<sig_atomic_t>(length);
}
