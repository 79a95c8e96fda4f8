// The document's title line on the top row, in the status colour.
#pragma once

#include "viewer/viewer_state.h"

void DrawTitle(ViewerState& state);
