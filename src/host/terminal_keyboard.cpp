#include "host/terminal_keyboard.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "console/pc_keyboard.h"
#include "host/signals.h"
#include "host/terminal_unavailable.h"
#include "pc/machine.h"

namespace {

// Long enough for a key's escape sequence to arrive whole, short enough
// that Esc feels immediate.
constexpr int EscapeDelayMs = 25;
// A key check that does not wait is made once per printed byte; closer
// together than this the terminal is not asked again.
constexpr long QuietPollNs = 1000000;

long NanosecondsBetween(const timespec& from, const timespec& to) {
  return (to.tv_sec - from.tv_sec) * 1000000000L + (to.tv_nsec - from.tv_nsec);
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(TerminalSession& session, TerminalScreen& screen)
    : session_(session), screen_(screen) {}

void TerminalKeyboard::Learn(const TerminalCaps& caps) {
  decoder_ = KeyDecoder(caps.Utf8);
  for (const TerminalCaps::KeyString& key : caps.Keys)
    decoder_.Learn(key.Sequence, PcKeyOfCapability(key.Name));
}

void TerminalKeyboard::Collect(std::deque<uint16_t>& buffer, int timeoutMs) {
  session_.Attend();
  std::deque<uint16_t> arrived;
  arrived.swap(readInPause_);
  // Keys read during a pause go first, without a wait.
  if (arrived.empty() && PollDue(timeoutMs)) {
    ReadInput(arrived, timeoutMs);
    // A resize ends the wait: the keys go by the size it left.
    session_.ServeEvents();
  }
  PassKeys(arrived, buffer);
}

bool TerminalKeyboard::Pause(uint32_t milliseconds) {
  if (!session_.TakenOver()) return false;
  timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  // Keys typed while the program pauses are read as they come, each on its
  // own as a PC's keyboard takes them: an Esc and a digit typed half a
  // second later, read together afterwards, would be one Alt key.
  for (;;) {
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long left = static_cast<long>(milliseconds) - NanosecondsBetween(start, now) / 1000000L;
    if (left <= 0) return true;
    ReadInput(readInPause_, static_cast<int>(left));
    session_.ServeEvents();
  }
}

void TerminalKeyboard::PassKeys(std::deque<uint16_t>& arrived, std::deque<uint16_t>& buffer) {
  if (screen_.TooSmall()) {
    // A key kept for later would act on a page the reader never saw.
    bool dropped = false;
    for (const uint16_t key : arrived) {
      if (key == EscKeyWord)
        buffer.push_back(key);
      else
        dropped = true;
    }
    if (dropped) screen_.Bell();
    return;
  }
  buffer.insert(buffer.end(), arrived.begin(), arrived.end());
}

bool TerminalKeyboard::PollDue(int timeoutMs) {
  if (timeoutMs > 0) return true;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return NanosecondsBetween(lastPoll_, now) >= QuietPollNs;
}

bool TerminalKeyboard::ReadAvailable(std::deque<uint16_t>& buffer, int timeoutMs,
                                     bool eventsEndWait) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  int ready;
  if (eventsEndWait) {
    ready = PollUnlessSignalled(&input, 1, timeoutMs);
  } else {
    // The rest of a sequence is waited for through a resize: cut short, its
    // ESC would be taken as the Esc key.
    do ready = poll(&input, 1, timeoutMs);
    while (ready < 0 && errno == EINTR && PendingSignal() == 0);
  }
  clock_gettime(CLOCK_MONOTONIC, &lastPoll_);
  if (ready < 0 && errno != EINTR)
    throw TerminalUnavailable{std::string("selfdoc: the terminal cannot be read: ") +
                              strerror(errno)};
  // A stop request ends the wait at once; another signal (a resize, a
  // continue) is served at the next check.
  if (PendingSignal() != 0) throw ProgramSignalled{PendingSignal()};
  if (ready <= 0) return false;
  if ((input.revents & (POLLERR | POLLNVAL)) != 0)
    throw TerminalUnavailable{"selfdoc: the terminal cannot be read"};
  char bytes[512];
  const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  // Nothing to read from a ready terminal: it has hung up.
  if (got <= 0) throw ProgramSignalled{SIGHUP};
  decoder_.Feed(std::string_view(bytes, static_cast<size_t>(got)), buffer);
  return true;
}

void TerminalKeyboard::ReadInput(std::deque<uint16_t>& buffer, int timeoutMs) {
  if (!ReadAvailable(buffer, timeoutMs, true)) return;
  // The rest of a burst follows at once; an open sequence gets a moment.
  while (ReadAvailable(buffer, decoder_.Pending() ? EscapeDelayMs : 0, false)) {
  }
  decoder_.Flush(buffer);
}
