// A cell as the user sees it in an emulated terminal, and as it should
// look for a PC cell: the glyph and the colours the terminal was told,
// DefaultColour for the terminal's own.
#pragma once

#include <vterm.h>

#include <sstream>
#include <string>
#include <utility>

#include "document/code_page.h"
#include "host/terminal_style.h"

struct Look {
  uint32_t Glyph;
  CellStyle Style;
  // Of a blank only its background shows, unless it is reversed or
  // underlined.
  bool operator==(const Look& other) const {
    if (Glyph == ' ' && other.Glyph == ' ')
      return Style.Background == other.Style.Background && Style.Reverse == other.Style.Reverse &&
             Style.Underline == other.Style.Underline;
    return Glyph == other.Glyph && Style == other.Style;
  }
};

inline std::string Describe(const Look& look) {
  std::ostringstream text;
  const CellStyle& s = look.Style;
  text << "U+" << std::hex << look.Glyph << std::dec << " fg " << s.Foreground << " bg "
       << s.Background << (s.Bold ? " bold" : "") << (s.Blink ? " blink" : "")
       << (s.Reverse ? " reverse" : "") << (s.Underline ? " underline" : "");
  return text.str();
}

// The colour rules themselves are tested on their own.
inline Look ExpectedLook(uint8_t ch, uint8_t attr, bool monochrome, bool blinkEnabled,
                         ColourDepth depth) {
  const CellStyle style =
      monochrome ? MonochromeStyleOf(attr, blinkEnabled) : ColourStyleOf(attr, blinkEnabled, depth);
  if (style.Hidden) return Look{' ', CellStyle{}};
  return Look{GlyphOfByte[ch], style};
}

inline int32_t ColourNumber(const VTermColor& colour, bool isDefault) {
  if (isDefault) return DefaultColour;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return DirectColour | (colour.rgb.red << 16) | (colour.rgb.green << 8) | colour.rgb.blue;
}

inline Look ShownLook(const VTermScreenCell& cell) {
  CellStyle style;
  style.Foreground = ColourNumber(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
  style.Background = ColourNumber(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
  style.Bold = cell.attrs.bold != 0;
  style.Blink = cell.attrs.blink != 0;
  style.Reverse = cell.attrs.reverse != 0;
  style.Underline = cell.attrs.underline != 0;
  // Reverse video with two colours of its own shows them the other way
  // round.
  if (style.Reverse && style.Foreground != DefaultColour && style.Background != DefaultColour) {
    std::swap(style.Foreground, style.Background);
    style.Reverse = false;
  }
  return Look{cell.chars[0] == 0 ? uint32_t{' '} : cell.chars[0], style};
}
