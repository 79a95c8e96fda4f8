// The user's terminal as the stand-in PC's screen and keyboard.
#pragma once

#include <string>

#include "host/machine.h"

class Terminal : public Presenter, public KeySource {
 public:
  Terminal();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // EGA/VGA when the terminal has colours, monochrome when it has none or
  // when NO_COLOR is set.
  static DisplayKind ChooseDisplayKind();

  void Present(const Machine& machine) override;
  void Bell() override;
  void Collect(std::deque<uint16_t>& buffer, int timeoutMs) override;

  // Gives the user's terminal back as it was: its own screen, its modes.
  void Restore();
  // What the program left on the PC's screen, as lines of UTF-8 text with
  // trailing blanks cut, up to the last row that is not blank.
  static std::string LeftoverText(const Machine& machine);
};
