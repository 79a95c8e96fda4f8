// The code page's glyphs on a terminal that reads no UTF-8: its
// line-drawing set where it has the glyph, a readable ASCII stand-in for
// the rest. Pure tables, so they are tested without a terminal.
#pragma once

#include <stdint.h>

// The line-drawing set's character (as the VT100 names it: 'q' a horizontal
// line, 'a' a checkerboard, ...) that shows Byte; 0 when it has none.
char LineDrawingOf(uint8_t byte);
// A printable ASCII character that reads like Byte's glyph.
char StandInOf(uint8_t byte);
