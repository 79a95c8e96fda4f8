/*
 * Finds the character behind a screen cell by walking its document line from the start and
 * counting columns: a tab takes eight, style codes and link markers with their digits none, other
 * characters one.
 */
#include "web/link_cells.h"

#include "navigation/links.h"
#include "screen/screen_writer.h"
#include "viewer/renderer.h"

uint8_t LinkLabelAt(const ViewerState& state, uint8_t column, uint8_t row) {
  if (row < FirstTextRow || row > LastTextRow || column < 1 || column > ScreenColumns) return 0;
  const uint16_t rowsBelow = static_cast<uint16_t>(LastTextRow - row);
  if (state.LineNo <= rowsBelow) return 0;
  const uint16_t line = static_cast<uint16_t>(state.LineNo - rowsBelow);
  if (line > state.LastLine) return 0;
  const DocumentBlock& block = *state.Block;
  // Columns as the renderer counts them.
  uint16_t at = static_cast<uint16_t>(1 + block.LeftMargin);
  for (uint16_t p = StartOfLine(state, line);
       p < state.DocLast && state.Byte(p) != CR && at <= column; ++p) {
    const uint8_t ch = state.Byte(p);
    if (ch == TAB) {
      // A column inside the tab's gap is passed here, which ends the loop and gives 0.
      at = static_cast<uint16_t>(at + 8);
    } else if (ch == LinkMarker) {
      while (p + 1 <= TextCapacity && block.Digits.Has(state.Byte(static_cast<uint16_t>(p + 1))))
        ++p;
    } else if (!block.StyleCodes.Has(ch)) {
      if (at == column) return LabelledMarker(state, p) != 0 ? ch : 0;
      ++at;
    }
  }
  return 0;
}
