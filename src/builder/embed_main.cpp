// Build-time tool: compiles the default document's source into the C++
// definition of the block the viewer carries.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "builder/markup.h"
#include "document/document_block.h"

namespace {

// The cast makes the stream print a number; a uint8_t would go out as a character. Each value is
// followed by a comma, the last too, which a C++ initializer list allows.
void WriteBytes(std::ostream& out, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    out << static_cast<int>(bytes[i]) << ',';
    if (i % 24 == 23) out << '\n';
  }
}

}  // namespace

// Returns 2 for wrong arguments or a file that cannot be read or written, and 1 when the document
// itself is at fault, so no output file is opened for a faulty document.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: selfdoc-embed SOURCE OUTPUT.cpp\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot read\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  const CompiledDocument doc = CompileSource(text.str());
  for (const auto& d : doc.Diagnostics)
    std::cerr << argv[1] << ':' << d.Line << ':' << d.Column << ": "
              << (d.IsError ? "error: " : "warning: ") << d.Message << '\n';
  if (doc.HasErrors()) return 1;
  // This has to come before the copy below, which has no bound of its own, and it keeps the length
  // within 16 bits.
  if (doc.Text.size() > TextCapacity) {
    std::cerr << argv[1] << ": the document has more than " << TextCapacity << " bytes\n";
    return 1;
  }

  // Fields not set below keep the values DeliveredBlock gives them and are written out with the
  // rest.
  DocumentBlock block = DeliveredBlock();
  for (size_t i = 0; i < doc.Text.size(); ++i) block.Text[i] = doc.Text[i];
  // The stored length is one more than the number of text bytes: 100 bytes are stored as 101.
  SetDocLength(block, static_cast<uint16_t>(doc.Text.size() + 1));
  block.LeftMargin = doc.LeftMargin;
  block.BlockStatusAttr = doc.StatusAttr;
  block.BlockNormalAttr = doc.NormalAttr;
  block.BlockHighlightAttr = doc.HighlightAttr;

  const DocumentBlock& b = block;
  std::ostringstream out;
  out << "// Generated from the default document's source at build time.\n"
         "#include \"document/document_block.h\"\n\n"
         "DocumentBlock EmbeddedDocument = {\n";
  // The initializer names no fields, so the calls below must follow the order in which
  // DocumentBlock declares its members. A call moved or left out would shift values into the wrong
  // fields.
  auto array = [&out](const uint8_t* bytes, size_t count) {
    out << '{';
    WriteBytes(out, bytes, count);
    out << "},\n";
  };
  auto byte = [&out](uint8_t value) { out << static_cast<int>(value) << ",\n"; };
  array(b.SpareSet.Bits, 32);
  array(b.Spare1, 2);
  for (uint8_t v : {b.PrintAllowed, b.FileAllowed, b.OutputError, b.EpsonCodes, b.StyleToFile,
                    b.Spare2, b.MenuCount, b.ScreenOnly})
    byte(v);
  array(b.StyleCodes.Bits, 32);
  array(b.Digits.Bits, 32);
  array(b.FieldChars, 12);
  byte(b.Spare3);
  byte(b.LeftMargin);
  array(b.DocLength, 2);
  array(b.DocMarker, 6);
  // The whole array is written, not just the bytes the document fills.
  array(b.Text, TextCapacity);
  byte(b.BlockStatusAttr);
  byte(b.BlockNormalAttr);
  byte(b.BlockHighlightAttr);
  out << "};\n";
  std::ofstream file(argv[2], std::ios::binary);
  file << out.str();
  return file ? 0 : 2;
}
