// The page's glyphs as drawn from a bitmap font: every cell where it
// belongs, and a font that would leave a byte without its own glyph
// refused.
#include "code_page_font.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "document/code_page.h"
#include "support/byte_match.h"
#include "support/temp_dir.h"

namespace {

// Writes small BDF fonts as text, has CodePageFont read them from a temporary folder, and compares
// the string it returns: 256 cells in byte order, one byte per dot row. WholeCodePage makes a font
// that should be taken as it is, and a test then spoils or replaces single glyphs through GlyphFor
// before FontFile writes it out. The last test reads the font named by SELFDOC_PAGE_FONT instead.
struct BdfGlyph {
  uint32_t Code;
  int Width, Height, Left, Bottom;
  std::vector<uint8_t> Rows;
  int Advance = GlyphWidth;
};

struct BdfFont {
  int CellWidth = GlyphWidth, CellHeight = GlyphHeight, Ascent = 12;
  std::vector<BdfGlyph> Glyphs;
};

// The bounding box and FONT_DESCENT both come from CellHeight minus Ascent, so the default 16 and
// 12 put four rows below the baseline.
std::string BdfText(const BdfFont& font) {
  std::ostringstream out;
  const int descent = font.CellHeight - font.Ascent;
  out << "STARTFONT 2.1\nFONT -test-cells-medium-r-normal--" << font.CellHeight
      << "-160-75-75-c-80-iso10646-1\nSIZE " << font.CellHeight << " 75 75\nFONTBOUNDINGBOX "
      << font.CellWidth << ' ' << font.CellHeight << " 0 " << -descent
      << "\nSTARTPROPERTIES 5\nFONT_ASCENT " << font.Ascent << "\nFONT_DESCENT " << descent
      << "\nAVERAGE_WIDTH " << font.CellWidth * 10
      << "\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS "
      << font.Glyphs.size() << '\n';
  for (const BdfGlyph& glyph : font.Glyphs) {
    out << "STARTCHAR u" << glyph.Code << "\nENCODING " << glyph.Code << "\nSWIDTH 500 0\nDWIDTH "
        << glyph.Advance << " 0\nBBX " << glyph.Width << ' ' << glyph.Height << ' ' << glyph.Left
        << ' ' << glyph.Bottom << "\nBITMAP\n";
    // Each half is printed as one hex digit, which keeps leading zeros; std::dec must follow, or
    // the next glyph's numbers would come out in hex.
    for (uint8_t row : glyph.Rows) out << std::hex << (row >> 4) << (row & 15) << std::dec << '\n';
    out << "ENDCHAR\n";
  }
  out << "ENDFONT\n";
  return out.str();
}

// A whole cell for each code point of the code page, its rows numbered
// from the code point so that any cell out of place shows.
uint8_t RowOf(uint32_t code, int row) {
  // The cast wraps at 256: row 0 of code 65 is 456 - 256 = 200, and row 1 is 231.
  return static_cast<uint8_t>(code * 7 + row * 31 + 1);
}

BdfFont WholeCodePage(const BdfFont& cells = {}) {
  BdfFont font = cells;
  std::set<uint32_t> done;
  for (int b = 1; b < 256; ++b) {
    // A code point that several bytes share goes in once, so GlyphFor has a single glyph to
    // change.
    if (!done.insert(GlyphOfByte[b]).second) continue;
    // The box fills the cell: with 12 rows above the baseline out of 16, its bottom is at -4.
    BdfGlyph glyph{
        GlyphOfByte[b], cells.CellWidth, cells.CellHeight, 0, cells.Ascent - cells.CellHeight, {}};
    for (int row = 0; row < cells.CellHeight; ++row)
      glyph.Rows.push_back(RowOf(GlyphOfByte[b], row));
    font.Glyphs.push_back(glyph);
  }
  return font;
}

// The reference points into font.Glyphs, so it must not be kept while glyphs are added or removed.
BdfGlyph& GlyphFor(BdfFont& font, uint32_t code) {
  for (BdfGlyph& glyph : font.Glyphs)
    if (glyph.Code == code) return glyph;
  throw std::logic_error("no such glyph");
}

std::string FontFile(const TempDir& dir, const BdfFont& font) {
  const std::string path = dir.Path("cells.bdf");
  WriteFile(path, BdfText(font));
  return path;
}

std::string CellOf(const std::string& font, int byte) {
  return font.substr(static_cast<size_t>(byte) * GlyphHeight, GlyphHeight);
}

TEST(CodePageFont, EachGlyphLandsInItsByteCellOnTheBaseline) {
  BdfFont font = WholeCodePage();
  // Glyphs smaller than the cell: a full stop on the baseline, and a
  // descender that starts there.
  GlyphFor(font, '.') = {'.', 2, 2, 3, 0, {0xC0, 0xC0}};
  GlyphFor(font, 'g') = {'g', 4, 3, 1, -3, {0xF0, 0x90, 0xF0}};
  std::string expected(256 * GlyphHeight, '\0');
  for (int b = 1; b < 256; ++b)
    for (int row = 0; row < GlyphHeight; ++row)
      expected[b * GlyphHeight + row] = static_cast<char>(RowOf(GlyphOfByte[b], row));
  std::string stop(GlyphHeight, '\0'), g(GlyphHeight, '\0');
  // The top row is Ascent - Bottom - Height, 12 - 0 - 2 = 10, and Left moves the dots: 0xC0 >> 3
  // is 0x18.
  stop[10] = stop[11] = 0x18;
  // Here the top row is 12 + 3 - 3 = 12, and one dot to the right turns 0xF0 into 0x78 and 0x90
  // into 0x48.
  g[12] = g[14] = 0x78;
  g[13] = 0x48;
  expected.replace('.' * GlyphHeight, GlyphHeight, stop);
  expected.replace('g' * GlyphHeight, GlyphHeight, g);
  TempDir dir;
  EXPECT_TRUE(SameBytes(expected, CodePageFont(FontFile(dir, font))));
}

TEST(CodePageFont, RefusesAFontThatWouldLeaveAByteWithoutItsGlyph) {
  BdfFont lacking = WholeCodePage();
  std::erase_if(lacking.Glyphs, [](const BdfGlyph& glyph) { return glyph.Code == 0x2302; });
  BdfFont tooLow = WholeCodePage();
  // One row below the lowest the cell has, which is -4.
  GlyphFor(tooLow, 'A').Bottom = -5;
  BdfFont tooWide = WholeCodePage();
  GlyphFor(tooWide, 'A').Advance = 9;
  // Complete and consistent in itself, so that the cell size is the one thing to refuse.
  BdfFont fourteen;
  fourteen.CellHeight = 14;
  fourteen.Ascent = 11;
  const struct {
    const char* Font;
    BdfFont Cells;
    std::string Error;
  } cases[] = {
      {"without the house of byte 127", lacking, "the font lacks the glyph of byte 127 (U+2302)"},
      {"A below its cell", tooLow, "the glyph of byte 65 reaches out of its cell"},
      {"A nine dots wide", tooWide, "the glyph of byte 65 is not 8 dots wide"},
      {"8 x 14 cells", WholeCodePage(fourteen), "is no bitmap font of 8 x 16 cells"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Font);
    try {
      CodePageFont(FontFile(dir, c.Cells));
      ADD_FAILURE() << "taken";
    } catch (const std::runtime_error& e) {
      // The expected text may be part of a longer message.
      EXPECT_NE(std::string(e.what()).find(c.Error), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(CodePageFont(dir.Path("none.pcf.gz")), std::runtime_error);
}

// The font the page is built with: each byte the code page draws has its
// own glyph, none left blank or shared with another byte as a stand-in.
TEST(CodePageFont, ThePagesFontDrawsEveryByte) {
  const std::string font = CodePageFont(SELFDOC_PAGE_FONT);
  const std::string blank(GlyphHeight, '\0');
  std::set<std::string> seen;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE("byte " + std::to_string(b));
    const std::string cell = CellOf(font, b);
    // These cells must be blank, and they skip the set below, where the second blank would count
    // as a shared glyph.
    if (b == 0 || GlyphOfByte[b] == 0x20 || GlyphOfByte[b] == 0xA0) {
      EXPECT_EQ(cell, blank);
      continue;
    }
    EXPECT_NE(cell, blank);
    EXPECT_TRUE(seen.insert(cell).second) << "the same glyph as an earlier byte";
  }
}

}  // namespace
