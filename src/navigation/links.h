// Numbered links on the page, the menu picks near the top of the document,
// and the jump that both end in.
#pragma once

#include <stdint.h>

#include "viewer/viewer_state.h"

bool HasMenu(const ViewerState& state);
// Asked about a link target past the block's last line before it is
// refused; true when it was somewhere after all. Null for one block.
using LinkHook = bool (*)(ViewerState& state, int32_t target);
extern LinkHook LinkBeyondBlock;
// Shows the target of the link whose marker stands at MarkerPos on the top
// text row, or reports an invalid target.
void GotoLine(ViewerState& state, uint16_t markerPos);
// The marker of the link that the label digit at P names (style codes may
// stand between them), or 0 when P holds no link label.
uint16_t LabelledMarker(const ViewerState& state, uint16_t p);
// Follows the first link on the page labelled with the digit in LastKey.
void FollowLink(ViewerState& state);
// Pick 1..9 follows that menu pick; 0 shows the menu.
void GotoMenu(ViewerState& state, uint8_t pick);
