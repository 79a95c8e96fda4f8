// Which link label a text cell shows, so that a click on it can follow it.
#pragma once

#include <stdint.h>

#include "viewer/viewer_state.h"

// The digit key of the link whose label stands at (Column, Row) of the
// page now shown, or 0 when none does.
uint8_t LinkLabelAt(const ViewerState& state, uint8_t column, uint8_t row);
