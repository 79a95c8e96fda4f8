#include "viewer/renderer.h"

#include "console/console.h"
#include "screen/cursor.h"
#include "screen/screen_writer.h"
#include "viewer/colour_schemes.h"

void DrawLine(ViewerState& state, uint8_t row) {
  const DocumentBlock& block = *state.Block;
  state.Column = 1;
  // CurrentAttr is the running colour, so an emphasis left on carries on
  // into the next rows; only the top row starts afresh.
  if (row == FirstTextRow) CurrentAttr = NormalAttr;
  // Up draws the line above the old top row whatever LineNo says: the key
  // that asked for the row decides, not the page arithmetic.
  if (static_cast<uint16_t>(state.LineNo + 1) > state.LastLine && state.LastKey != UpKey) {
    WriteAt(1, row, CurrentAttr, Replicate(' ', ScreenColumns));
    ++state.LineNo;
    return;
  }
  // A margin wider than the row would run on into the rows below.
  const uint8_t margin = block.LeftMargin < ScreenColumns ? block.LeftMargin : ScreenColumns;
  if (margin > 0) WriteAt(1, row, CurrentAttr, Replicate(' ', margin));
  state.Column = static_cast<uint16_t>(state.Column + block.LeftMargin);

  while (state.DrawPos < state.DocLast && state.Byte(state.DrawPos) != CR &&
         state.Column <= ScreenColumns) {
    const uint8_t ch = state.Byte(state.DrawPos);
    if (ch == TAB) {
      const uint16_t room = static_cast<uint16_t>(ScreenColumns + 1 - state.Column);
      WriteAt(static_cast<uint8_t>(state.Column), row, CurrentAttr,
              Replicate(' ', static_cast<uint8_t>(room < TabColumns ? room : TabColumns)));
      ++state.DrawPos;
      state.Column = static_cast<uint16_t>(state.Column + TabColumns);
    } else if (ch == LinkMarker) {
      ++state.DrawPos;
      while (state.DrawPos <= TextCapacity && block.Digits.Has(state.Byte(state.DrawPos)))
        ++state.DrawPos;
    } else if (block.StyleCodes.Has(ch)) {
      CurrentAttr = IsStyleOn(ch) ? HighlightAttr : NormalAttr;
      ++state.DrawPos;
    } else {
      WriteAt(static_cast<uint8_t>(state.Column), row, CurrentAttr, TextRef(&ch, 1));
      ++state.DrawPos;
      ++state.Column;
    }
  }
  if (state.Column <= ScreenColumns)
    WriteAt(static_cast<uint8_t>(state.Column), row, CurrentAttr,
            Replicate(' ', static_cast<uint8_t>(ScreenColumns + 1 - state.Column)));
  // A line wider than the row shows its first 80 columns; the rest of it is
  // passed over so that every document line keeps to one row. Its style
  // codes still count, so an emphasis closed out of sight ends as written.
  while (state.DrawPos < state.DocLast && state.Byte(state.DrawPos) != CR) {
    const uint8_t ch = state.Byte(state.DrawPos);
    if (block.StyleCodes.Has(ch)) CurrentAttr = IsStyleOn(ch) ? HighlightAttr : NormalAttr;
    ++state.DrawPos;
  }
  ++state.DrawPos;
  ++state.LineNo;
}

void DrawPage(ViewerState& state) {
  for (uint8_t row = FirstTextRow; row <= LastTextRow; ++row) DrawLine(state, row);
}

void ShowPageAfter(ViewerState& state, uint16_t lineNo) {
  state.LineNo = lineNo;
  state.DrawPos = StartOfLine(state, static_cast<uint16_t>(lineNo + 1));
  DrawPage(state);
}

void ScrollText(bool insert) {
  SetWindow(1, FirstTextRow, ScreenColumns, LastTextRow);
  SetCursorPos(1, 1);
  if (insert)
    InsertLine();
  else
    DeleteLine();
  SetWindow(1, 1, ScreenColumns, ScreenRows);
}
