/*
 * Builds the page's font as one string of 256 x 16 bytes, a bit for each dot. CodePageFont opens
 * the font through FreeType, settles its size and character map, then takes bytes 1 to 255 in
 * turn: code point, glyph index, one-bit rendering, and DrawGlyph to place the dots in that byte's
 * cell. Every failure throws, so a caller gets a whole font or none.
 */
#include "code_page_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "document/code_page.h"

namespace {

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

std::string CodePoint(uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

// Copies one glyph's bitmap into its cell, the baseline ascent dots below
// the cell's top.
void DrawGlyph(const FT_GlyphSlot slot, int ascent, int byte, char* cell) {
  const FT_Bitmap& bitmap = slot->bitmap;
  const std::string which = "the glyph of byte " + std::to_string(byte);
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
    throw std::runtime_error(which + " is no bitmap of dots");
  // FreeType gives the advance in 64ths of a dot: 512 >> 6 is 8.
  if ((slot->advance.x >> 6) != GlyphWidth)
    throw std::runtime_error(which + " is not " + std::to_string(GlyphWidth) + " dots wide");
  // bitmap_top counts up from the baseline, cell rows count down from the top: with ascent 12 and
  // bitmap_top 10 the bitmap starts in row 2.
  const int top = ascent - slot->bitmap_top;
  const int left = slot->bitmap_left;
  if (top < 0 || left < 0 || top + static_cast<int>(bitmap.rows) > GlyphHeight ||
      left + static_cast<int>(bitmap.width) > GlyphWidth)
    throw std::runtime_error(which + " reaches out of its cell");
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    // Rows lie pitch bytes apart, which may be more than the width needs.
    const unsigned char* dots = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
    for (unsigned column = 0; column < bitmap.width; ++column)
      if (dots[column / 8] & (0x80 >> (column % 8)))
        cell[top + row] = static_cast<char>(cell[top + row] | (0x80 >> (left + column)));
  }
}

}  // namespace

std::string CodePageFont(const std::string& fontPath) {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary)) throw std::runtime_error("FreeType does not start");
  const std::unique_ptr<FT_LibraryRec_, LibraryCloser> library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(rawLibrary, fontPath.c_str(), 0, &rawFace))
    throw std::runtime_error("cannot read the font " + fontPath);
  // Declared after the library, so closed before it: FT_Done_FreeType would free the face too, and
  // closing it afterwards would free it twice.
  const std::unique_ptr<FT_FaceRec_, FaceCloser> face(rawFace);
  // Only the font's first size is tried.
  if (face->num_fixed_sizes < 1 || FT_Select_Size(rawFace, 0) ||
      face->size->metrics.height >> 6 != GlyphHeight ||
      face->available_sizes[0].width != GlyphWidth)
    throw std::runtime_error(fontPath + " is no bitmap font of " + std::to_string(GlyphWidth) +
                             " x " + std::to_string(GlyphHeight) + " cells");
  if (FT_Select_Charmap(rawFace, FT_ENCODING_UNICODE))
    throw std::runtime_error(fontPath + " has no Unicode map");
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  // Zeros matter: DrawGlyph only sets dots, and byte 0 is never drawn.
  std::string font(256 * GlyphHeight, '\0');
  for (int b = 1; b < 256; ++b) {
    const FT_UInt glyph = FT_Get_Char_Index(rawFace, GlyphOfByte[b]);
    if (glyph == 0)
      throw std::runtime_error("the font lacks the glyph of byte " + std::to_string(b) + " (" +
                               CodePoint(GlyphOfByte[b]) + ")");
    if (FT_Load_Glyph(rawFace, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO))
      throw std::runtime_error("cannot draw the glyph of byte " + std::to_string(b));
    // Byte 65, for one, starts at 65 * 16 = 1040.
    DrawGlyph(face->glyph, ascent, b, &font[static_cast<size_t>(b) * GlyphHeight]);
  }
  return font;
}
