#include "host/terminal_style.h"

namespace {

// The PC counts blue, green, red; the terminal red, green, blue.
constexpr int AnsiOfDarkColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t BlinkBit = 0x80;
constexpr uint8_t BrightBit = 0x08;

}  // namespace

int AnsiOfPcColour(int pcColour, int colours) {
  const int dark = AnsiOfDarkColour[pcColour & 7];
  return (pcColour & BrightBit) != 0 && colours >= 16 ? dark + 8 : dark;
}

CellStyle ColourStyleOf(uint8_t attr, bool blinkEnabled, int colours) {
  const int foreground = attr & 0x0F;
  int background = (attr >> 4) & 0x07;
  const bool blink = (attr & BlinkBit) != 0 && blinkEnabled;
  if ((attr & BlinkBit) != 0 && !blinkEnabled) background |= BrightBit;
  CellStyle style{};
  style.Foreground = AnsiOfPcColour(foreground, colours);
  style.Background = AnsiOfPcColour(background, colours);
  // Without bright colours, a bright foreground is the terminal's bold.
  style.Bold = colours < 16 && (foreground & BrightBit) != 0;
  style.Blink = blink;
  return style;
}

CellStyle MonochromeStyleOf(uint8_t attr, bool blinkEnabled) {
  // A monochrome display knows only these patterns of the foreground and
  // background fields; the bright and blink bits go with any of them.
  const uint8_t pattern = attr & 0x77;
  CellStyle style{};
  style.Foreground = -1;
  style.Background = -1;
  style.Hidden = pattern == 0x00;
  style.Reverse = pattern == 0x70;
  style.Underline = pattern == 0x01;
  style.Bold = !style.Hidden && (attr & BrightBit) != 0;
  style.Blink = !style.Hidden && (attr & BlinkBit) != 0 && blinkEnabled;
  return style;
}
