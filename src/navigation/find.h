// Find and repeat: search the body for a text, case-insensitively, and show
// the match on the middle text row.
#pragma once

#include <stdint.h>

#include "viewer/viewer_state.h"

void Find(ViewerState& state);
void Repeat(ViewerState& state);
// Paints the last match in Attr until the page is next redrawn.
void HighlightMatch(ViewerState& state, uint8_t attr);
