// Numbered links on the page, the menu picks near the top of the document,
// and the jump that both end in.
#pragma once

#include <stdint.h>

#include "viewer/viewer_state.h"

bool HasMenu(const ViewerState& state);
// Shows the target of the link whose marker stands at MarkerPos on the top
// text row, or reports an invalid target.
void GotoLine(ViewerState& state, uint16_t markerPos);
// Follows the first link on the page labelled with the digit in LastKey.
void FollowLink(ViewerState& state);
// Pick 1..9 follows that menu pick; 0 shows the menu.
void GotoMenu(ViewerState& state, uint8_t pick);
