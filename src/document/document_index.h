// The index of a document's text: where the body begins, where every line
// starts, how many lines there are and where the menu links stand. The
// viewer builds it once at start; the builder asks it what the viewer will
// see.
#pragma once

#include <stdint.h>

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
