// The block's stored values, shared by the delivered block, the generated
// default document and the builders that look for the block in a program.
#pragma once

#include "document/colour_scheme_table.h"
#include "document/document_block.h"

constexpr CharSet SetOfRange(uint8_t first, uint8_t last) {
  CharSet set{};
  for (unsigned c = first; c <= last; ++c) set.Bits[c >> 3] |= static_cast<uint8_t>(1u << (c & 7));
  return set;
}

constexpr CharSet SetOf(bool (*member)(uint8_t)) {
  CharSet set{};
  for (unsigned c = 0; c < 256; ++c)
    if (member(static_cast<uint8_t>(c))) set.Bits[c >> 3] |= static_cast<uint8_t>(1u << (c & 7));
  return set;
}

constexpr CharSet StoredSpareSet = SetOfRange(64, 73);
constexpr CharSet StoredStyleCodes = SetOf(IsStyleCode);
constexpr CharSet StoredDigits = SetOf(IsTargetDigit);
constexpr CharSet FieldCharSet = SetOfRange(32, 125);

constexpr uint8_t StoredStatusAttr = 0x70;
constexpr uint8_t StoredNormalAttr = 0x07;
constexpr uint8_t StoredHighlightAttr = 0x0E;
static_assert(ColourSchemes[0].Normal == StoredNormalAttr &&
              ColourSchemes[0].Highlight == StoredHighlightAttr &&
              ColourSchemes[0].Status == StoredStatusAttr);

// The block as delivered: stored values everywhere, no document (DocLength 1)
// and the text area all spaces. Builders and tests start from it; constant,
// so that a program carries it as initialised data.
constexpr DocumentBlock MakeDeliveredBlock() {
  DocumentBlock block{};
  block.SpareSet = StoredSpareSet;
  block.EpsonCodes = 1;
  block.StyleToFile = 1;
  block.StyleCodes = StoredStyleCodes;
  block.Digits = StoredDigits;
  for (uint8_t i = 0; i < sizeof block.FieldChars; ++i)
    block.FieldChars[i] = FieldCharSet.Bits[FieldCharsFrom + i];
  SetDocLength(block, 1);
  block.DocMarker[0] = 5;
  for (uint8_t i = 1; i < 6; ++i) block.DocMarker[i] = 'Z';
  for (uint16_t i = 0; i < TextCapacity; ++i) block.Text[i] = ' ';
  block.BlockStatusAttr = StoredStatusAttr;
  block.BlockNormalAttr = StoredNormalAttr;
  block.BlockHighlightAttr = StoredHighlightAttr;
  return block;
}
