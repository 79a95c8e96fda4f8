#include "builder/char_bytes.h"

#include <cstdio>

#include "builder/source_text.h"
#include "document/code_page.h"
#include "document/format.h"

namespace {

struct Meaning {
  const char* What;
  const char* Markup;  // how the markup writes it, or nullptr
};

// The meaning of a byte where a glyph would be taken for it.
std::optional<Meaning> MeaningOf(uint8_t byte, TextPlace place) {
  switch (byte) {
    case CR:
      return Meaning{"the line end", nullptr};
    case TAB:
      return Meaning{"the tab, which shows as 8 blanks", nullptr};
    case LinkMarker:
      if (place == TextPlace::Title) return std::nullopt;
      return Meaning{"the link marker", "{link DIGIT TARGET}"};
    default:
      if (!IsStyleCode(byte) || place == TextPlace::Title) return std::nullopt;
      return Meaning{"a style code", "{u} {/u} {b} {/b} {i} {/i}"};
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
  if (cp == '\t') return {9, {}, {}};
  // Control characters stand for their own byte; there is no other way to
  // type them, and a plain text file may hold a form feed.
  const int byte = (cp < 0x20 || cp == 0x7F) ? static_cast<int>(cp) : ByteOfGlyph(cp);
  if (byte < 0) return {-1, DescribeChar(cp) + " has no code page 437 byte", {}};
  if (const auto meaning = MeaningOf(static_cast<uint8_t>(byte), place)) {
    constexpr char Hex[] = "0123456789ABCDEF";
    const char hex[] = {Hex[(byte >> 4) & 0xF], Hex[byte & 0xF], '\0'};
    return {-1, DescribeChar(cp) + " would be byte " + hex + ", " + meaning->What,
            meaning->Markup != nullptr ? std::string("write ") + meaning->Markup + " instead"
                                       : std::string()};
  }
  return {byte, {}, {}};
}

std::optional<uint32_t> CharOfByte(uint8_t byte, TextPlace place) {
  const uint32_t cp = byte == 9 ? 9u : GlyphOfByte[byte];
  if (ByteOfChar(cp, place).Byte != byte) return std::nullopt;
  return cp;
}
