// The viewer's only loop: show the position, wait for one key, act on it.
#pragma once

#include "viewer/viewer_state.h"

[[noreturn]] void MainLoop(ViewerState& state);

// Gets the keys the loop has no use for (LastKey and ExtendedKey as read);
// null for one block.
using KeyHook = void (*)(ViewerState& state);
extern KeyHook UnboundKey;
