// Taking the terminal over and giving it back, and reading its keys.
#include "host/terminal.h"

#include <errno.h>
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "document/code_page.h"
#include "host/signals.h"
// Last: curses defines macros that clash with names in the standard headers.
#include <curses.h>
#include <term.h>

namespace {

// Long enough for a key's escape sequence to arrive whole, short enough
// that Esc feels immediate.
constexpr int EscapeDelayMs = 25;
// A key check that does not wait is made once per printed byte; closer
// together than this the terminal is not asked again.
constexpr long QuietPollNs = 1000000;
// Curses numbers the keys that it knows only by terminfo name above its own.
constexpr int NamedKeyCodes = 1024;

bool NamesNoLocale(const char* name) {
  return name == nullptr || strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0;
}

// The glyphs need a UTF-8 locale. One left at C most likely means nobody
// chose one, and terminals today read UTF-8.
void TakeLocale() {
  const char* name = setlocale(LC_ALL, "");
  if (strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  if (NamesNoLocale(name)) setlocale(LC_CTYPE, "C.UTF-8");
}

long NanosecondsBetween(const timespec& from, const timespec& to) {
  return (to.tv_sec - from.tv_sec) * 1000000000L + (to.tv_nsec - from.tv_nsec);
}

}  // namespace

Terminal::Terminal() = default;

Terminal::~Terminal() {
  Restore();
}

DisplayKind Terminal::ChooseDisplayKind() {
  const char* noColour = getenv("NO_COLOR");
  if (noColour != nullptr && noColour[0] != '\0') return DisplayKind::Monochrome;
  // With an error out-value, an unknown terminal is reported, not fatal.
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return DisplayKind::Monochrome;
  const int colours = tigetnum("colors");
  del_curterm(cur_term);
  return colours >= 8 ? DisplayKind::EgaVga : DisplayKind::Monochrome;
}

void Terminal::Start() {
  if (screen_ != nullptr) return;
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0)
    throw TerminalUnavailable{"selfdoc: standard input and output must be a terminal"};
  const char* name = getenv("TERM");
  if (name == nullptr || name[0] == '\0')
    throw TerminalUnavailable{"selfdoc: TERM is not set, so the terminal is not known"};
  TakeLocale();
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr)
    throw TerminalUnavailable{std::string("selfdoc: the terminal \"") + name + "\" is not known"};
  set_term(screen_);
  // Pair 0 becomes the terminal's own colours, which a monochrome display
  // shows; the PC's colours take the other pairs.
  if (has_colors()) {
    start_color();
    use_default_colors();
  }
  // Cbreak rather than raw: Ctrl-C stays the terminal's stop request.
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(EscapeDelayMs);
  for (int code = KEY_MAX + 1; code <= KEY_MAX + NamedKeyCodes; ++code)
    if (const char* keyName = keyname(code)) decoder_.LearnKeyName(code, keyName);
  for (int byte = 0; byte < 256; ++byte) {
    const wchar_t glyph = GlyphOfByte[byte];
    char bytes[MB_LEN_MAX];
    glyphs_[byte] = wctomb(bytes, glyph) > 0 ? glyph : L'?';
  }
  screenValid_ = false;
}

void Terminal::Restore() {
  if (screen_ == nullptr) return;
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
}

void Terminal::Present(const Machine& machine) {
  shown_ = &machine;
  // Until the program first waits for a key the terminal stays the user's:
  // a program that ends before then leaves its text for LeftoverText.
  if (screen_ != nullptr) Draw(machine);
}

void Terminal::Bell() {
  if (screen_ != nullptr) beep();
}

void Terminal::Collect(std::deque<uint16_t>& buffer, int timeoutMs) {
  if (PendingSignal() != 0) throw ProgramSignalled{PendingSignal()};
  if (screen_ == nullptr) {
    Start();
    if (shown_ != nullptr) Draw(*shown_);
  }
  if (!PollDue(timeoutMs)) return;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&input, 1, timeoutMs);
  clock_gettime(CLOCK_MONOTONIC, &lastPoll_);
  if (ready < 0 && errno != EINTR) return;
  // A stop request ends the wait at once; another signal (a resize) may
  // have left input for curses.
  if (PendingSignal() != 0) throw ProgramSignalled{PendingSignal()};
  if (ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
    throw ProgramSignalled{SIGHUP};
  if (ready != 0) ReadInput(buffer);
}

bool Terminal::PollDue(int timeoutMs) {
  if (timeoutMs > 0) return true;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return NanosecondsBetween(lastPoll_, now) >= QuietPollNs;
}

void Terminal::ReadInput(std::deque<uint16_t>& buffer) {
  wint_t value;
  for (int got; (got = wget_wch(stdscr, &value)) != ERR;) {
    if (got == KEY_CODE_YES && value == KEY_RESIZE) {
      screenValid_ = false;
      continue;
    }
    decoder_.Feed(TerminalInput{got == KEY_CODE_YES, static_cast<uint32_t>(value)}, buffer);
  }
  decoder_.Flush(buffer);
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
