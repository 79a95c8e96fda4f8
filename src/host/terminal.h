// The user's terminal as the stand-in PC's screen and keyboard, on its
// terminfo entry: raw bytes in, through the key decoder; the painter's
// bytes out. The terminal's own screen is taken over only once the program
// first waits for a key, so a program that ends before that never
// switches it.
#pragma once

#include <stdint.h>
#include <termios.h>
#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include "host/terminal_caps.h"
#include "host/terminal_keys.h"
#include "host/terminal_paint.h"
#include "pc/machine.h"

// The terminal could not be taken over or failed; Message says why, for
// the user.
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

  // Collect may throw TerminalUnavailable, and ProgramSignalled when the
  // user asked the program to stop or the terminal went away.
  void Present(const Machine& machine) override;
  void Bell() override;
  void Collect(std::deque<uint16_t>& buffer, int timeoutMs) override;
  // Lets Milliseconds pass while the terminal's keys are read as they come,
  // for the next Collect; false, having done nothing, while the terminal is
  // not taken over. Throws as Collect does.
  bool Pause(uint32_t milliseconds);

  // Gives the user's terminal back as it was: its own screen, its modes.
  // Safe to call more than once.
  void Restore();
  // What the program left on the PC's screen, as lines of UTF-8 text with
  // trailing blanks cut, up to the last row that is not blank.
  static std::string LeftoverText(const Machine& machine);

 private:
  void Start();
  void TakeOver();
  // What gives the terminal back, kept ready for a fault's handler too.
  void PrepareLeave();
  void GiveBack();
  void Suspend();
  void ServeEvents();
  void ReadSize();
  void Draw();
  void ShowSizeNotice();
  void ReadInput(std::deque<uint16_t>& buffer, int timeoutMs);
  bool TooSmall() const { return columns_ < Frame::Columns || rows_ < Frame::Rows; }
  // Keys wait while the page cannot be seen; Esc, which the notice offers,
  // goes through at once and the keys before it are dropped.
  void PassKeys(std::deque<uint16_t>& arrived, std::deque<uint16_t>& buffer);
  bool ReadAvailable(std::deque<uint16_t>& buffer, int timeoutMs, bool eventsEndWait);
  bool PollDue(int timeoutMs);
  void Write(const std::string& bytes);

  bool started_ = false;
  bool takenOver_ = false;
  bool failed_ = false;  // a write to the terminal failed: it has gone
  TerminalCaps caps_;
  std::unique_ptr<TerminalPainter> painter_;
  struct termios saved_ = {};
  std::string leave_;
  int columns_ = Frame::Columns, rows_ = Frame::Rows;
  bool noticeShown_ = false;  // the terminal is too small and says so
  std::deque<uint16_t> held_;
  std::deque<uint16_t> readInPause_;
  const Machine* shown_ = nullptr;
  KeyDecoder decoder_;
  timespec lastPoll_{};
};
