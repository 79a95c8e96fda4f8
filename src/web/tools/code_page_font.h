// The page's glyphs: 256 cells of 8 x 16 dots, one byte a row (the left
// dot in the high bit), in code page order.
#pragma once

#include <string>

constexpr int GlyphWidth = 8;
constexpr int GlyphHeight = 16;

// Draws each code page byte's glyph from a bitmap font that FreeType reads
// (PCF, gzipped or not, BDF) by its Unicode code point. Byte 0 is blank. A
// font whose cells are not 8 x 16, or that lacks a glyph, is refused with a
// std::runtime_error naming what is wrong: a stand-in glyph would print as
// another character.
std::string CodePageFont(const std::string& fontPath);
