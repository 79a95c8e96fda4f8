/*
 * Writes a stored document back as markup source. SourceOfDocument puts the settings first, then
 * the title, then the body byte by byte, choosing for each the markup word, the character or the
 * {x..} escape that stands for it. FactsOf supplies the two things the bytes alone do not tell:
 * whether there is a title and which line is the last a link may name.
 */
#include "builder/extract.h"

#include <cstdio>

#include "builder/char_bytes.h"
#include "builder/document_check.h"
#include "builder/markup_words.h"
#include "builder/source_text.h"
#include "document/colour_scheme_table.h"
#include "document/document_block.h"
#include "document/stored_values.h"

namespace {

bool IsDigit(uint8_t b) {
  return b >= '0' && b <= '9';
}

std::string Hex(uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

void Settings(const StoredDocument& doc, std::string& out) {
  if (doc.LeftMargin != 0) out += "{margin " + std::to_string(doc.LeftMargin) + "}\n";
  // Colours that are all at their defaults are left unsaid.
  if (doc.NormalAttr == StoredNormalAttr && doc.HighlightAttr == StoredHighlightAttr &&
      doc.StatusAttr == StoredStatusAttr)
    return;
  for (int n = 0; n < SchemeCount; ++n) {
    const ColourScheme& s = ColourSchemes[n];
    // All three colours must match for a scheme to be named; otherwise they are spelled out below
    // in the order normal, highlight, status.
    if (s.Normal == doc.NormalAttr && s.Highlight == doc.HighlightAttr &&
        s.Status == doc.StatusAttr) {
      out += "{scheme " + std::to_string(n) + "}\n";
      return;
    }
  }
  out += "{colours " + Hex(doc.NormalAttr) + ' ' + Hex(doc.HighlightAttr) + ' ' +
         Hex(doc.StatusAttr) + "}\n";
}

void Character(uint8_t byte, TextPlace place, std::string& out) {
  // Tested first because the opening sign has a character of its own, and written singly it would
  // begin a markup word.
  if (byte == static_cast<uint8_t>(MarkupOpen)) {
    out += "{{";
  } else if (const auto cp = CharOfByte(byte, place)) {
    AppendUtf8(out, *cp);
  } else {
    out += "{x" + Hex(byte) + '}';
  }
}

// The line number of a link whose marker is at text[marker], when the
// digits after it are the ones {link} would write; 0 otherwise.
int LinkTarget(const std::vector<uint8_t>& text, size_t marker, int lastLine, size_t& end) {
  end = marker + 1;
  while (end < text.size() && IsDigit(text[end])) ++end;
  const size_t count = end - marker - 1;
  // A leading zero would be lost in the number, as 012 would come back as 12. Five digits at most
  // keep std::stoi in range.
  if (count == 0 || count > 5 || text[marker + 1] == '0') return 0;
  const int line = std::stoi(std::string(text.begin() + static_cast<long>(marker) + 1,
                                         text.begin() + static_cast<long>(end)));
  return line <= lastLine ? line : 0;
}

}  // namespace

std::string SourceOfDocument(const StoredDocument& doc) {
  std::string out;
  Settings(doc, out);
  const std::vector<uint8_t>& text = doc.Text;
  const DocumentFacts facts = FactsOf(text);
  size_t i = 0;
  if (facts.HasTitle) {
    for (const TitleFlagWord& f : TitleFlagWords)
      if (f.Flag == text[0]) out += "{title " + std::string(f.Word) + '}';
    for (i = 1; i < text.size() && text[i] != CR; ++i) Character(text[i], TextPlace::Title, out);
    if (i < text.size()) out += '\n';
    // Steps over the line end. With none, i is already past the last byte and the body loop does
    // not run.
    ++i;
  }
  for (; i < text.size(); ++i) {
    const uint8_t b = text[i];
    size_t end = 0;
    if (b == CR) {
      out += '\n';
    } else if (const StyleWord* style = StyleOfByte(b)) {
      out += '{' + std::string(style->Word) + '}';
    } else if (b >= '1' && b <= '9' && i + 1 < text.size() && text[i + 1] == LinkMarker) {
      // When the target is refused, only the digit is written; the marker and its digits are then
      // taken one by one in the next rounds.
      if (const int line = LinkTarget(text, i + 1, facts.LastLine, end)) {
        out += "{link " + std::string(1, static_cast<char>(b)) + ' ' + std::to_string(line) + '}';
        // The loop adds 1 itself. For "1", the marker and "12" at indexes 5 to 8, end is 9, i
        // becomes 8 and the next round starts at 9.
        i = end - 1;
      } else {
        out += static_cast<char>(b);
      }
    } else {
      Character(b, TextPlace::Body, out);
    }
  }
  return out;
}
