#include "navigation/links.h"

bool HasMenu(const ViewerState& state) { return state.Block->MenuCount > 0; }

void GotoLine(ViewerState&, uint16_t) {}
void FollowLink(ViewerState&) {}
void GotoMenu(ViewerState&, uint8_t) {}
