// Puts document lines on the text rows 2..24, turning the markup into cells:
// a TAB is 8 blanks, style codes switch the colour, link targets are hidden.
#pragma once

#include <stdint.h>

#include "console/pc_keyboard.h"
#include "console/screen_geometry.h"
#include "viewer/viewer_state.h"

// LineNo names the line on the bottom row; the top row shows LineNo - 22.
constexpr uint8_t LinesAboveBottom = TextRows - 1;
// The Up key as LastKey holds it.
constexpr uint8_t UpKey = ScanOfNamedKey(NamedKey::Up);

// Draws the line at DrawPos on Row (or a blank row past the last line);
// advances DrawPos and LineNo.
void DrawLine(ViewerState& state, uint8_t row);
// Before it the caller sets LineNo to the wanted top line minus 1 and
// DrawPos to that line's start.
void DrawPage(ViewerState& state);
// Redraws the page so that it starts at line LineNo + 1.
void ShowPageAfter(ViewerState& state, uint16_t lineNo);
// Moves rows 2..24 down one row (Insert) or up one row.
void ScrollText(bool insert);
