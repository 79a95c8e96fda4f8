#include "host/terminal_style.h"

#include "console/pc_palette.h"

namespace {

// The PC counts blue, green, red; the terminal red, green, blue.
constexpr int AnsiOfDarkColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t BlinkBit = 0x80;
constexpr uint8_t BrightBit = 0x08;
// The levels of the xterm palette's 6 x 6 x 6 cube and its 24 greys.
constexpr int CubeLevels[6] = {0, 95, 135, 175, 215, 255};
constexpr int FirstCubeEntry = 16;
constexpr int FirstGreyEntry = 232;

int Channel(uint32_t rgb, int shift) {
  return static_cast<int>((rgb >> shift) & 0xFF);
}

int NearestLevel(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if ((value - CubeLevels[i]) * (value - CubeLevels[i]) <
        (value - CubeLevels[best]) * (value - CubeLevels[best]))
      best = i;
  return best;
}

int DistanceSquared(uint32_t a, int r, int g, int b) {
  const int dr = Channel(a, 16) - r, dg = Channel(a, 8) - g, db = Channel(a, 0) - b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

ColourDepth DepthOf(int colours, bool direct) {
  if (colours < 8) return ColourDepth::None;
  if (direct) return ColourDepth::Direct;
  if (colours >= 256) return ColourDepth::Palette256;
  return colours >= 16 ? ColourDepth::Sixteen : ColourDepth::Eight;
}

int NearestPaletteEntry(uint32_t rgb) {
  const int r = NearestLevel(Channel(rgb, 16)), g = NearestLevel(Channel(rgb, 8)),
            b = NearestLevel(Channel(rgb, 0));
  int best = FirstCubeEntry + 36 * r + 6 * g + b;
  int bestDistance = DistanceSquared(rgb, CubeLevels[r], CubeLevels[g], CubeLevels[b]);
  for (int i = 0; i < 24; ++i) {
    const int level = 8 + 10 * i;
    const int distance = DistanceSquared(rgb, level, level, level);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = FirstGreyEntry + i;
    }
  }
  return best;
}

int32_t TerminalColourOf(int pcColour, ColourDepth depth) {
  const int dark = AnsiOfDarkColour[pcColour & 7];
  const bool bright = (pcColour & BrightBit) != 0;
  switch (depth) {
    case ColourDepth::Direct:
      return DirectColour | static_cast<int32_t>(PcPalette[pcColour & 15]);
    case ColourDepth::Palette256:
      return NearestPaletteEntry(PcPalette[pcColour & 15]);
    case ColourDepth::Sixteen:
      return bright ? dark + 8 : dark;
    case ColourDepth::Eight:
    case ColourDepth::None:
      break;
  }
  return dark;
}

CellStyle ColourStyleOf(uint8_t attr, bool blinkEnabled, ColourDepth depth) {
  const int foreground = attr & 0x0F;
  int background = (attr >> 4) & 0x07;
  if ((attr & BlinkBit) != 0 && !blinkEnabled) background |= BrightBit;
  CellStyle style;
  style.Foreground = TerminalColourOf(foreground, depth);
  style.Background = TerminalColourOf(background, depth);
  // With eight colours a bright foreground is the terminal's bold, and a
  // bright background shows as its dark form.
  style.Bold = depth == ColourDepth::Eight && (foreground & BrightBit) != 0;
  // Two PC colours that differ only in brightness would be one colour here
  // (black on dark grey: an unreadable status row); the bright one gives way
  // to white, or to black where the other is white.
  if (depth == ColourDepth::Eight && foreground != background &&
      (foreground & 7) == (background & 7)) {
    const int contrast = TerminalColourOf((foreground & 7) == 7 ? 0 : 7, depth);
    if ((background & BrightBit) != 0) {
      style.Background = contrast;
    } else {
      style.Foreground = contrast;
      style.Bold = false;
    }
  }
  style.Blink = (attr & BlinkBit) != 0 && blinkEnabled;
  return style;
}

CellStyle MonochromeStyleOf(uint8_t attr, bool blinkEnabled) {
  // A monochrome display knows only these patterns of the foreground and
  // background fields; the bright and blink bits go with any of them.
  const uint8_t pattern = attr & 0x77;
  CellStyle style;
  style.Hidden = pattern == 0x00;
  style.Reverse = pattern == 0x70;
  style.Underline = pattern == 0x01;
  style.Bold = !style.Hidden && (attr & BrightBit) != 0;
  style.Blink = !style.Hidden && (attr & BlinkBit) != 0 && blinkEnabled;
  return style;
}
