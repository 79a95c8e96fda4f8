// Find and repeat: search the body for a text, case-insensitively, and show
// the match on the middle text row.
#pragma once

#include <stdint.h>

#include "viewer/viewer_state.h"

void Find(ViewerState& state);
void Repeat(ViewerState& state);
// Scans the body after Start for SearchText; true with the match found.
bool ScanForSearchText(ViewerState& state, uint16_t start);
// Shows the match found on its page and paints it.
void ShowMatch(ViewerState& state);
// Asked when the block has no later match, before "not found"; true when
// it showed one elsewhere. Null for one block.
using SearchHook = bool (*)(ViewerState& state);
extern SearchHook SearchBeyondBlock;
// Paints the last match in Attr until the page is next redrawn.
void HighlightMatch(ViewerState& state, uint8_t attr);
