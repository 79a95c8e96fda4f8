// The stand-in PC's screen shown in the user's terminal: its cells and
// cursor through the painter, or, while the window is smaller than the
// PC's screen, a notice that says so.
#pragma once

#include <memory>
#include <string>

#include "host/terminal_caps.h"
#include "host/terminal_output.h"
#include "host/terminal_paint.h"
#include "pc/machine.h"

class TerminalScreen : public Presenter {
 public:
  // Caps are the console's, filled in before the terminal is taken over.
  TerminalScreen(const TerminalCaps& caps, TerminalOutput& output);

  void Present(const Machine& machine) override;
  void Bell() override;

  // Whether the terminal is the program's to draw on; while it is not,
  // nothing is sent. Shown again, it is drawn afresh.
  void SetShown(bool shown);
  // Reads the window's size again; the next drawing is made afresh.
  void Resize();
  void Draw();
  // Everything again, as after another program drew over it.
  void Redraw();

  int Rows() const { return rows_; }
  bool TooSmall() const { return columns_ < Frame::Columns || rows_ < Frame::Rows; }

  // What the program left on the PC's screen, as lines of UTF-8 text with
  // trailing blanks cut, up to the last row that is not blank.
  static std::string LeftoverText(const Machine& machine);

 private:
  void ShowSizeNotice();

  const TerminalCaps& caps_;
  TerminalOutput& output_;
  std::unique_ptr<TerminalPainter> painter_;
  int columns_ = Frame::Columns, rows_ = Frame::Rows;
  bool shown_ = false;
  bool noticeShown_ = false;  // the terminal is too small and says so
  const Machine* machine_ = nullptr;
};
