// The one way into the display's text buffer. Every store, the screen
// writer's and the console's alike, goes through StoreCell, so that on a
// CGA none of them skips the wait for a retrace that keeps snow off the
// screen.
#pragma once

#include <stdint.h>

#include "console/display_kinds.h"
#include "console/platform.h"

// Where the text buffer is: the monochrome segment in mode 7, the colour
// one otherwise. The console
// finds it at its start-up, display detection confirms it; it does not
// change afterwards.
extern uint16_t VideoSegment;
// 1 on a colour adapter that is no EGA or VGA: every store waits for a
// retrace, with interrupts off from the first status read to the store.
extern uint8_t SnowCheck;

constexpr uint16_t SegmentForMode(uint8_t mode) {
  return mode == MonochromeTextMode ? MonochromeSegment : ColourSegment;
}

// Offsets are bytes from the start of the buffer; a cell is the character
// in the low byte and the attribute in the high byte.
uint16_t LoadCell(uint16_t offset);
void StoreCellInRetrace(uint16_t offset, uint16_t cell);

// Inline, since the screen writer makes one call for each character.
__attribute__((always_inline)) inline void StoreCell(uint16_t offset, uint16_t cell) {
  if (SnowCheck)
    StoreCellInRetrace(offset, cell);
  else
    PokeWord(VideoSegment, offset, cell);
}
