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
  int TerminalColours;
  CellStyle Expected;
};

TEST(TerminalStyle, ColourAttributesAsAnsiColours) {
  const StyleCase cases[] = {
      {0x07, false, 256, Colours(7, 0)},              // light grey on black
      {0x70, false, 256, Colours(0, 7)},              // black on light grey
      {0x0E, false, 256, Colours(11, 0)},             // yellow is bright brown
      {0x1E, false, 256, Colours(11, 4)},             // yellow on blue
      {0x1A, false, 256, Colours(10, 4)},             // bright green on blue
      {0x4C, false, 16, Colours(9, 1)},               // bright red on red
      {0x35, false, 16, Colours(5, 6)},               // magenta on cyan
      {0x29, false, 16, Colours(12, 2)},              // bright blue on green
      {0x63, false, 16, Colours(6, 3)},               // cyan on brown
      {0xF0, false, 256, Colours(0, 15)},             // blink off: bright background
      {0xF0, true, 256, Colours(0, 7, false, true)},  // blink on: it blinks
      {0x8F, false, 16, Colours(15, 8)},              // dark grey background
      {0x0E, false, 8, Colours(3, 0, true)},          // eight colours: bright is bold
      {0xF0, false, 8, Colours(0, 7)},                // and a bright background is lost
      {0x08, false, 8, Colours(0, 0, true)},          // dark grey on black
  };
  for (const StyleCase& c : cases) {
    const CellStyle style = ColourStyleOf(c.Attr, c.BlinkEnabled, c.TerminalColours);
    EXPECT_EQ(style, c.Expected) << "attribute " << std::hex << int{c.Attr} << " blink "
                                 << c.BlinkEnabled << " colours " << std::dec << c.TerminalColours
                                 << ": got " << Describe(style) << ", expected "
                                 << Describe(c.Expected);
  }
}

CellStyle Mono(bool bold, bool blink, bool reverse, bool underline, bool hidden) {
  return CellStyle{-1, -1, bold, blink, reverse, underline, hidden};
}

TEST(TerminalStyle, MonochromeAttributesAsTerminalStyles) {
  const StyleCase cases[] = {
      {0x07, true, 0, Mono(false, false, false, false, false)},  // normal
      {0x0F, true, 0, Mono(true, false, false, false, false)},   // bright
      {0x70, true, 0, Mono(false, false, true, false, false)},   // reverse
      {0xF0, true, 0, Mono(false, true, true, false, false)},    // reverse blinking
      {0xF0, false, 0, Mono(false, false, true, false, false)},
      {0x01, true, 0, Mono(false, false, false, true, false)},  // underline
      {0x09, true, 0, Mono(true, false, false, true, false)},   // bright underline
      {0x87, true, 0, Mono(false, true, false, false, false)},  // blinking
      {0x00, true, 0, Mono(false, false, false, false, true)},  // nothing shows
      {0x88, true, 0, Mono(false, false, false, false, true)},
      {0x1E, true, 0, Mono(true, false, false, false, false)},  // other colours: normal
      {0x71, true, 0, Mono(false, false, false, false, false)},
  };
  for (const StyleCase& c : cases) {
    const CellStyle style = MonochromeStyleOf(c.Attr, c.BlinkEnabled);
    EXPECT_EQ(style, c.Expected) << "attribute " << std::hex << int{c.Attr} << " blink "
                                 << c.BlinkEnabled << ": got " << Describe(style) << ", expected "
                                 << Describe(c.Expected);
  }
}

}  // namespace
