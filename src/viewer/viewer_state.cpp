#include "viewer/viewer_state.h"

#include "console/display_kinds.h"

constinit uint8_t DisplayType = MonochromeDisplay;
constinit int32_t ColourParam = 0;
constinit int16_t ValCode = 0;
constinit ShortString<SearchCapacity> SearchText;
constinit uint16_t EntryAccepted = 0;
constinit bool InsertMode = true;
