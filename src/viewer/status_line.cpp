/*
 * Writes the bottom row in layers: the key summary goes down first and covers the fields at both
 * ends, then ShowPosition puts the More or End mark and the line number over it. ShowMessage ends
 * by drawing the summary, so the position is gone until ShowPosition runs again.
 */
#include "viewer/status_line.h"

#include "console/console.h"
#include "screen/cursor.h"
#include "screen/screen_writer.h"
#include "viewer/colour_schemes.h"

namespace {

// The arrow glyphs of the display's character set.
constexpr uint8_t UpArrow = 24;
constexpr uint8_t DownArrow = 25;
// The bottom line's number stands in the four columns before the last.
constexpr uint8_t PositionWidth = 4;
constexpr uint8_t PositionColumn = ScreenColumns - PositionWidth;

ShortString<79> KeySummary() {
  // These 17 blanks leave columns 1 to 7 for the More or End mark and 9 to 17 for the print key's
  // nine characters.
  ShortString<79> summary(Replicate(' ', 17));
  summary.Append("<F>ind, <R>epeat, ");
  summary.Append("F1: Help, ");
  summary.Append(UpArrow);
  summary.Append('/');
  summary.Append(DownArrow);
  summary.Append(',');
  summary.Append("PgUp/Dn,Hm/End, Esc: quit L:  ");
  return summary;
}

}  // namespace

void ShowStatusLine(const ViewerState& state) {
  WriteAt(1, StatusRow, StatusAttr, KeySummary());
  if (state.Block->PrintAllowed || state.Block->FileAllowed)
    WriteAt(9, StatusRow, StatusAttr, "<P>rint, ");
}

void ShowPosition(const ViewerState& state) {
  const uint8_t keptAttr = CurrentAttr;
  // WriteNumber is given no colour, so CurrentAttr lends it the status colour until the end.
  CurrentAttr = StatusAttr;
  WriteAt(1, StatusRow, CurrentAttr, state.LineNo < state.LastLine ? " More.." : " End   ");
  SetCursorPos(PositionColumn, StatusRow);
  WriteNumber(state.LineNo, PositionWidth);
  WriteAt(ScreenColumns, StatusRow, CurrentAttr, " ");
  CurrentAttr = keptAttr;
}

void ShowMessage(const ViewerState& state, TextRef text) {
  ShortString<255> shown = text;
  shown.Append(' ');
  WriteAt(1, StatusRow, MessageAttr, shown);
  Delay(MessageMilliseconds);
  ShowStatusLine(state);
}
