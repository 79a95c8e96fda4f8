// The index of a document's text: where the body begins, where every line
// starts, how many lines there are and where the menu links stand. The
// viewer builds it once at start; the builder asks it what the viewer will
// see.
#pragma once

#include <stdint.h>

#include "document/document_block.h"
#include "document/format.h"

struct DocumentIndex {
  // 0 when the first byte is no header flag and there is no title line.
  uint8_t HeaderFlag;
  uint16_t BodyStart;
  uint16_t LastLine;
  uint8_t MenuCount;
};

// Indexes the document at positions 1..DocLast (position p is Text[p - 1]).
// LineStart[1..] gets the line starts, the end entry and EndSentinel, as far
// as the table holds them; MenuPos gets the menu markers after the first
// MenuCount ones already counted (the block's stored count).
DocumentIndex IndexDocument(const uint8_t* text, uint16_t docLast, uint8_t menuCount,
                            uint16_t (&lineStart)[LineTableSize + 1],
                            uint16_t (&menuPos)[MenuCapacity + 1]);

// A block indexed as the viewer reads it: the index of its text, the last
// document position, and what the reader may print to (a title line's flag
// decides; without one the stored permissions stand). The block stays as
// it is.
struct BlockIndex {
  DocumentIndex Index;
  uint16_t DocLast;
  bool PrintAllowed, FileAllowed;
};
BlockIndex IndexBlock(const DocumentBlock& block, uint16_t (&lineStart)[LineTableSize + 1],
                      uint16_t (&menuPos)[MenuCapacity + 1]);

// What the viewer will offer the reader of an indexed block: the print key
// (printing or a file allowed) and a menu (Alt-0 and the picks).
struct ReaderOffers {
  bool Print;
  bool Menu;
};
constexpr ReaderOffers OffersOf(const BlockIndex& indexed) {
  return {indexed.PrintAllowed || indexed.FileAllowed, indexed.Index.MenuCount > 0};
}
