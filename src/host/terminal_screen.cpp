// Presenting the PC's text buffer: only the cells that changed since the
// last presentation are sent, then the cursor, in one refresh.
#include <algorithm>

#include "host/terminal.h"
#include "host/terminal_style.h"
// Last: curses defines macros that clash with names in the standard headers.
#include <curses.h>

namespace {

constexpr int ColourCount = 16;

attr_t CursesAttrOf(const CellStyle& style) {
  attr_t attrs = A_NORMAL;
  if (style.Bold) attrs |= A_BOLD;
  if (style.Blink) attrs |= A_BLINK;
  if (style.Reverse) attrs |= A_REVERSE;
  if (style.Underline) attrs |= A_UNDERLINE;
  return attrs;
}

}  // namespace

void Terminal::Draw(const Machine& machine) {
  const bool monochrome = machine.Kind() == DisplayKind::Monochrome || !has_colors();
  const bool blink = machine.BlinkEnabled();
  if (monochrome != shownMonochrome_ || blink != shownBlink_) screenValid_ = false;
  shownMonochrome_ = monochrome;
  shownBlink_ = blink;

  // A terminal smaller than the PC's screen shows its top left corner.
  const int rows = std::min(Machine::Rows, LINES);
  const int columns = std::min(Machine::Columns, COLS);
  const uint8_t* buffer = machine.TextBuffer();
  bool changed = !screenValid_;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int offset = (row * Machine::Columns + column) * 2;
      if (screenValid_ && cells_[offset] == buffer[offset] &&
          cells_[offset + 1] == buffer[offset + 1])
        continue;
      DrawCell(column, row, buffer[offset], buffer[offset + 1], monochrome, blink);
      changed = true;
    }
  }
  std::copy(buffer, buffer + Machine::BufferBytes, cells_);
  screenValid_ = true;

  const bool visible = machine.CursorVisible();
  if (visible != cursorVisible_) {
    curs_set(visible ? 1 : 0);
    changed = true;
  }
  changed = changed || machine.CursorColumn() != cursorColumn_ || machine.CursorRow() != cursorRow_;
  cursorVisible_ = visible;
  cursorColumn_ = machine.CursorColumn();
  cursorRow_ = machine.CursorRow();
  if (!changed) return;
  if (cursorRow_ <= rows && cursorColumn_ <= columns)
    wmove(stdscr, cursorRow_ - 1, cursorColumn_ - 1);
  wrefresh(stdscr);
}

void Terminal::DrawCell(int column, int row, uint8_t ch, uint8_t attr, bool monochrome,
                        bool blink) {
  const CellStyle style =
      monochrome ? MonochromeStyleOf(attr, blink) : ColourStyleOf(attr, blink, COLORS);
  const wchar_t text[2] = {style.Hidden ? L' ' : glyphs_[ch], L'\0'};
  int pair = monochrome ? 0 : PairOf(style.Foreground, style.Background);
  cchar_t cell;
  setcchar(&cell, text, CursesAttrOf(style), 0, &pair);
  // The bottom right cell cannot be written without the cursor leaving the
  // screen; curses still shows it and only reports that.
  mvwadd_wch(stdscr, row, column, &cell);
}

int Terminal::PairOf(int foreground, int background) {
  if (pairs_.empty()) pairs_.assign(ColourCount * ColourCount, 0);
  int& pair = pairs_[foreground * ColourCount + background];
  if (pair != 0) return pair;
  // Pair 0 is the terminal's default colours, never the PC's. When the
  // terminal has too few pairs, the oldest is taken over.
  if (nextPair_ >= COLOR_PAIRS) nextPair_ = 1;
  std::replace(pairs_.begin(), pairs_.end(), nextPair_, 0);
  pair = nextPair_++;
  init_extended_pair(pair, foreground, background);
  return pair;
}
