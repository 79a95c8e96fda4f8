// Taking the terminal over and giving it back.
#include "host/terminal_console.h"

#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "host/signals.h"

namespace {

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

}  // namespace

TerminalConsole::TerminalConsole() : screen_(caps_, output_), keyboard_(*this, screen_) {}

TerminalConsole::~TerminalConsole() {
  Restore();
}

DisplayKind TerminalConsole::ChooseDisplayKind() {
  const char* noColour = getenv("NO_COLOR");
  if (noColour != nullptr && noColour[0] != '\0') return DisplayKind::Monochrome;
  const TerminalCaps* caps = CapsOfTerminal(getenv("TERM"));
  return caps != nullptr && caps->Depth != ColourDepth::None ? DisplayKind::EgaVga
                                                             : DisplayKind::Monochrome;
}

void TerminalConsole::Attend() {
  if (PendingSignal() != 0) throw ProgramSignalled{PendingSignal()};
  if (output_.Failed()) throw ProgramSignalled{SIGHUP};
  if (!started_) {
    Start();
    screen_.Draw();
  }
  ServeEvents();
}

void TerminalConsole::Start() {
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
  keyboard_.Learn(caps_);
  if (tcgetattr(STDIN_FILENO, &saved_) != 0)
    throw TerminalUnavailable{std::string("selfdoc: the terminal's modes: ") + strerror(errno)};
  started_ = true;
  InstallTerminalEventHandlers();
  screen_.Resize();
  TakeOver();
}

void TerminalConsole::TakeOver() {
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
  output_.Write(caps_.EnterScreen + caps_.KeypadOn + (alternate ? AlternateScrollOn : ""));
  takenOver_ = true;
  PrepareLeave();
  screen_.SetShown(true);
}

void TerminalConsole::PrepareLeave() {
  // The scroll region goes back to the whole screen of the size it has now.
  leave_ = caps_.CharsetOff + caps_.Reset;
  if (!caps_.ScrollRegion.empty()) leave_ += Format(caps_.ScrollRegion, 0, screen_.Rows() - 1);
  leave_ += caps_.ShowCursor + (caps_.EnterScreen.empty() ? "" : AlternateScrollOff) +
            caps_.KeypadOff + caps_.LeaveScreen;
  SetEmergencyRestore(leave_.data(), leave_.size(), &saved_);
}

void TerminalConsole::GiveBack() {
  if (!takenOver_) return;
  SetEmergencyRestore(nullptr, 0, nullptr);
  screen_.SetShown(false);
  output_.Write(leave_);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
  takenOver_ = false;
}

void TerminalConsole::Restore() {
  GiveBack();
}

void TerminalConsole::Suspend() {
  GiveBack();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  // Here again after fg (or at once, where no shell can resume us).
  InstallTerminalEventHandlers();
  TakeTerminalEvent(TerminalEvent::Continued);
  tcgetattr(STDIN_FILENO, &saved_);
  screen_.Resize();
  TakeOver();
  screen_.Draw();
}

void TerminalConsole::ServeEvents() {
  if (TakeTerminalEvent(TerminalEvent::SuspendRequested)) Suspend();
  bool redraw = false;
  if (TakeTerminalEvent(TerminalEvent::Continued)) {
    // Stopped from outside: whoever ran meanwhile may have changed modes.
    TakeOver();
    redraw = true;
  }
  if (TakeTerminalEvent(TerminalEvent::Resized)) {
    screen_.Resize();
    if (takenOver_) PrepareLeave();
    redraw = true;
  }
  if (redraw) screen_.Redraw();
}
