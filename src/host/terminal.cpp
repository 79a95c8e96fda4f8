// Taking the terminal over and giving it back, and reading its keys.
#include "host/terminal.h"

#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "console/platform.h"
#include "document/code_page.h"
#include "host/signals.h"

namespace {

// Long enough for a key's escape sequence to arrive whole, short enough
// that Esc feels immediate.
constexpr int EscapeDelayMs = 25;
// A key check that does not wait is made once per printed byte; closer
// together than this the terminal is not asked again.
constexpr long QuietPollNs = 1000000;
// While the alternate screen shows, the wheel arrives as Up and Down.
constexpr char AlternateScrollOn[] = "\x1b[?1007h";
constexpr char AlternateScrollOff[] = "\x1b[?1007l";

bool LocaleReadsUtf8() {
  // Only the character set matters here; the other categories cost time.
  setlocale(LC_CTYPE, "");
  return strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

bool TakesDirectColour() {
  const char* setting = getenv("COLORTERM");
  return setting != nullptr && (strcmp(setting, "truecolor") == 0 || strcmp(setting, "24bit") == 0);
}

// The entry of terminal Name, read once for the choice of display and
// the start; null when it is not known.
const TerminalCaps* CapsOfTerminal(const char* name) {
  static std::string readFor;
  static TerminalCaps caps;
  static bool known = false;
  if (name == nullptr || name[0] == '\0') return nullptr;
  if (readFor != name) {
    readFor = name;
    known = ReadTerminalCaps(name, STDOUT_FILENO, LocaleReadsUtf8(), TakesDirectColour(), caps);
    // A terminal too new for this machine's database (the reader may have
    // come in over ssh from it) is all but certainly xterm-like: better its
    // entry than no document at all. A dumb terminal stays refused.
    for (const char* likeXterm : {"xterm-256color", "xterm"})
      if (!known && strcmp(name, "dumb") != 0)
        known = ReadTerminalCaps(likeXterm, STDOUT_FILENO, LocaleReadsUtf8(), TakesDirectColour(),
                                 caps);
  }
  return known ? &caps : nullptr;
}

long NanosecondsBetween(const timespec& from, const timespec& to) {
  return (to.tv_sec - from.tv_sec) * 1000000000L + (to.tv_nsec - from.tv_nsec);
}

// Text broken into lines of at most Width characters, at blanks.
std::vector<std::string> Wrapped(const std::string& text, int width) {
  std::vector<std::string> wrapped(1);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    std::string& line = wrapped.back();
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      wrapped.push_back(word);
    } else {
      line += (line.empty() ? "" : " ") + word;
    }
    start = end + 1;
  }
  return wrapped;
}

}  // namespace

Terminal::Terminal() = default;

Terminal::~Terminal() {
  Restore();
}

DisplayKind Terminal::ChooseDisplayKind() {
  const char* noColour = getenv("NO_COLOR");
  if (noColour != nullptr && noColour[0] != '\0') return DisplayKind::Monochrome;
  const TerminalCaps* caps = CapsOfTerminal(getenv("TERM"));
  return caps != nullptr && caps->Depth != ColourDepth::None ? DisplayKind::EgaVga
                                                             : DisplayKind::Monochrome;
}

void Terminal::Start() {
  if (started_) return;
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0)
    throw TerminalUnavailable{"selfdoc: standard input and output must be a terminal"};
  const char* name = getenv("TERM");
  if (name == nullptr || name[0] == '\0')
    throw TerminalUnavailable{"selfdoc: TERM is not set, so the terminal is not known"};
  const TerminalCaps* caps = CapsOfTerminal(name);
  if (caps == nullptr)
    throw TerminalUnavailable{std::string("selfdoc: the terminal \"") + name + "\" is not known"};
  caps_ = *caps;
  if (caps_.MoveTo.empty() || caps_.Clear.empty())
    throw TerminalUnavailable{std::string("selfdoc: the terminal \"") + name +
                              "\" cannot place its cursor"};
  decoder_ = KeyDecoder(caps_.Utf8);
  for (const TerminalCaps::KeyString& key : caps_.Keys)
    decoder_.Learn(key.Sequence, PcKeyOfCapability(key.Name));
  if (tcgetattr(STDIN_FILENO, &saved_) != 0)
    throw TerminalUnavailable{std::string("selfdoc: the terminal's modes: ") + strerror(errno)};
  started_ = true;
  InstallTerminalEventHandlers();
  ReadSize();
  TakeOver();
}

