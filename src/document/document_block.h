// The document travels inside the program in one fixed region of its
// initialised data. Its byte layout is a file format: builders find and fill
// it in a built program, so every offset below is fixed.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "document/format.h"

// A 32-byte character set: character c is bit (c mod 8) of byte (c div 8).
// The block keeps one of them cut to the bytes that can hold members.
struct CharSet {
  uint8_t Bits[32];
  constexpr bool Has(uint8_t ch) const { return (Bits[ch >> 3] >> (ch & 7)) & 1; }
};

struct DocumentBlock {
  CharSet SpareSet;
  uint8_t Spare1[2];
  uint8_t PrintAllowed;
  uint8_t FileAllowed;
  uint8_t OutputError;
  uint8_t EpsonCodes;
  uint8_t StyleToFile;
  uint8_t Spare2;
  uint8_t MenuCount;
  uint8_t ScreenOnly;
  CharSet StyleCodes;
  CharSet Digits;
  // Bytes FieldCharsFrom.. of the set form: characters 32..127.
  uint8_t FieldChars[12];
  uint8_t Spare3;
  uint8_t LeftMargin;
  // Little-endian: the number of document bytes plus one.
  uint8_t DocLength[2];
  uint8_t DocMarker[6];
  // Position p of the document is Text[p - 1].
  uint8_t Text[TextCapacity];
  uint8_t BlockStatusAttr;
  uint8_t BlockNormalAttr;
  uint8_t BlockHighlightAttr;
};

constexpr uint8_t FieldCharsFrom = 4;
constexpr uint8_t FirstFieldChar = FieldCharsFrom * 8;
constexpr uint8_t LastFieldChar =
    static_cast<uint8_t>((FieldCharsFrom + sizeof DocumentBlock::FieldChars) * 8 - 1);

static_assert(sizeof(DocumentBlock) == 10131);
static_assert(offsetof(DocumentBlock, SpareSet) == 0);
static_assert(offsetof(DocumentBlock, Spare1) == 32);
static_assert(offsetof(DocumentBlock, PrintAllowed) == 34);
static_assert(offsetof(DocumentBlock, FileAllowed) == 35);
static_assert(offsetof(DocumentBlock, OutputError) == 36);
static_assert(offsetof(DocumentBlock, EpsonCodes) == 37);
static_assert(offsetof(DocumentBlock, StyleToFile) == 38);
static_assert(offsetof(DocumentBlock, Spare2) == 39);
static_assert(offsetof(DocumentBlock, MenuCount) == 40);
static_assert(offsetof(DocumentBlock, ScreenOnly) == 41);
static_assert(offsetof(DocumentBlock, StyleCodes) == 42);
static_assert(offsetof(DocumentBlock, Digits) == 74);
static_assert(offsetof(DocumentBlock, FieldChars) == 106);
static_assert(offsetof(DocumentBlock, Spare3) == 118);
static_assert(offsetof(DocumentBlock, LeftMargin) == 119);
static_assert(offsetof(DocumentBlock, DocLength) == 120);
static_assert(offsetof(DocumentBlock, DocMarker) == 122);
static_assert(offsetof(DocumentBlock, Text) == 128);
static_assert(offsetof(DocumentBlock, BlockStatusAttr) == 10128);
static_assert(offsetof(DocumentBlock, BlockNormalAttr) == 10129);
static_assert(offsetof(DocumentBlock, BlockHighlightAttr) == 10130);

constexpr uint16_t DocLengthOf(const DocumentBlock& block) {
  return static_cast<uint16_t>(block.DocLength[0] | (block.DocLength[1] << 8));
}
constexpr void SetDocLength(DocumentBlock& block, uint16_t length) {
  block.DocLength[0] = static_cast<uint8_t>(length & 0xFF);
  block.DocLength[1] = static_cast<uint8_t>(length >> 8);
}

// The block this program carries; the build fills its text.
extern DocumentBlock EmbeddedDocument;
