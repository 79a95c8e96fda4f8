/*
 * Writes a stored document back as markup source: settings first, then the title line, then the
 * body. Names for the linked lines are gathered in a pass of their own before the body is written,
 * because a link may point forward and a name has to stand at the start of its line. Both passes
 * ask LinkTarget what counts as a link, so each link written finds its name.
 */
#include "builder/extract.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <set>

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

// Defaults are left unsaid: a zero margin and the three stored default colours write nothing.
// Other colours are written as the first scheme that matches all three, or else as three hex
// bytes.
void Settings(const StoredDocument& doc, std::string& out) {
  if (doc.LeftMargin != 0) out += "{margin " + std::to_string(doc.LeftMargin) + "}\n";
  if (doc.NormalAttr == StoredNormalAttr && doc.HighlightAttr == StoredHighlightAttr &&
      doc.StatusAttr == StoredStatusAttr)
    return;
  for (int n = 0; n < SchemeCount; ++n) {
    const ColourScheme& s = ColourSchemes[n];
    if (s.Normal == doc.NormalAttr && s.Highlight == doc.HighlightAttr &&
        s.Status == doc.StatusAttr) {
      out += "{scheme " + std::to_string(n) + "}\n";
      return;
    }
  }
  out += "{colours " + Hex(doc.NormalAttr) + ' ' + Hex(doc.HighlightAttr) + ' ' +
         Hex(doc.StatusAttr) + "}\n";
}

// An opening brace is doubled so that it is not read as markup. A byte whose character would not
// give the same byte back in this place, such as a link marker in the body, is written as its hex
// number.
void Character(uint8_t byte, TextPlace place, std::string& out) {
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
  // The end is set past the digits even when the result is 0. With the marker at 10 and "12" after
  // it, end becomes 13 and count 2.
  end = marker + 1;
  while (end < text.size() && IsDigit(text[end])) ++end;
  const size_t count = end - marker - 1;
  // A leading zero would be lost when the number is written again, so such digits are no link. The
  // limit of five digits also keeps std::stoi within range.
  if (count == 0 || count > 5 || text[marker + 1] == '0') return 0;
  const int line = std::stoi(std::string(text.begin() + static_cast<long>(marker) + 1,
                                         text.begin() + static_cast<long>(end)));
  return line <= lastLine ? line : 0;
}

// A name for each line that a link leads to, from the words it starts
// with, so that an author who edits the source sees where each link goes
// and lines moved by an edit keep their links.
std::map<int, std::string> AnchorNames(const std::vector<uint8_t>& text, size_t body,
                                       int lastLine) {
  std::map<int, std::string> words;  // each line's letters and digits
  std::set<int> targets;
  int line = 1;
  for (size_t i = body; i < text.size(); ++i) {
    const uint8_t b = text[i];
    size_t end = 0;
    if (b == CR) {
      ++line;
    } else if (b >= '1' && b <= '9' && i + 1 < text.size() && text[i + 1] == LinkMarker &&
               LinkTarget(text, i + 1, lastLine, end) != 0) {
      targets.insert(LinkTarget(text, i + 1, lastLine, end));
      // Continues at the last target digit, since the loop adds one; neither the link's own digit
      // nor its target gets into the line's words.
      i = end - 1;
    } else if (b < 0x80 && std::isalnum(b) != 0) {
      words[line] += static_cast<char>(std::tolower(b));
    } else if (!words[line].empty() && words[line].back() != '-') {
      // A run of other bytes becomes a single hyphen, and none opens a name: "Read Me (1st)" gives
      // "read-me-1st-", whose last hyphen is trimmed below.
      words[line] += '-';
    }
  }
  std::map<int, std::string> names;
  std::set<std::string> taken;
  for (const int target : targets) {
    std::string name = words[target].substr(0, 32);
    while (!name.empty() && name.back() == '-') name.pop_back();
    if (!IsAnchorName(name)) name = "line-" + std::to_string(target);
    std::string unique = name;
    // Targets come in line order, so the earliest line keeps the plain name and later ones become
    // "intro-2", "intro-3".
    for (int n = 2; !taken.insert(unique).second; ++n) unique = name + "-" + std::to_string(n);
    names[target] = unique;
  }
  return names;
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
    // Steps over the CR. Without one, i ends beyond the text's size, and the body steps below find
    // nothing to do.
    ++i;
  }
  const std::map<int, std::string> anchors = AnchorNames(text, i, facts.LastLine);
  int line = 1;
  const auto nameLine = [&] {
    if (const auto a = anchors.find(line); a != anchors.end()) out += "{#" + a->second + '}';
  };
  if (i < text.size()) nameLine();
  for (; i < text.size(); ++i) {
    const uint8_t b = text[i];
    size_t end = 0;
    if (b == CR) {
      out += '\n';
      ++line;
      // A CR that ends the text opens no further line, so no name is written after it.
      if (i + 1 < text.size()) nameLine();
    } else if (const StyleWord* style = StyleOfByte(b)) {
      out += '{' + std::string(style->Word) + '}';
    } else if (b >= '1' && b <= '9' && i + 1 < text.size() && text[i + 1] == LinkMarker) {
      // The lookup with at() cannot fail: AnchorNames accepted the same links with the same last
      // line.
      if (const int target = LinkTarget(text, i + 1, facts.LastLine, end)) {
        out += "{link " + std::string(1, static_cast<char>(b)) + ' ' + anchors.at(target) + '}';
        i = end - 1;
      } else {
        // Not a link that markup can write, so the digit stands as text and the marker follows as
        // a hex byte on the next turn.
        out += static_cast<char>(b);
      }
    } else {
      Character(b, TextPlace::Body, out);
    }
  }
  return out;
}
