// Assembles the viewer's web page from its parts: the page's template,
// style and scripts, the compiled program (gzip), the console font (PSF 1
// with a Unicode table), the PC's facts (pc_facts) and an empty document
// block.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "builder/web_page.h"
#include "document/code_page.h"
#include "document/document_block.h"
#include "document/stored_values.h"

namespace {

// A glyph is 8 pixels wide, one byte per row, so this is also its size in bytes.
constexpr int GlyphHeight = 16;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Base64Of(const std::string& bytes) {
  return Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The font's glyphs in code page order, found by their code points.
std::string CodePageFont(const std::string& psf) {
  // Reading through at() makes a font whose table is cut short throw, and main reports it, where
  // plain indexing would run past the end.
  const auto byte = [&psf](size_t i) { return static_cast<uint8_t>(psf.at(i)); };
  if (psf.size() < 4 || byte(0) != 0x36 || byte(1) != 0x04)
    throw std::runtime_error("the font is no PSF 1 font");
  const int glyphs = (byte(2) & 0x01) ? 512 : 256;
  if (!(byte(2) & 0x02) || byte(3) != GlyphHeight)
    throw std::runtime_error("the font needs 8x16 glyphs and a Unicode table");
  std::vector<int> glyphOf(0x110000, -1);
  // The Unicode table follows the 4-byte header and the glyphs: with 256 glyphs it starts at 4 +
  // 256 * 16 = 4100.
  size_t at = 4 + static_cast<size_t>(glyphs) * GlyphHeight;
  for (int glyph = 0; glyph < glyphs; ++glyph) {
    bool sequence = false;
    for (;;) {
      const uint16_t code = static_cast<uint16_t>(byte(at) | (byte(at + 1) << 8));
      at += 2;
      if (code == 0xFFFF) break;
      // FFFE opens the combining sequences of a glyph's entry. Their codes don't stand for the
      // glyph alone, so they are skipped, but must still be read to reach the FFFF that ends the
      // entry.
      if (code == 0xFFFE) sequence = true;
      // When several glyphs claim one code point, the first keeps it.
      if (!sequence && glyphOf[code] < 0) glyphOf[code] = glyph;
    }
  }
  std::string font;
  for (int b = 0; b < 256; ++b) {
    const int glyph = glyphOf[GlyphOfByte[b]];
    if (glyph < 0)
      throw std::runtime_error("the font lacks the glyph of byte " + std::to_string(b));
    // Byte 0 is drawn blank, yet its code point still needs a glyph in the font, or the check
    // above throws.
    font +=
        b == 0 ? std::string(GlyphHeight, '\0') : psf.substr(4 + glyph * GlyphHeight, GlyphHeight);
  }
  return font;
}

std::string GlyphTable() {
  std::ostringstream out;
  for (int b = 0; b < 256; ++b) out << (b ? "," : "[") << GlyphOfByte[b];
  out << "]";
  return out.str();
}

// Replaces the first occurrence only. A later call searches the whole page again, text already
// filled in included, so the order of the calls matters.
void Fill(std::string& page, const std::string& mark, const std::string& text) {
  const std::string placeholder = "@" + mark + "@";
  const size_t at = page.find(placeholder);
  if (at == std::string::npos) throw std::runtime_error("the template has no " + placeholder);
  page.replace(at, placeholder.size(), text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 10) {
    std::cerr
        << "usage: make_page TEMPLATE STYLE KEYS SCRIPT MODULE PROGRAM.gz FONT.psf PC.json OUT\n";
    return 2;
  }
  try {
    std::string page = ReadFile(argv[1]);
    static constexpr DocumentBlock block = MakeDeliveredBlock();
    Fill(page, "STYLE", ReadFile(argv[2]));
    Fill(page, "GLYPHS", GlyphTable());
    Fill(page, "PC", ReadFile(argv[8]));
    Fill(page, "FONT", Base64Of(CodePageFont(ReadFile(argv[7]))));
    Fill(page, "PROGRAM", Base64Of(ReadFile(argv[6])));
    // These are the struct's bytes as they lie in memory, so its layout here must match the one in
    // the compiled program, into whose block the page copies them.
    Fill(page, "DOCUMENT", Base64Encode(reinterpret_cast<const uint8_t*>(&block), sizeof block));
    // Scripts last: what they hold is never taken for a mark.
    Fill(page, "MODULE", ReadFile(argv[5]));
    Fill(page, "KEYS", ReadFile(argv[3]));
    Fill(page, "SCRIPT", ReadFile(argv[4]));
    std::ofstream out(argv[9], std::ios::binary);
    out << page;
    // Flushing brings out a failed write while it can still be reported; a file that could not be
    // opened is caught here too, since its stream has already failed.
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[9]);
  } catch (const std::exception& e) {
    std::cerr << "make_page: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
