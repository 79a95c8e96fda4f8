// The document format: which bytes of a document carry meaning and the
// limits a document keeps to. The viewer reads documents by these rules and
// the builder writes and checks them by the same ones.
#pragma once

#include <stdint.h>

#include "console/screen_geometry.h"

// The text area of the block, and DocLength's largest value (the number of
// document bytes plus one).
constexpr uint16_t TextCapacity = 10000;
constexpr uint16_t MaxDocLength = TextCapacity + 1;

// Bytes of the text that carry meaning. LF carries none.
constexpr uint8_t CR = 13;
constexpr uint8_t TAB = 9;
// Followed at once by the decimal digits of a body line number.
constexpr uint8_t LinkMarker = 0x0F;

constexpr bool IsTargetDigit(uint8_t ch) {
  return ch >= '0' && ch <= '9';
}

// A body line is written for the screen's columns less the left margin; a
// TAB takes 8 of them, from wherever it stands.
constexpr uint8_t TabColumns = 8;

// A first byte that makes the first line the title line, and what the
// reader may print to.
constexpr uint8_t NoPrintFlag = '#';
constexpr uint8_t PrinterFlag = 'p';
constexpr uint8_t FileFlag = 'f';

constexpr bool IsHeaderFlag(uint8_t ch) {
  return ch == NoPrintFlag || ch == PrinterFlag || ch == FileFlag;
}

// The style codes: on screen an "on" code switches to the highlight colour
// and an "off" code back; the printer gets the matching style.
enum class Style : uint8_t { Underline, Bold, Italic };

struct StyleCode {
  uint8_t Byte;
  Style Kind;
  bool On;
};

constexpr StyleCode StyleCodeTable[] = {
    {3, Style::Underline, true}, {4, Style::Underline, false}, {5, Style::Bold, false},
    {6, Style::Bold, true},      {16, Style::Italic, true},    {17, Style::Italic, false},
};

// Null for a byte that is no style code.
constexpr const StyleCode* StyleCodeOf(uint8_t byte) {
  for (const StyleCode& code : StyleCodeTable)
    if (code.Byte == byte) return &code;
  return nullptr;
}
constexpr bool IsStyleCode(uint8_t byte) {
  return StyleCodeOf(byte) != nullptr;
}
constexpr bool IsStyleOn(uint8_t byte) {
  const StyleCode* code = StyleCodeOf(byte);
  return code != nullptr && code->On;
}
constexpr uint8_t StyleByte(Style kind, bool on) {
  for (const StyleCode& code : StyleCodeTable)
    if (code.Kind == kind && code.On == on) return code.Byte;
  return 0;
}

// The line table's entries 1..7000, the last kept for the end entry after
// the last line: a body holds at most 6,998 line ends.
constexpr uint16_t LineTableSize = 7000;
constexpr uint16_t MaxBodyLineEnds = LineTableSize - 2;
// Stands after the end entry of a document that ends with a line end.
constexpr uint16_t EndSentinel = 0xFFF0;

// The first nine link markers in body lines 1..99 are the menu picks.
constexpr uint8_t MenuCapacity = 9;
constexpr uint16_t LastMenuLine = 99;
