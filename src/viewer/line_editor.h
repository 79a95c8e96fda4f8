// The system's one input field: a line of text edited in place on the
// status row.
#pragma once

#include <stdint.h>

#include "console/short_string.h"
#include "document/document_block.h"

// The characters a field takes: a block's FieldChars.
using FieldCharBits = uint8_t[sizeof DocumentBlock::FieldChars];

// Accepted becomes 1 after Enter, 0 after Esc (and the result is then
// InitialText).
ShortString<255> EditLine(const FieldCharBits& chars, uint8_t column, uint8_t row,
                          TextRef initialText, uint8_t maxLength, uint16_t& accepted);

// Whether the field acts on a BIOS key word, read as GetKey reads it (a
// word without a character is its scan code): a character it takes, Enter,
// Esc or an editing key.
bool FieldTakesKey(const FieldCharBits& chars, uint16_t keyWord);
