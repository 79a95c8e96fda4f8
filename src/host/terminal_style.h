// How a PC text attribute shows in a terminal: colours as the terminal can
// show them and the few styles that a monochrome display has. Pure, so it
// is tested without a terminal.
#pragma once

#include <stdint.h>

// How many colours the terminal shows: none, the 8 or 16 ANSI colours, the
// 256 of the xterm palette, or any colour by its red, green and blue.
enum class ColourDepth { None, Eight, Sixteen, Palette256, Direct };

// A colour as the terminal is told it: its own default, a palette index,
// or DirectColour plus 0xRRGGBB.
constexpr int32_t DefaultColour = -1;
constexpr int32_t DirectColour = 1 << 24;

struct CellStyle {
  int32_t Foreground = DefaultColour;
  int32_t Background = DefaultColour;
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
  bool Underline = false;
  bool Hidden = false;  // the character does not show at all
  bool operator==(const CellStyle&) const = default;
};

// The depth a terminal with Colours colours shows; Direct when the
// terminal says it takes any colour (COLORTERM truecolor or 24bit).
ColourDepth DepthOf(int colours, bool direct);
// The terminal's colour for PC colour 0..15 at Depth (not None).
int32_t TerminalColourOf(int pcColour, ColourDepth depth);
// The xterm palette's entry nearest to a colour, from its cube and grey
// ramp (16..255: the first sixteen follow the user's theme).
int NearestPaletteEntry(uint32_t rgb);

// Bit 7 blinks while BlinkEnabled, else it brightens the background.
CellStyle ColourStyleOf(uint8_t attr, bool blinkEnabled, ColourDepth depth);
CellStyle MonochromeStyleOf(uint8_t attr, bool blinkEnabled);
