// The system's one input field: a line of text edited in place on the
// status row.
#pragma once

#include <stdint.h>

#include "console/short_string.h"

// Accepted becomes 1 after Enter, 0 after Esc (and the result is then
// InitialText).
ShortString<255> EditLine(uint8_t column, uint8_t row, TextRef initialText, uint8_t maxLength,
                          uint16_t& accepted);

// Whether the field acts on a BIOS key word, read as GetKey reads it (a
// word without a character is its scan code): a character it takes, Enter,
// Esc or an editing key.
bool FieldTakesKey(uint16_t keyWord);