void Terminal::ReadSize() {
  winsize size = {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
  }
  painter_ = std::make_unique<TerminalPainter>(caps_, columns_, rows_);
  noticeShown_ = false;
}

void Terminal::TakeOver() {
  struct termios modes = saved_;
  // Keys as bytes, at once, unechoed. Ctrl-C and Ctrl-Z stay the terminal's
  // requests; Ctrl-\, Ctrl-S, Ctrl-Q and Ctrl-V are keys like the others.
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  modes.c_lflag |= ISIG;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  // A line feed moves down and nothing else: the painter counts on it.
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  // Not flushed: keys typed ahead are the reader's.
  tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
  const bool alternate = !caps_.EnterScreen.empty();
  Write(caps_.EnterScreen + caps_.KeypadOn + (alternate ? AlternateScrollOn : ""));
  takenOver_ = true;
  PrepareLeave();
  painter_->Invalidate();
  noticeShown_ = false;
}

void Terminal::PrepareLeave() {
  // The scroll region goes back to the whole screen of the size it has now.
  leave_ = caps_.CharsetOff + caps_.Reset;
  if (!caps_.ScrollRegion.empty()) leave_ += Format(caps_.ScrollRegion, 0, rows_ - 1);
  leave_ += caps_.ShowCursor + (caps_.EnterScreen.empty() ? "" : AlternateScrollOff) +
            caps_.KeypadOff + caps_.LeaveScreen;
  SetEmergencyRestore(leave_.data(), leave_.size(), &saved_);
}

void Terminal::GiveBack() {
  if (!takenOver_) return;
  SetEmergencyRestore(nullptr, 0, nullptr);
  Write(leave_);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
  takenOver_ = false;
}

void Terminal::Restore() {
  GiveBack();
}

void Terminal::Suspend() {
  GiveBack();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  // Here again after fg (or at once, where no shell can resume us).
  InstallTerminalEventHandlers();
  TakeTerminalEvent(TerminalEvent::Continued);
  tcgetattr(STDIN_FILENO, &saved_);
  ReadSize();
  TakeOver();
  Draw();
}

void Terminal::ServeEvents() {
  if (TakeTerminalEvent(TerminalEvent::SuspendRequested)) Suspend();
  bool redraw = false;
  if (TakeTerminalEvent(TerminalEvent::Continued)) {
    // Stopped from outside: whoever ran meanwhile may have changed modes.
    TakeOver();
    redraw = true;
  }
  if (TakeTerminalEvent(TerminalEvent::Resized)) {
    ReadSize();
    if (takenOver_) PrepareLeave();
    redraw = true;
  }
  if (redraw) {
    painter_->Invalidate();
    Draw();
  }
}

void Terminal::Draw() {
  if (!takenOver_ || shown_ == nullptr) return;
  if (TooSmall()) {
    if (!noticeShown_) ShowSizeNotice();
    return;
  }
  const Machine& machine = *shown_;
  const Frame frame{machine.TextBuffer(),
                    machine.Kind() == DisplayKind::Monochrome || caps_.Depth == ColourDepth::None,
                    machine.BlinkEnabled(),
                    machine.CursorColumn(),
                    machine.CursorRow(),
                    machine.CursorVisible()};
  std::string out;
  painter_->Paint(frame, out);
  Write(out);
}

