// Which code page 437 byte a source character stands for, and back. Some
// bytes carry meaning in the body of a document (style codes, the link
// marker, tab and line end), so the glyphs of those bytes cannot be written
// as characters there; in the title line only the tab and line end count.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>

enum class TextPlace { Title, Body };

struct ByteOrProblem {
  int Byte = -1;  // -1 when Problem says why there is none
  std::string Problem;
  std::string Advice;  // how the markup would write it, when it can
};

ByteOrProblem ByteOfChar(uint32_t codePoint, TextPlace place);

// The character that writes the byte in a source, if one does.
std::optional<uint32_t> CharOfByte(uint8_t byte, TextPlace place);

// "U+2665 (♥)"
std::string DescribeChar(uint32_t codePoint);
