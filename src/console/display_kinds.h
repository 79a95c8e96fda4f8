// The kinds of display a PC may have, as the viewer's DisplayType numbers
// them and the blink switch tells them apart, with the video modes, buffer
// segments and mode-control values that go with them.
#pragma once

#include <stdint.h>

constexpr uint8_t MonochromeDisplay = 1;
// Colour without EGA or VGA: the CGA, whose stores wait for the retrace.
constexpr uint8_t CgaDisplay = 2;
constexpr uint8_t EgaVgaDisplay = 3;

// BIOS text modes: the monochrome adapter's only one, and 80 x 25 colour.
constexpr uint8_t MonochromeTextMode = 7;
constexpr uint8_t ColourTextMode = 3;
// Where each adapter keeps its text buffer.
constexpr uint16_t MonochromeSegment = 0xB000;
constexpr uint16_t ColourSegment = 0xB800;

// What the CGA's mode-control port takes for 80 x 25 text with the video
// on; with the blink bit set, attribute bit 7 blinks instead of
// brightening the background.
constexpr uint8_t CgaModeBlinkBit = 0x20;
constexpr uint8_t CgaText80Mode = 0x09;
constexpr uint8_t CgaText80BlinkMode = CgaText80Mode | CgaModeBlinkBit;