void Terminal::ShowSizeNotice() {
  const std::string text = "This document needs a window of at least " +
                           std::to_string(Frame::Columns) + " x " + std::to_string(Frame::Rows) +
                           "; this one is " + std::to_string(columns_) + " x " +
                           std::to_string(rows_) + ". Esc quits.";
  const std::vector<std::string> wrapped = Wrapped(text, columns_);
  std::string out = caps_.CharsetOff + caps_.Reset + caps_.HideCursor + caps_.Clear;
  for (size_t row = 0; row < wrapped.size() && static_cast<int>(row) < rows_; ++row)
    out += Format(caps_.MoveTo, static_cast<int>(row), 0) +
           wrapped[row].substr(0, static_cast<size_t>(columns_));
  Write(out);
  painter_->Invalidate();
  noticeShown_ = true;
}

void Terminal::Present(const Machine& machine) {
  shown_ = &machine;
  // Until the program first waits for a key the terminal stays the user's:
  // a program that ends before then leaves its text for LeftoverText.
  if (takenOver_) Draw();
}

void Terminal::Bell() {
  if (takenOver_) Write(caps_.Bell.empty() ? "\a" : caps_.Bell);
}

void Terminal::Collect(std::deque<uint16_t>& buffer, int timeoutMs) {
  if (PendingSignal() != 0) throw ProgramSignalled{PendingSignal()};
  if (failed_) throw ProgramSignalled{SIGHUP};
  if (!started_) {
    Start();
    Draw();
  }
  ServeEvents();
  std::deque<uint16_t> arrived;
  arrived.swap(readInPause_);
  // Keys read during a pause, and keys held while the window was too small,
  // go first, without a wait.
  if (arrived.empty() && PollDue(timeoutMs) && (held_.empty() || TooSmall())) {
    ReadInput(arrived, timeoutMs);
    // A resize ends the wait: the keys go by the size it left.
    ServeEvents();
  }
  PassKeys(arrived, buffer);
}

bool Terminal::Pause(uint32_t milliseconds) {
  if (!takenOver_) return false;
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
    ServeEvents();
  }
}

void Terminal::PassKeys(std::deque<uint16_t>& arrived, std::deque<uint16_t>& buffer) {
  if (TooSmall()) {
    for (const uint16_t key : arrived) {
      if (key != EscKeyWord) {
        held_.push_back(key);
        continue;
      }
      held_.clear();
      buffer.push_back(key);
    }
    return;
  }
  buffer.insert(buffer.end(), held_.begin(), held_.end());
  held_.clear();
  buffer.insert(buffer.end(), arrived.begin(), arrived.end());
}

bool Terminal::PollDue(int timeoutMs) {
  if (timeoutMs > 0) return true;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return NanosecondsBetween(lastPoll_, now) >= QuietPollNs;
}

bool Terminal::ReadAvailable(std::deque<uint16_t>& buffer, int timeoutMs, bool eventsEndWait) {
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

void Terminal::ReadInput(std::deque<uint16_t>& buffer, int timeoutMs) {
  if (!ReadAvailable(buffer, timeoutMs, true)) return;
  // The rest of a burst follows at once; an open sequence gets a moment.
  while (ReadAvailable(buffer, decoder_.Pending() ? EscapeDelayMs : 0, false)) {
  }
  decoder_.Flush(buffer);
}

void Terminal::Write(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size() && !failed_) {
    const ssize_t wrote = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
    } else if (wrote < 0 && errno == EAGAIN) {
      pollfd output{STDOUT_FILENO, POLLOUT, 0};
      poll(&output, 1, 100);
    } else if (wrote < 0 && errno != EINTR) {
      failed_ = true;
    }
  }
}

std::string Terminal::LeftoverText(const Machine& machine) {
  std::string text;
  std::string pendingRows;
  for (int row = 1; row <= Machine::Rows; ++row) {
    std::string line;
    size_t kept = 0;
    for (int column = 1; column <= Machine::Columns; ++column) {
      const uint16_t glyph = GlyphOfByte[machine.CellAt(column, row).Char];
      uint8_t bytes[4];
      line.append(reinterpret_cast<const char*>(bytes), EncodeUtf8(glyph, bytes));
      if (glyph != ' ') kept = line.size();
    }
    line.resize(kept);
    pendingRows += line + "\n";
    // Blank rows count only when text follows them.
    if (kept != 0) {
      text += pendingRows;
      pendingRows.resize(0);
    }
  }
  return text;
}
