// How a fuzz input for the viewer is laid out, so that a seed can be
// written as readily as an input is read:
//   byte 0     setup: bits 0-1 the display (0 monochrome, 1 CGA, else
//              EGA/VGA); bit 2 keys typed ahead, so that they also arrive
//              while the program works; bits 3-7 a colour parameter, 31
//              meaning none
//   byte 1     a device fault: bits 5-7 the kind (1 disk full, 2 I/O
//              error, 3 printer command quitting, 4 printer unplugged,
//              else none), bits 0-4 the call that fails, on the disk and
//              on the printer alike
//   byte 2     the number of keys, N
//   2N bytes   the keys, BIOS key words, low byte first
//   the rest   the block from its first byte; what is missing is as
//              delivered (the text area all spaces)
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "document/document_block.h"
#include "pc/machine.h"
#include "support/memory_devices.h"

constexpr uint8_t NoColourParam = 31;

struct ViewerInput {
  DisplayKind Display = DisplayKind::EgaVga;
  bool TypeAhead = false;
  uint8_t ColourParam = NoColourParam;
  FaultPlan Faults;
  std::vector<uint16_t> Keys;
  DocumentBlock Block;
};

ViewerInput DecodeViewerInput(const uint8_t* data, size_t size);
// The block is written up to the end of its document, the rest left to
// the delivered values.
std::string EncodeViewerInput(const ViewerInput& input);
