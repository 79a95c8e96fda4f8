#include "document/document_block.h"

#include "document/stored_values.h"

DocumentBlock DeliveredBlock() {
  DocumentBlock block{};
  block.SpareSet = StoredSpareSet;
  block.EpsonCodes = 1;
  block.StyleToFile = 1;
  block.StyleCodes = StoredStyleCodes;
  block.Digits = StoredDigits;
  for (uint8_t i = 0; i < 12; ++i) block.FieldChars[i] = FieldCharSet.Bits[4 + i];
  SetDocLength(block, 1);
  block.DocMarker[0] = 5;
  for (uint8_t i = 1; i < 6; ++i) block.DocMarker[i] = 'Z';
  for (uint16_t i = 0; i < TextCapacity; ++i) block.Text[i] = ' ';
  block.BlockStatusAttr = StoredStatusAttr;
  block.BlockNormalAttr = StoredNormalAttr;
  block.BlockHighlightAttr = StoredHighlightAttr;
  return block;
}
