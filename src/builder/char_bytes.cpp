#include "builder/char_bytes.h"

#include <cstdio>

#include "builder/source_text.h"
#include "document/code_page.h"

namespace {

// The meaning of a byte where a glyph would be taken for it, or nullptr.
const char* MeaningOf(uint8_t byte, TextPlace place) {
  switch (byte) {
    case 13:
      return "the line end; start a new line instead";
    case 9:
      return "the tab, which shows as 8 blanks; type a tab to mean that";
    case 3:
    case 4:
    case 5:
    case 6:
    case 16:
    case 17:
      return place == TextPlace::Body ? "a style code; write {u} {/u} {b} {/b} {i} {/i} instead"
                                      : nullptr;
    case 15:
      return place == TextPlace::Body ? "the link marker; write {link DIGIT TARGET} instead"
                                      : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

std::string DescribeChar(uint32_t cp) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
  std::string text = code;
  if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) {
    text += " (";
    AppendUtf8(text, cp);
    text += ')';
  }
  return text;
}

ByteOrProblem ByteOfChar(uint32_t cp, TextPlace place) {
  if (cp == '\t') return {9, {}};
  // Control characters stand for their own byte; there is no other way to
  // type them, and a plain text file may hold a form feed.
  const int byte = (cp < 0x20 || cp == 0x7F) ? static_cast<int>(cp) : ByteOfGlyph(cp);
  if (byte < 0) return {-1, DescribeChar(cp) + " has no code page 437 byte"};
  if (const char* meaning = MeaningOf(static_cast<uint8_t>(byte), place)) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", byte);
    return {-1, DescribeChar(cp) + " would be byte " + hex + ", " + meaning};
  }
  return {byte, {}};
}

std::optional<uint32_t> CharOfByte(uint8_t byte, TextPlace place) {
  const uint32_t cp = byte == 9 ? 9u : GlyphOfByte[byte];
  if (ByteOfChar(cp, place).Byte != byte) return std::nullopt;
  return cp;
}
