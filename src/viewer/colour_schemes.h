// The running colours of the three roles, chosen at start from the document,
// scheme 0 or the reader's scheme number.
#pragma once

#include <stdint.h>

#include "document/colour_scheme_table.h"

extern uint8_t NormalAttr;
extern uint8_t HighlightAttr;
extern uint8_t StatusAttr;

// Scheme 0..18; any other number leaves the roles as they are.
void SetColourScheme(uint8_t scheme);
