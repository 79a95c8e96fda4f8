// Brings the terminal's screen to what the PC's text buffer holds with as
// few bytes as it can: only cells that differ, attributes already in force
// never again, a one-line scroll as one scroll and one line. It keeps its
// own record of what the terminal shows; pure, so it is tested without one.
#pragma once

#include <stdint.h>

#include <string>

#include "console/screen_geometry.h"
#include "host/terminal_caps.h"

// The PC's screen as it is to be shown.
struct Frame {
  static constexpr int Columns = ScreenColumns;
  static constexpr int Rows = ScreenRows;
  const uint8_t* Cells;  // character and attribute bytes, row by row
  bool Monochrome;
  bool BlinkEnabled;
  int CursorColumn, CursorRow;  // 1-based
  bool CursorVisible;
};

class TerminalPainter {
 public:
  // The terminal is Columns x Rows, at least the frame's size.
  TerminalPainter(const TerminalCaps& caps, int columns, int rows);
  // What the terminal shows is not known: the next Paint clears it first.
  void Invalidate();
  void Paint(const Frame& frame, std::string& out);

 private:
  struct Shown {
    uint8_t Char;
    CellStyle Style;
  };
  static constexpr int CellCount = Frame::Columns * Frame::Rows;

  void Target(const Frame& frame);
  void ClearScreen(std::string& out);
  // The first column of Row that differs, -1 when none does.
  int FirstChange(int row) const;
  // Whether moving one band of rows by one row would bring most of them
  // into place: the band, and which way.
  bool FindScroll(int& top, int& bottom, bool& up) const;
  void Scroll(int top, int bottom, bool up, std::string& out);
  void PaintRow(int row, std::string& out);
  void MoveTo(int column, int row, std::string& out);
  // Whether the pen in force writes Row's cells From..To-1 as meant.
  bool Rewritable(int row, int from, int to) const;
  std::string Rewrite(int row, int from, int to);
  // Cells written next look like Look; MayReverse: the pen may be in
  // reverse video to show it (never for an erase, whose colour is the
  // pen's background).
  void SetStyle(const CellStyle& look, bool mayReverse, std::string& out);
  // The bytes that change the pen in force to Pen; Resets: they start
  // with the reset.
  std::string PenChange(const CellStyle& pen, bool& resets) const;
  void SetCharset(bool lineDrawing, std::string& out);
  void PutGlyph(uint8_t byte, std::string& out);
  std::string ColourString(int32_t colour, bool foreground) const;
  bool Same(int targetIndex, const Shown& shown) const;
  Shown Blank() const;

  const TerminalCaps& caps_;
  int columns_, rows_;
  bool valid_ = false;
  Shown shown_[CellCount] = {};
  Shown target_[CellCount] = {};
  CellStyle style_;  // the pen in force on the terminal
  bool lineDrawing_ = false;
  int column_ = -1, row_ = -1;    // the terminal's cursor, 0-based; -1 unknown
  int cursorState_ = -1;          // 1 shown, 0 hidden, -1 unknown
  int regionTop_, regionBottom_;  // the scroll region; -1 unknown
};
