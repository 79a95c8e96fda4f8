/*
 * Converts between text and 32-bit signed numbers. Both directions work on an unsigned magnitude
 * and apply the sign apart from it, so that the lowest value, -2147483648, needs no special case.
 */
#include "console/numbers.h"

namespace {

int HexValue(uint8_t ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  const uint8_t up = UpCase(ch);
  if (up >= 'A' && up <= 'F') return up - 'A' + 10;
  return -1;
}

}  // namespace

// Takes leading spaces, a sign, then '$' for hexadecimal, in that order. errorPos is 0 on success,
// else the 1-based place of the failure with 0 returned; empty text gives 1 and a lone "-" gives
// 2.
int32_t TextToNumber(TextRef text, int16_t& errorPos) {
  uint8_t i = 0;
  while (i < text.Length && text.Chars[i] == ' ') ++i;
  bool negative = false;
  if (i < text.Length && (text.Chars[i] == '+' || text.Chars[i] == '-')) {
    negative = text.Chars[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.Length && text.Chars[i] == '$') {
    hex = true;
    ++i;
  }
  // Magnitudes up to 2^32 - 1 for hexadecimal, 2^31 for a negative decimal.
  const uint32_t limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
  const uint32_t base = hex ? 16u : 10u;
  uint32_t magnitude = 0;
  const uint8_t firstDigit = i;
  for (; i < text.Length; ++i) {
    const int digit =
        hex ? HexValue(text.Chars[i])
            : (text.Chars[i] >= '0' && text.Chars[i] <= '9' ? text.Chars[i] - '0' : -1);
    // Tests before multiplying, so magnitude cannot wrap. With limit 2147483647 and magnitude
    // 214748364, digit 7 passes, but 8 lowers the quotient to 214748363 and is refused.
    if (digit < 0 || magnitude > (limit - static_cast<uint32_t>(digit)) / base) {
      errorPos = static_cast<int16_t>(i + 1);
      return 0;
    }
    magnitude = magnitude * base + static_cast<uint32_t>(digit);
  }
  if (i == firstDigit) {
    errorPos = static_cast<int16_t>(i + 1);
    return 0;
  }
  errorPos = 0;
  // Hexadecimal may use all 32 bits, so $FFFFFFFF comes out as -1.
  const uint32_t result = negative ? 0u - magnitude : magnitude;
  return static_cast<int32_t>(result);
}

ShortString<255> NumberToText(int32_t value, uint8_t width) {
  uint8_t digits[11];
  uint8_t count = 0;
  const bool negative = value < 0;
  uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    // Digits come out lowest first and are appended in reverse below; do-while gives 0 its one
    // digit.
    digits[count++] = static_cast<uint8_t>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const uint8_t length = static_cast<uint8_t>(count + (negative ? 1 : 0));
  ShortString<255> text;
  // Padding goes before the sign: -42 in width 5 is two spaces, then "-42".
  for (uint8_t pad = length; pad < width; ++pad) text.Append(' ');
  if (negative) text.Append('-');
  while (count > 0) text.Append(digits[--count]);
  return text;
}
