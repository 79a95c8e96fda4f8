#include "viewer/title_row.h"

#include "screen/screen_writer.h"
#include "viewer/colour_schemes.h"

void DrawTitle(ViewerState& state) {
  constexpr uint16_t LastColumn = ScreenColumns;
  state.Column = 1;
  // The screen writer does not clip, so the title stops at the row's end
  // rather than running on into the text rows.
  for (state.ScanPos = 2; state.ScanPos + 2 <= state.BodyStart && state.Column < LastColumn;
       ++state.ScanPos) {
    const uint8_t ch = state.Byte(state.ScanPos);
    if (ch == TAB) {
      const uint16_t room = static_cast<uint16_t>(LastColumn - state.Column);
      WriteAt(static_cast<uint8_t>(state.Column), TitleRow, StatusAttr,
              Replicate(' ', static_cast<uint8_t>(room < TabColumns ? room : TabColumns)));
      state.Column = static_cast<uint16_t>(state.Column + TabColumns);
    } else {
      WriteAt(static_cast<uint8_t>(state.Column), TitleRow, StatusAttr, TextRef(&ch, 1));
      ++state.Column;
    }
  }
  if (state.Column <= LastColumn)
    WriteAt(static_cast<uint8_t>(state.Column), TitleRow, StatusAttr,
            Replicate(' ', static_cast<uint8_t>(LastColumn + 1 - state.Column)));
  WriteAt(LastColumn, TitleRow, StatusAttr, " ");
}
