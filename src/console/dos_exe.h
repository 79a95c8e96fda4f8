// The header of a DOS .EXE, as a book's DOS program starts with it. DOS
// loads the image after the header, as long as the page counts say, at the
// segment past the program segment prefix, and leaves whatever follows the
// image in the file unread. Every word is little-endian.
#pragma once

#include <stdint.h>

struct DosExeHeader {
  uint8_t Signature[2];
  uint8_t LastPageBytes[2];  // of the header and image together; 0: a whole page
  uint8_t Pages[2];          // of ExePageBytes, the last one counted
  uint8_t Relocations[2];
  uint8_t HeaderParagraphs[2];
  // Memory past the image: what the program cannot start without, and
  // what it would take (0xFFFF: all there is, as a .COM gets).
  uint8_t MinExtraParagraphs[2];
  uint8_t MaxExtraParagraphs[2];
  uint8_t StackSegment[2];  // from the load segment
  uint8_t StackPointer[2];
  uint8_t Checksum[2];
  uint8_t EntryOffset[2];
  uint8_t CodeSegment[2];  // from the load segment
  uint8_t RelocationTable[2];
  uint8_t Overlay[2];
};
static_assert(sizeof(DosExeHeader) == 28);

constexpr uint8_t ExeSignature[2] = {'M', 'Z'};
constexpr uint16_t ExePageBytes = 512;
constexpr uint16_t ParagraphBytes = 16;
constexpr uint16_t AllMemory = 0xFFFF;
