// The user's terminal as the stand-in PC's screen and keyboard, on curses.
// The terminal's own screen is taken over only once the program first waits
// for a key, so a program that ends before that never switches it.
#pragma once

#include <stdint.h>
#include <time.h>

#include <string>
#include <vector>

#include "host/terminal_keys.h"
#include "pc/machine.h"

struct screen;  // curses' SCREEN

// The terminal could not be taken over; Message says why, for the user.
struct TerminalUnavailable {
  std::string Message;
};

class Terminal : public Presenter, public KeySource {
 public:
  Terminal();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // EGA/VGA when the terminal has colours, monochrome when it has none or
  // when NO_COLOR is set. Does not take the terminal over.
  static DisplayKind ChooseDisplayKind();

  // Both may throw TerminalUnavailable, and Collect ProgramSignalled when
  // the user asked the program to stop or the terminal went away.
  void Present(const Machine& machine) override;
  void Bell() override;
  void Collect(std::deque<uint16_t>& buffer, int timeoutMs) override;

  // Gives the user's terminal back as it was: its own screen, its modes.
  // Safe to call more than once.
  void Restore();
  // What the program left on the PC's screen, as lines of UTF-8 text with
  // trailing blanks cut, up to the last row that is not blank.
  static std::string LeftoverText(const Machine& machine);

 private:
  void Start();
  void Draw(const Machine& machine);
  void DrawCell(int column, int row, uint8_t ch, uint8_t attr, bool monochrome, bool blink);
  int PairOf(int foreground, int background);
  bool PollDue(int timeoutMs);
  void ReadInput(std::deque<uint16_t>& buffer);

  screen* screen_ = nullptr;
  wchar_t glyphs_[256] = {};  // each byte's glyph, or '?' where the locale has none
  const Machine* shown_ = nullptr;
  KeyDecoder decoder_;
  timespec lastPoll_{};

  // What the terminal shows now, so that only changes are sent.
  bool screenValid_ = false;
  uint8_t cells_[Machine::BufferBytes] = {};
  bool shownMonochrome_ = false;
  bool shownBlink_ = false;
  int cursorColumn_ = 0, cursorRow_ = 0;
  bool cursorVisible_ = true;

  // Colour pairs by foreground and background, made as they are needed.
  std::vector<int> pairs_;
  int nextPair_ = 1;
};
