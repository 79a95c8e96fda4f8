#include "host/terminal_style.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Describe(const CellStyle& s) {
  char text[96];
  snprintf(text, sizeof text, "fg %d bg %d%s%s%s%s%s", s.Foreground, s.Background,
           s.Bold ? " bold" : "", s.Blink ? " blink" : "", s.Reverse ? " reverse" : "",
           s.Underline ? " underline" : "", s.Hidden ? " hidden" : "");
  return text;
}

CellStyle Colours(int foreground, int background, bool bold = false, bool blink = false) {
  CellStyle style{};
  style.Foreground = foreground;
  style.Background = background;
  style.Bold = bold;
  style.Blink = blink;
  return style;
}

struct StyleCase {
  uint8_t Attr;
  bool BlinkEnabled;
  ColourDepth Depth;
  CellStyle Expected;
};

TEST(TerminalStyle, ColourAttributesAsAnsiColours) {
  const StyleCase cases[] = {
      {0x07, false, ColourDepth::Sixteen, Colours(7, 0)},   // light grey on black
      {0x70, false, ColourDepth::Sixteen, Colours(0, 7)},   // black on light grey
      {0x0E, false, ColourDepth::Sixteen, Colours(11, 0)},  // yellow is bright brown
      {0x1E, false, ColourDepth::Sixteen, Colours(11, 4)},  // yellow on blue
      {0x1A, false, ColourDepth::Sixteen, Colours(10, 4)},  // bright green on blue
      {0x4C, false, ColourDepth::Sixteen, Colours(9, 1)},   // bright red on red
      {0x35, false, ColourDepth::Sixteen, Colours(5, 6)},   // magenta on cyan
      {0x29, false, ColourDepth::Sixteen, Colours(12, 2)},  // bright blue on green
      {0x63, false, ColourDepth::Sixteen, Colours(6, 3)},   // cyan on brown
      {0xF0, false, ColourDepth::Sixteen, Colours(0, 15)},  // blink off: bright background
      {0xF0, true, ColourDepth::Sixteen, Colours(0, 7, false, true)},  // blink on: it blinks
      {0x8F, false, ColourDepth::Sixteen, Colours(15, 8)},             // dark grey background
      {0x0E, false, ColourDepth::Eight, Colours(3, 0, true)},  // eight colours: bright is bold
      {0xF0, false, ColourDepth::Eight, Colours(0, 7)},        // and a bright background is lost
      // Colours that differ only in brightness stay apart: the bright one
      // gives way to white, or to black beside white.
      {0x08, false, ColourDepth::Eight, Colours(7, 0)},        // dark grey on black
      {0x80, false, ColourDepth::Eight, Colours(0, 7)},        // black on dark grey
      {0x6E, false, ColourDepth::Eight, Colours(7, 3)},        // yellow on brown
      {0x7F, false, ColourDepth::Eight, Colours(0, 7)},        // white on light grey
      {0xF7, false, ColourDepth::Eight, Colours(7, 0)},        // light grey on white
      {0x88, false, ColourDepth::Eight, Colours(0, 0, true)},  // one colour on the PC too
  };
  for (const StyleCase& c : cases) {
    const CellStyle style = ColourStyleOf(c.Attr, c.BlinkEnabled, c.Depth);
    EXPECT_EQ(style, c.Expected) << "attribute " << std::hex << int{c.Attr} << " blink "
                                 << c.BlinkEnabled << " depth " << std::dec
                                 << static_cast<int>(c.Depth) << ": got " << Describe(style)
                                 << ", expected " << Describe(c.Expected);
  }
}

TEST(TerminalStyle, ColoursByDepth) {
  constexpr int32_t Rgb = DirectColour;
  const StyleCase cases[] = {
      // The PC's own colours where the terminal takes any: brown, not olive.
      {0x06, false, ColourDepth::Direct, Colours(Rgb | 0xAA5500, Rgb | 0x000000)},
      {0x1E, false, ColourDepth::Direct, Colours(Rgb | 0xFFFF55, Rgb | 0x0000AA)},
      {0xF8, false, ColourDepth::Direct, Colours(Rgb | 0x555555, Rgb | 0xFFFFFF)},
      // The palette's nearest: brown is 175,95,0; the greys from its grey ramp.
      {0x06, false, ColourDepth::Palette256, Colours(130, 16)},
      {0x1E, false, ColourDepth::Palette256, Colours(227, 19)},
      {0x78, false, ColourDepth::Palette256, Colours(240, 248)},
      {0x0F, false, ColourDepth::Palette256, Colours(231, 16)},
  };
  for (const StyleCase& c : cases) {
    const CellStyle style = ColourStyleOf(c.Attr, c.BlinkEnabled, c.Depth);
    EXPECT_EQ(style, c.Expected) << "attribute " << std::hex << int{c.Attr} << " depth " << std::dec
                                 << static_cast<int>(c.Depth) << ": got " << Describe(style)
                                 << ", expected " << Describe(c.Expected);
  }
}

TEST(TerminalStyle, DepthFromTheTerminal) {
  EXPECT_EQ(DepthOf(0, false), ColourDepth::None);
  EXPECT_EQ(DepthOf(0, true), ColourDepth::None);
  EXPECT_EQ(DepthOf(8, false), ColourDepth::Eight);
  EXPECT_EQ(DepthOf(16, false), ColourDepth::Sixteen);
  EXPECT_EQ(DepthOf(88, false), ColourDepth::Sixteen);
  EXPECT_EQ(DepthOf(256, false), ColourDepth::Palette256);
  EXPECT_EQ(DepthOf(256, true), ColourDepth::Direct);
}

CellStyle Mono(bool bold, bool blink, bool reverse, bool underline, bool hidden) {
  return CellStyle{-1, -1, bold, blink, reverse, underline, hidden};
}

TEST(TerminalStyle, MonochromeAttributesAsTerminalStyles) {
  const StyleCase cases[] = {
      {0x07, true, ColourDepth::None, Mono(false, false, false, false, false)},  // normal
      {0x0F, true, ColourDepth::None, Mono(true, false, false, false, false)},   // bright
      {0x70, true, ColourDepth::None, Mono(false, false, true, false, false)},   // reverse
      {0xF0, true, ColourDepth::None, Mono(false, true, true, false, false)},    // reverse blinking
      {0xF0, false, ColourDepth::None, Mono(false, false, true, false, false)},
      {0x01, true, ColourDepth::None, Mono(false, false, false, true, false)},  // underline
      {0x09, true, ColourDepth::None, Mono(true, false, false, true, false)},   // bright underline
      {0x87, true, ColourDepth::None, Mono(false, true, false, false, false)},  // blinking
      {0x00, true, ColourDepth::None, Mono(false, false, false, false, true)},  // nothing shows
      {0x88, true, ColourDepth::None, Mono(false, false, false, false, true)},
      {0x1E, true, ColourDepth::None,
       Mono(true, false, false, false, false)},  // other colours: normal
      {0x71, true, ColourDepth::None, Mono(false, false, false, false, false)},
  };
  for (const StyleCase& c : cases) {
    const CellStyle style = MonochromeStyleOf(c.Attr, c.BlinkEnabled);
    EXPECT_EQ(style, c.Expected) << "attribute " << std::hex << int{c.Attr} << " blink "
                                 << c.BlinkEnabled << ": got " << Describe(style) << ", expected "
                                 << Describe(c.Expected);
  }
}

}  // namespace
