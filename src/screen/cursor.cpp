/*
 * Reads keys, idling until one arrives, and sets the cursor's place and shape. StartCursor and
 * CursorOn choose scan lines by VideoSegment, which must be set before either runs.
 */
#include "screen/cursor.h"

#include "console/bios_services.h"
#include "console/console.h"
#include "console/platform.h"
#include "screen/screen_writer.h"

bool ExtendedKey = false;
uint8_t NormalCursorStart = 6;

void StartCursor() {
  NormalCursorStart = VideoSegment == MonochromeSegment ? 12 : 6;
}

uint8_t GetKey() {
  while (!KeyPressed()) Idle();
  const uint8_t code = ReadKey();
  if (code != 0) {
    ExtendedKey = false;
    return code;
  }
  // A first code of 0 announces a two-byte key; the second read fetches its other half.
  ExtendedKey = true;
  return ReadKey();
}

void SetCursorPos(uint8_t column, uint8_t row) {
  GotoXY(column, row);
}
uint8_t CursorColumn() {
  return WhereX();
}
uint8_t CursorRow() {
  return WhereY();
}

void SetCursorShape(uint8_t start, uint8_t end) {
  Registers regs;
  regs.SetAH(VideoSetCursorShape);
  // Start line in CH, end line in CL: 6 and 7 give 0x0607.
  regs.CX = static_cast<uint16_t>((start << 8) | end);
  Intr(VideoInterrupt, regs);
}

void CursorOn() {
  SetCursorShape(NormalCursorStart, VideoSegment == MonochromeSegment ? 13 : 7);
}
void CursorOff() {
  SetCursorShape(14, 0);
}
