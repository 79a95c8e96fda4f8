// The P command: asks for target, range and options on the status row,
// opens the output and runs the print job.
#pragma once

#include "viewer/viewer_state.h"

void PrintDocument(ViewerState& state);
