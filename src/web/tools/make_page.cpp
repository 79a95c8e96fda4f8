// Assembles the viewer's web page from its parts: the page's template, style and packed scripts
// (pack_scripts.js), the compiled program (gzip), the console font's glyphs (gzip) and its notice,
// the PC's facts (pc_facts) and its palette for the style, and an empty document block (gzip).
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "builder/gzip_bytes.h"
#include "builder/web_page.h"
#include "code_page_font.h"
#include "console/pc_palette.h"
#include "document/code_page.h"
#include "document/document_block.h"
#include "document/stored_values.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Base64Of(const std::string& bytes) {
  return Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Gzip's packing of Size bytes at Bytes, for the page to unpack.
std::string PackedBase64(const uint8_t* bytes, size_t size) {
  const std::vector<uint8_t> packed = GzipOf(std::vector<uint8_t>(bytes, bytes + size));
  return Base64Encode(packed.data(), packed.size());
}

// The notices stand in an HTML comment, which they must not end or open.
std::string CommentText(const std::string& text) {
  if (text.find("-->") != std::string::npos || text.find("<!--") != std::string::npos ||
      text.find("--!>") != std::string::npos)
    throw std::runtime_error("a notice would break out of its comment");
  return text;
}

std::string GlyphTable() {
  std::ostringstream out;
  for (int b = 0; b < 256; ++b) out << (b ? "," : "[") << GlyphOfByte[b];
  out << "]";
  return out.str();
}

// The PC's sixteen colours for the style, as --pc-0 .. --pc-15.
std::string PaletteStyle() {
  std::ostringstream out;
  out << ":root {";
  for (int i = 0; i < 16; ++i)
    out << " --pc-" << i << ": #" << std::hex << std::setw(6) << std::setfill('0') << PcPalette[i]
        << std::dec << ";";
  out << " }\n";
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
    std::cerr << "usage: make_page TEMPLATE STYLE SCRIPTS.gz PROGRAM.gz FONT LICENSE FONT_NOTICE "
                 "PC.json OUT\n";
    return 2;
  }
  try {
    std::string page = ReadFile(argv[1]);
    static constexpr DocumentBlock block = MakeDeliveredBlock();
    Fill(page, "STYLE", PaletteStyle() + ReadFile(argv[2]));
    Fill(page, "GLYPHS", GlyphTable());
    Fill(page, "PC", ReadFile(argv[8]));
    // Whoever passes the page on passes on the viewer and the font, and
    // both licences ask for their notices to go with every copy.
    Fill(page, "NOTICES",
         CommentText("The viewer in this page is selfdoc's, under this licence:\n\n" +
                     ReadFile(argv[6]) + "\n" + ReadFile(argv[7])));
    const std::string glyphBits = CodePageFont(argv[5]);
    Fill(page, "FONT",
         PackedBase64(reinterpret_cast<const uint8_t*>(glyphBits.data()), glyphBits.size()));
    Fill(page, "PROGRAM", Base64Of(ReadFile(argv[4])));
    Fill(page, "DOCUMENT", PackedBase64(reinterpret_cast<const uint8_t*>(&block), sizeof block));
    Fill(page, "SCRIPTS", Base64Of(ReadFile(argv[3])));
    std::ofstream out(argv[9], std::ios::binary);
    out << page;
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[9]);
  } catch (const std::exception& e) {
    std::cerr << "make_page: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
