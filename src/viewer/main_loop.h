// The viewer's only loop: show the position, wait for one key, act on it.
#pragma once

#include "viewer/viewer_state.h"

[[noreturn]] void MainLoop(ViewerState& state);

// One pass of the loop after the key has been read: LastKey holds it,
// upper-cased, and ExtendedKey tells a scan code.
void DispatchKey(ViewerState& state);
