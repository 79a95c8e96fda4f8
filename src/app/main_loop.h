// The viewer's only loop: show the position, wait for one key, act on it.
#pragma once

#include "viewer/viewer_state.h"

[[noreturn]] void MainLoop(ViewerState& state);
