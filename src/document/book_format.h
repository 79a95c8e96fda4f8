// A book: a text too long for one block, carried as parts that are each an
// ordinary block's text. The program file holds the first part in its own
// block, as a one-block document would, and after its end the book: every
// part, then the table that joins them, then a trailer that finds the
// table. Viewers and builders both read the book by these offsets, which
// are therefore a file format; every number is little-endian.
#pragma once

#include <stdint.h>

#include "document/format.h"

// The file's last bytes.
struct BookTrailer {
  uint8_t Magic[8];
  uint8_t TableOffset[4];  // from the start of the file
};
constexpr uint8_t BookMagic[8] = {'S', 'D', 'B', 'O', 'O', 'K', 1, 0x1A};

// The table: this head, PartCount part entries, TargetCount targets, then
// the book's own title line (flag, title, CR) as the author wrote it.
struct BookHead {
  uint8_t PartCount[2];
  uint8_t TargetCount[2];
  uint8_t TitleLength[2];
};

struct BookPartEntry {
  uint8_t Offset[4];  // the part's text, from the start of the file
  uint8_t Length[2];  // bytes of text, at most TextCapacity
  // The part's body lines: LeadLines made by the builder, then AuthorLines
  // of the author's text from the whole text's body line FirstLine on.
  uint8_t LeadLines[2];
  uint8_t AuthorLines[2];
  uint8_t FirstLine[4];
};

// A link to another part: its target number is FirstBookTarget plus the
// entry's index. No line of a block can have such a number, so a viewer
// that knows one block refuses it as a line past the end.
struct BookTarget {
  uint8_t Part[2];  // 1 for the first part
  uint8_t Line[2];  // a body line of that part
};
constexpr uint32_t FirstBookTarget = MaxBodyLineEnds + 3;
static_assert(FirstBookTarget > LineTableSize);

static_assert(sizeof(BookTrailer) == 12 && sizeof(BookHead) == 6 && sizeof(BookPartEntry) == 14 &&
              sizeof(BookTarget) == 4);

constexpr uint16_t ReadLe16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
constexpr uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
constexpr void WriteLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
constexpr void WriteLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The most parts a book has: the first part's contents names each of them.
constexpr uint16_t MaxBookParts = 150;
