/*
 * Copies all cells, the cursor and the bell count at each Present, so text already overwritten can
 * still be searched for, oldest shot first.
 */
#include "support/screen_log.h"

std::string Snapshot::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= Machine::Columns; ++column)
    text += static_cast<char>(At(column, row).Char);
  return text;
}

void ScreenLog::Present(const Machine& machine) {
  Snapshot shot{{}, machine.CursorColumn(), machine.CursorRow(), machine.CursorVisible(), bells_};
  for (int row = 1; row <= Machine::Rows; ++row)
    for (int column = 1; column <= Machine::Columns; ++column)
      shot.Cells.push_back(machine.CellAt(column, row));
  shots_.push_back(std::move(shot));
}

const Snapshot* ScreenLog::FirstShowing(int column, int row, const std::string& text) const {
  // Text that would run past column 80 never matches, as the part compared is then shorter.
  for (const Snapshot& shot : shots_)
    if (shot.RowText(row).compare(column - 1, text.size(), text) == 0) return &shot;
  return nullptr;
}
