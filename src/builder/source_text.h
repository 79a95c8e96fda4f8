// An author's source as characters: UTF-8 decoded, line ends (LF, CR LF or
// a lone CR) turned into '\n', each character with the place it came from.
#pragma once

#include <stdint.h>

#include <string_view>
#include <vector>

#include "builder/diagnostic.h"

struct SourceChar {
  uint32_t CodePoint;
  SourcePos Pos;
};

// Bytes that are not UTF-8 are reported and left out; a leading byte order
// mark is dropped.
std::vector<SourceChar> DecodeSource(std::string_view bytes, Diagnostics& diagnostics);

void AppendUtf8(std::string& out, uint32_t codePoint);
