// The only code that writes document and interface text into the display's
// text buffer, and the display detection that decides where that buffer is
// and whether every store must wait for a retrace.
#pragma once

#include <stdint.h>

#include "console/display_kinds.h"
#include "console/screen_geometry.h"
#include "console/short_string.h"
#include "console/video_cells.h"

// Runs once at start-up, after the console's start-up.
void DetectDisplay();
uint8_t GetVideoMode();
bool IsColourDisplay();
bool IsEgaVga();

constexpr uint8_t MakeAttr(uint8_t foreground, uint8_t background) {
  return static_cast<uint8_t>((background << 4) | foreground);
}

// Never moves the cursor, never looks at the console's window or
// CurrentAttr. Nothing is clipped: a long text runs on into the next row.
void WriteAt(uint8_t column, uint8_t row, uint8_t attr, TextRef text);

ShortString<255> Replicate(uint8_t ch, uint8_t count);

void BlinkOff(uint8_t displayType);
void BlinkOn(uint8_t displayType);
