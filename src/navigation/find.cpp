#include "navigation/find.h"

void Find(ViewerState&) {}
void Repeat(ViewerState&) {}
void HighlightMatch(ViewerState&, uint8_t) {}
