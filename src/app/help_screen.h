// The help box that F1 paints over the text rows.
#pragma once

#include "viewer/viewer_state.h"

void ShowHelp(ViewerState& state);
