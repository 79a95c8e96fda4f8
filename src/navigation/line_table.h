// Guarded reads of the line table for the navigation operations, whose line
// numbers come from page arithmetic and from the document's own link digits.
#pragma once

#include <stdint.h>

#include "viewer/renderer.h"
#include "viewer/viewer_state.h"

// LineStart[Line], with Line kept within the table (1..7000).
inline uint16_t StartOfLine(const ViewerState& state, uint16_t line) {
  if (line < 1) line = 1;
  if (line > LineTableSize) line = LineTableSize;
  return state.LineStart[line];
}

// The last line that LineStart may name: LastLine, within the table.
inline uint16_t LastIndexedLine(const ViewerState& state) {
  return state.LastLine < LineTableSize ? state.LastLine : LineTableSize;
}

// Redraws the page so that it starts at line LineNo + 1.
inline void ShowPageAfter(ViewerState& state, uint16_t lineNo) {
  state.LineNo = lineNo;
  state.DrawPos = StartOfLine(state, static_cast<uint16_t>(lineNo + 1));
  DrawPage(state);
}
