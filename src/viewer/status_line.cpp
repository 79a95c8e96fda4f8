#include "viewer/status_line.h"

#include "console/console.h"
#include "screen/cursor.h"
#include "screen/screen_writer.h"
#include "viewer/colour_schemes.h"

namespace {

ShortString<79> KeySummary() {
  ShortString<79> summary(Replicate(' ', 17));
  summary.Append("<F>ind, <R>epeat, ");
  summary.Append("F1: Help, ");
  summary.Append(24);
  summary.Append('/');
  summary.Append(25);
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
  CurrentAttr = StatusAttr;
  WriteAt(1, StatusRow, CurrentAttr, state.LineNo < state.LastLine ? " More.." : " End   ");
  SetCursorPos(76, StatusRow);
  WriteNumber(state.LineNo, 4);
  WriteAt(80, StatusRow, CurrentAttr, " ");
  CurrentAttr = keptAttr;
}

void ShowMessage(const ViewerState& state, TextRef text) {
  ShortString<255> shown = text;
  shown.Append(' ');
  WriteAt(1, StatusRow, MessageAttr, shown);
  Delay(MessageMilliseconds);
  ShowStatusLine(state);
}
