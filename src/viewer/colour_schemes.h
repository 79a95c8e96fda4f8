// The three colour roles that everything of the document is painted in, and
// the 19 built-in combinations of them.
#pragma once

#include <stdint.h>

extern uint8_t NormalAttr;
extern uint8_t HighlightAttr;
extern uint8_t StatusAttr;

constexpr uint8_t SchemeCount = 19;

// Scheme 0..18; any other number leaves the roles as they are.
void SetColourScheme(uint8_t scheme);
