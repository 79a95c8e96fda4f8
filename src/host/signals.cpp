#include "host/signals.h"

#include <errno.h>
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

constexpr int StopNumbers[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
                               SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPWR};
constexpr int EventNumbers[] = {SIGWINCH, SIGTSTP, SIGCONT};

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

template <typename Numbers>
void Install(const Numbers& numbers, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  for (int number : numbers) sigaction(number, &action, nullptr);
}

bool AnyNoted() {
  if (Pending != 0) return true;
  for (const volatile sig_atomic_t& event : Events)
    if (event != 0) return true;
  return false;
}

}  // namespace

void InstallStopHandlers() {
  // Every signal whose default ends the program ends it this way or the
  // next. No SA_RESTART: a wait in poll or nanosleep ends at once.
  Install(StopNumbers, NoteStop, 0);
  // The handler runs once: the fault comes back with the default action.
  Install(std::initializer_list<int>{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS,
                                     SIGXCPU},
          RestoreAndDie, SA_RESETHAND | SA_NODEFER);
  // No write ends the program: a file grown past the size limit fails its
  // write, as a full disk does, and so does a pipe whose reader has gone.
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}

int PendingSignal() {
  return Pending;
}

void InstallTerminalEventHandlers() {
  Install(EventNumbers, NoteEvent, 0);
}

int PollUnlessSignalled(struct pollfd* fds, nfds_t count, int timeoutMs) {
  // With the signals held, a signal noted just before the wait and one
  // arriving during it both end it: a Ctrl-Z or continue between the last
  // check and the wait is never left until the next key.
  sigset_t held, previous;
  sigemptyset(&held);
  for (int number : StopNumbers) sigaddset(&held, number);
  for (int number : EventNumbers) sigaddset(&held, number);
  sigprocmask(SIG_BLOCK, &held, &previous);
  int ready;
  if (AnyNoted() || timeoutMs == 0) {
    ready = poll(fds, count, 0);
  } else {
    const timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    ready = ppoll(fds, count, timeoutMs < 0 ? nullptr : &limit, &previous);
  }
  const int error = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return ready;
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
