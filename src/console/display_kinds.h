// The kinds of display a PC may have, as the viewer's DisplayType numbers
// them and the blink switch tells them apart.
#pragma once

#include <stdint.h>

constexpr uint8_t MonochromeDisplay = 1;
// Colour without EGA or VGA: the CGA, whose stores wait for the retrace.
constexpr uint8_t CgaDisplay = 2;
constexpr uint8_t EgaVgaDisplay = 3;
