// Which code page 437 byte a source character stands for, and back. Some
// bytes carry meaning in the body of a document (style codes, the link
// marker, tab and line end), so the glyphs of those bytes cannot be written
// as characters there; in the title line only the tab and line end count.
#pragma once

#include <stdint.h>

#include <optional>
#include <set>
#include <string>

#include "builder/diagnostic.h"

// Code is a body's too, but a stand-in there changes what the code says.
enum class TextPlace { Title, Body, Code };

// Opens a row that goes on with a line too wide for the screen, and ends
// one cut off at its right edge: "»", byte AF.
constexpr uint32_t ContinuationMark = 0x00BB;

struct ByteOrProblem {
  int Byte = -1;  // -1 when Problem says why there is none
  std::string Problem;
  std::string Advice;    // how the markup would write it, when it can
  bool Missing = false;  // the code page has no glyph for it at all
};

ByteOrProblem ByteOfChar(uint32_t codePoint, TextPlace place);

// The character that writes the byte in a source, if one does.
std::optional<uint32_t> CharOfByte(uint8_t byte, TextPlace place);

// What a text writes for a character that has no byte of its own: plain
// ASCII, empty for one that is never seen (a soft hyphen, a zero-width
// space), nullptr when nothing stands in for it.
const char* StandInOf(uint32_t codePoint);

// "U+2665 (♥)"
std::string DescribeChar(uint32_t codePoint);

// Source characters as document bytes, the same in every mode: a character
// without a byte of its own is written with its stand-in, said once with a
// warning where it first stands. A character the code page lacks and that
// nothing stands in for (an emoji, a CJK ideograph) is written as "?", so
// that a text the author already has still packs; one whose glyph is a byte
// that means something else in a document stays an error.
class CharWriter {
 public:
  // Context opens every message ("--title: "); markup advice tells how the
  // markup writes a byte that cannot be a character.
  CharWriter(Diagnostics& messages, std::string context, bool markupAdvice)
      : messages_(messages), context_(std::move(context)), markupAdvice_(markupAdvice) {}

  // The bytes of the character; none after an error.
  std::string BytesOf(uint32_t codePoint, TextPlace place, SourcePos pos);

 private:
  Diagnostics& messages_;
  std::string context_;
  bool markupAdvice_;
  static constexpr uint32_t CodeBit = 0x80000000u;  // told in code, apart from the body
  std::set<uint32_t> told_;
};
