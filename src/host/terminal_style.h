// How a PC text attribute shows in a terminal: colours as the terminal's
// ANSI numbers and the few styles that a monochrome display has. Pure, so
// it is tested without a terminal.
#pragma once

#include <stdint.h>

struct CellStyle {
  int Foreground;  // ANSI colour number; -1 on a monochrome display
  int Background;
  bool Bold;
  bool Blink;
  bool Reverse;
  bool Underline;
  bool Hidden;  // the character does not show at all
  bool operator==(const CellStyle&) const = default;
};

// The terminal's number of a PC colour 0..15, for a terminal with Colours
// colours: with fewer than 16 the bright ones fall back on the dark ones.
int AnsiOfPcColour(int pcColour, int colours);

// Bit 7 blinks while BlinkEnabled, else it brightens the background.
CellStyle ColourStyleOf(uint8_t attr, bool blinkEnabled, int colours);
CellStyle MonochromeStyleOf(uint8_t attr, bool blinkEnabled);
