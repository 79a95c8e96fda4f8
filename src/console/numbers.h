// Upper-casing, text to number and number to text, as the rest of the
// system reads and shows numbers.
#pragma once

#include <stdint.h>

#include "console/short_string.h"

// Only a..z change.
constexpr uint8_t UpCase(uint8_t ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<uint8_t>(ch - 0x20) : ch;
}

// Leading blanks, an optional sign, decimal digits or "$" and hexadecimal
// digits. ErrorPos is 0 when the rest is a number that fits in 32 bits;
// otherwise it is the 1-based position of the first bad character (1 for an
// empty text) and the value is 0.
int32_t TextToNumber(TextRef text, int16_t& errorPos);

// Decimal, right-aligned in Width columns (a wider number takes its digits).
ShortString<255> NumberToText(int32_t value, uint8_t width);
