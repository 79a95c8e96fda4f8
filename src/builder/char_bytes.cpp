#include "builder/char_bytes.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "builder/source_text.h"
#include "document/code_page.h"
#include "document/format.h"

namespace {

// What a byte does in a document, worded to fit into ByteOfChar's message. MeaningOf gives none of
// these when the byte is a plain glyph in that place.
struct Meaning {
  const char* What;
  const char* Markup;  // how the markup writes it, or nullptr
};

// The meaning of a byte where a glyph would be taken for it.
constexpr std::optional<Meaning> MeaningOf(uint8_t byte, TextPlace place) {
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

// What stands in for the characters of real texts that the code page lacks:
// man pages, licences, READMEs, names. Ordered by code point.
struct StandIn {
  uint32_t CodePoint;
  const char* Text;
};
constexpr StandIn StandIns[] = {
    // Latin-1: signs, and letters written without their marks.
    {0x00A4, "*"},
    {0x00A6, "|"},
    {0x00A8, "\""},
    {0x00A9, "(C)"},
    {0x00AD, ""},
    {0x00AE, "(R)"},
    {0x00AF, "-"},
    {0x00B3, "3"},
    {0x00B4, "'"},
    {0x00B8, ","},
    {0x00B9, "1"},
    {0x00BE, "3/4"},
    {0x00C0, "A"},
    {0x00C1, "A"},
    {0x00C2, "A"},
    {0x00C3, "A"},
    {0x00C8, "E"},
    {0x00CA, "E"},
    {0x00CB, "E"},
    {0x00CC, "I"},
    {0x00CD, "I"},
    {0x00CE, "I"},
    {0x00CF, "I"},
    {0x00D0, "D"},
    {0x00D2, "O"},
    {0x00D3, "O"},
    {0x00D4, "O"},
    {0x00D5, "O"},
    {0x00D7, "x"},
    {0x00D8, "O"},
    {0x00D9, "U"},
    {0x00DA, "U"},
    {0x00DB, "U"},
    {0x00DD, "Y"},
    {0x00DE, "Th"},
    {0x00E3, "a"},
    {0x00F0, "d"},
    {0x00F5, "o"},
    {0x00F8, "o"},
    {0x00FD, "y"},
    {0x00FE, "th"},
    // Latin Extended-A, likewise.
    {0x0100, "A"},
    {0x0101, "a"},
    {0x0102, "A"},
    {0x0103, "a"},
    {0x0104, "A"},
    {0x0105, "a"},
    {0x0106, "C"},
    {0x0107, "c"},
    {0x0108, "C"},
    {0x0109, "c"},
    {0x010A, "C"},
    {0x010B, "c"},
    {0x010C, "C"},
    {0x010D, "c"},
    {0x010E, "D"},
    {0x010F, "d"},
    {0x0110, "D"},
    {0x0111, "d"},
    {0x0112, "E"},
    {0x0113, "e"},
    {0x0114, "E"},
    {0x0115, "e"},
    {0x0116, "E"},
    {0x0117, "e"},
    {0x0118, "E"},
    {0x0119, "e"},
    {0x011A, "E"},
    {0x011B, "e"},
    {0x011C, "G"},
    {0x011D, "g"},
    {0x011E, "G"},
    {0x011F, "g"},
    {0x0120, "G"},
    {0x0121, "g"},
    {0x0122, "G"},
    {0x0123, "g"},
    {0x0124, "H"},
    {0x0125, "h"},
    {0x0126, "H"},
    {0x0127, "h"},
    {0x0128, "I"},
    {0x0129, "i"},
    {0x012A, "I"},
    {0x012B, "i"},
    {0x012C, "I"},
    {0x012D, "i"},
    {0x012E, "I"},
    {0x012F, "i"},
    {0x0130, "I"},
    {0x0131, "i"},
    {0x0132, "IJ"},
    {0x0133, "ij"},
    {0x0134, "J"},
    {0x0135, "j"},
    {0x0136, "K"},
    {0x0137, "k"},
    {0x0138, "k"},
    {0x0139, "L"},
    {0x013A, "l"},
    {0x013B, "L"},
    {0x013C, "l"},
    {0x013D, "L"},
    {0x013E, "l"},
    {0x013F, "L"},
    {0x0140, "l"},
    {0x0141, "L"},
    {0x0142, "l"},
    {0x0143, "N"},
    {0x0144, "n"},
    {0x0145, "N"},
    {0x0146, "n"},
    {0x0147, "N"},
    {0x0148, "n"},
    {0x0149, "'n"},
    {0x014A, "N"},
    {0x014B, "n"},
    {0x014C, "O"},
    {0x014D, "o"},
    {0x014E, "O"},
    {0x014F, "o"},
    {0x0150, "O"},
    {0x0151, "o"},
    {0x0152, "OE"},
    {0x0153, "oe"},
    {0x0154, "R"},
    {0x0155, "r"},
    {0x0156, "R"},
    {0x0157, "r"},
    {0x0158, "R"},
    {0x0159, "r"},
    {0x015A, "S"},
    {0x015B, "s"},
    {0x015C, "S"},
    {0x015D, "s"},
    {0x015E, "S"},
    {0x015F, "s"},
    {0x0160, "S"},
    {0x0161, "s"},
    {0x0162, "T"},
    {0x0163, "t"},
    {0x0164, "T"},
    {0x0165, "t"},
    {0x0166, "T"},
    {0x0167, "t"},
    {0x0168, "U"},
    {0x0169, "u"},
    {0x016A, "U"},
    {0x016B, "u"},
    {0x016C, "U"},
    {0x016D, "u"},
    {0x016E, "U"},
    {0x016F, "u"},
    {0x0170, "U"},
    {0x0171, "u"},
    {0x0172, "U"},
    {0x0173, "u"},
    {0x0174, "W"},
    {0x0175, "w"},
    {0x0176, "Y"},
    {0x0177, "y"},
    {0x0178, "Y"},
    {0x0179, "Z"},
    {0x017A, "z"},
    {0x017B, "Z"},
    {0x017C, "z"},
    {0x017D, "Z"},
    {0x017E, "z"},
    {0x017F, "s"},
    // Modifier letters that stand for accents and apostrophes.
    {0x02BC, "'"},
    {0x02C6, "^"},
    {0x02C8, "'"},
    {0x02DC, "~"},
    // Spaces, invisible marks, hyphens, dashes, quotes and dots.
    {0x2000, " "},
    {0x2001, " "},
    {0x2002, " "},
    {0x2003, " "},
    {0x2004, " "},
    {0x2005, " "},
    {0x2006, " "},
    {0x2007, " "},
    {0x2008, " "},
    {0x2009, " "},
    {0x200A, " "},
    {0x200B, ""},
    {0x200C, ""},
    {0x200D, ""},
    {0x200E, ""},
    {0x200F, ""},
    {0x2010, "-"},
    {0x2011, "-"},
    {0x2012, "-"},
    {0x2013, "-"},
    {0x2014, "--"},
    {0x2015, "--"},
    {0x2016, "||"},
    {0x2017, "_"},
    {0x2018, "'"},
    {0x2019, "'"},
    {0x201A, ","},
    {0x201B, "'"},
    {0x201C, "\""},
    {0x201D, "\""},
    {0x201E, "\""},
    {0x201F, "\""},
    {0x2023, ">"},
    {0x2024, "."},
    {0x2025, ".."},
    {0x2026, "..."},
    {0x2027, "-"},
    {0x202F, " "},
    {0x2032, "'"},
    {0x2033, "\""},
    {0x2035, "`"},
    {0x2039, "<"},
    {0x203A, ">"},
    {0x2043, "-"},
    {0x2044, "/"},
    {0x205F, " "},
    {0x2060, ""},
    {0x20AC, "EUR"},
    {0x2116, "No."},
    {0x2122, "(TM)"},
    // Arrows beyond the four the page has, and signs of arithmetic.
    {0x21A6, "|->"},
    {0x21D0, "<="},
    {0x21D2, "=>"},
    {0x21D4, "<=>"},
    {0x2212, "-"},
    {0x2215, "/"},
    {0x2217, "*"},
    {0x2218, "o"},
    {0x2223, "|"},
    {0x2260, "!="},
    {0x22C5, "."},
    // Bullets; the page's circle is the tab's glyph, its pointers style codes.
    {0x25AA, "*"},
    {0x25BA, ">"},
    {0x25C4, "<"},
    {0x25CB, "o"},
    {0x25CF, "*"},
    {0x25E6, "o"},
    // Glyphs whose bytes are the link marker, style codes and the line end.
    {0x263C, "*"},
    {0x2660, "*"},
    {0x2663, "*"},
    {0x2665, "<3"},
    {0x2666, "*"},
    {0x266A, "#"},
    {0x27F5, "<--"},
    {0x27F6, "-->"},
    {0x27F7, "<-->"},
    // Ligatures, a byte order mark inside a text, and the sign of a lost character.
    {0xFB00, "ff"},
    {0xFB01, "fi"},
    {0xFB02, "fl"},
    {0xFB03, "ffi"},
    {0xFB04, "ffl"},
    {0xFEFF, ""},
    {0xFFFD, "?"},
};

// Each entry is reached: its character has no byte, or one that means
// something else in a body.
constexpr bool StandInsAreSound() {
  uint32_t last = 0;
  for (const StandIn& s : StandIns) {
    const int byte = ByteOfGlyph(s.CodePoint);
    const bool meaningful = byte >= 0 && MeaningOf(static_cast<uint8_t>(byte), TextPlace::Body);
    if (s.CodePoint <= last || (byte >= 0 && !meaningful)) return false;
    for (const char* c = s.Text; *c != 0; ++c)
      if (*c < 0x20 || *c > 0x7E) return false;
    last = s.CodePoint;
  }
  return true;
}
static_assert(StandInsAreSound());

}  // namespace

std::string DescribeChar(uint32_t cp) {
  // Room for "U+", the eight hex digits a 32-bit value can need, and the closing zero. Four digits
  // are the least, not the most: 0xE9 gives U+00E9 and 0x1F600 gives U+1F600.
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
  std::string text = code;
  // Blanks and marks that show nothing are named by their number alone.
  const bool unseen = cp < 0x21 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD ||
                      (cp >= 0x2000 && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202F) ||
                      (cp >= 0x205F && cp <= 0x206F) || cp == 0xFEFF;
  if (!unseen) {
    text += " (";
    AppendUtf8(text, cp);
    text += ')';
  }
  return text;
}

ByteOrProblem ByteOfChar(uint32_t cp, TextPlace place) {
  // A typed tab is accepted before MeaningOf can refuse byte 9. What is refused further down is
  // the circle glyph that shares this byte, in title and body alike.
  if (cp == '\t') return {9, {}, {}};
  // Control characters stand for their own byte; there is no other way to
  // type them, and a plain text file may hold a form feed.
  const int byte = (cp < 0x20 || cp == 0x7F) ? static_cast<int>(cp) : ByteOfGlyph(cp);
  if (byte < 0) return {-1, DescribeChar(cp) + " has no code page 437 byte", {}, true};
  // Control characters go through this test too, so a raw carriage return, or a raw style code in
  // the body, is refused just as its glyph is.
  if (const auto meaning = MeaningOf(static_cast<uint8_t>(byte), place)) {
    constexpr char Hex[] = "0123456789ABCDEF";
    // The two halves of the byte as digits: U+266A is byte 13, halves 0 and D, so the message says
    // "would be byte 0D, the line end".
    const char hex[] = {Hex[(byte >> 4) & 0xF], Hex[byte & 0xF], '\0'};
    return {-1, DescribeChar(cp) + " would be byte " + hex + ", " + meaning->What,
            meaning->Markup != nullptr ? std::string("write ") + meaning->Markup + " instead"
                                       : std::string()};
  }
  return {byte, {}, {}};
}

std::optional<uint32_t> CharOfByte(uint8_t byte, TextPlace place) {
  const uint32_t cp = byte == 9 ? 9u : GlyphOfByte[byte];
  // The glyph counts only if ByteOfChar leads back to the same byte. A style code in the body
  // comes back as -1 and gives nullopt, while in a title the same byte gives its glyph.
  if (ByteOfChar(cp, place).Byte != byte) return std::nullopt;
  return cp;
}

const char* StandInOf(uint32_t cp) {
  const StandIn* const end = std::end(StandIns);
  const StandIn* const s = std::lower_bound(
      std::begin(StandIns), end, cp, [](const StandIn& e, uint32_t c) { return e.CodePoint < c; });
  // lower_bound stops at the first entry not below cp, which may be the end or a larger code
  // point, so both are ruled out before the text is used.
  return s != end && s->CodePoint == cp ? s->Text : nullptr;
}

std::string CharWriter::BytesOf(uint32_t cp, TextPlace place, SourcePos pos) {
  const ByteOrProblem b = ByteOfChar(cp, place);
  if (b.Byte >= 0) return std::string(1, static_cast<char>(b.Byte));
  const char* standIn = StandInOf(cp);
  if (standIn == nullptr && b.Missing) standIn = "?";
  if (standIn == nullptr) {
    const bool advise = markupAdvice_ && !b.Advice.empty();
    messages_.push_back(
        {pos, Severity::Error, context_ + b.Problem + (advise ? "; " + b.Advice : "")});
    return {};
  }
  const bool code = place == TextPlace::Code;
  if (told_.insert(code ? cp | CodeBit : cp).second)
    messages_.push_back(
        {pos, Severity::Warning,
         context_ + (code ? "in code: " : "") + b.Problem +
             (*standIn == 0 ? std::string("; left out here and after")
                            : "; written as " + std::string(standIn) + " here and after")});
  return standIn;
}
