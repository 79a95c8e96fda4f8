// The user's terminal as the stand-in PC's screen and keyboard, on its
// terminfo entry. The terminal's own screen is taken over only once the
// program first waits for a key, so a program that ends before that never
// switches it; whatever ends the program gives it back.
#pragma once

#include <termios.h>

#include <string>

#include "host/terminal_caps.h"
#include "host/terminal_keyboard.h"
#include "host/terminal_output.h"
#include "host/terminal_screen.h"
#include "host/terminal_unavailable.h"
#include "pc/machine.h"

class TerminalConsole : private TerminalSession {
 public:
  TerminalConsole();
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // EGA/VGA when the terminal has colours, monochrome when it has none or
  // when NO_COLOR is set. Does not take the terminal over.
  static DisplayKind ChooseDisplayKind();

  TerminalScreen& Screen() { return screen_; }
  TerminalKeyboard& Keyboard() { return keyboard_; }

  // Gives the user's terminal back as it was: its own screen, its modes.
  // Safe to call more than once.
  void Restore();

 private:
  void Attend() override;
  void ServeEvents() override;
  bool TakenOver() const override { return takenOver_; }

  void Start();
  void TakeOver();
  // What gives the terminal back, kept ready for a fault's handler too.
  void PrepareLeave();
  void GiveBack();
  void Suspend();

  bool started_ = false;
  bool takenOver_ = false;
  TerminalCaps caps_;
  struct termios saved_ = {};
  std::string leave_;
  TerminalOutput output_;
  TerminalScreen screen_;
  TerminalKeyboard keyboard_;
};
