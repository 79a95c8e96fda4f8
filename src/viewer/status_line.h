// Row 25: the key summary, the More/End field and the bottom line's number,
// and the timed messages that borrow the row.
#pragma once

#include "console/short_string.h"
#include "screen/screen_writer.h"
#include "viewer/viewer_state.h"

// Fixed colours of what borrows the row, whatever the scheme: prompts
// yellow on blue, input fields and progress bright white on blue, messages
// black on bright white.
constexpr uint8_t PromptAttr = MakeAttr(14, 1);
constexpr uint8_t FieldAttr = MakeAttr(15, 1);
constexpr uint8_t MessageAttr = MakeAttr(0, 15);
constexpr uint16_t MessageMilliseconds = 2000;

void ShowStatusLine(const ViewerState& state);
void ShowPosition(const ViewerState& state);
// Text on row 25 for two seconds, then the key summary again.
void ShowMessage(const ViewerState& state, TextRef text);
