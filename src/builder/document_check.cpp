#include "builder/document_check.h"

#include <string>

#include "document/document_block.h"

namespace {

constexpr int ScreenColumns = 80;

bool IsStyleCode(uint8_t b) {
  return b == 3 || b == 4 || b == 5 || b == 6 || b == 16 || b == 17;
}
bool IsDigit(uint8_t b) {
  return b >= '0' && b <= '9';
}

// Screen columns of the line that starts at index i, measured as the
// renderer draws it; `over` gets the index of the first byte past `limit`.
int LineWidth(const std::vector<uint8_t>& text, size_t& i, bool body, int limit, size_t& over) {
  int width = 0;
  over = SIZE_MAX;
  while (i < text.size() && text[i] != CR) {
    const uint8_t b = text[i++];
    if (body && b == LinkMarker) {
      while (i < text.size() && IsDigit(text[i])) ++i;
      continue;
    }
    if (body && IsStyleCode(b)) continue;
    width += b == TAB ? 8 : 1;
    if (width > limit && over == SIZE_MAX) over = i - 1;
  }
  return width;
}

}  // namespace

bool IsHeaderFlag(uint8_t byte) {
  return byte == '#' || byte == 'f' || byte == 'p';
}

DocumentFacts FactsOf(const std::vector<uint8_t>& text) {
  DocumentFacts facts;
  if (!text.empty() && IsHeaderFlag(text[0])) {
    facts.HasTitle = true;
    size_t i = 0;
    while (i < text.size() && text[i] != CR) ++i;
    facts.BodyStart = i + 1;
  }
  int line = 1;
  for (size_t j = facts.BodyStart; j < text.size(); ++j) {
    if (text[j] == CR)
      ++line;
    else if (line <= MenuLineLimit && text[j] == LinkMarker && facts.MenuPicks < MenuPickLimit)
      ++facts.MenuPicks;
  }
  if (text.empty() || text.back() != CR) ++line;
  facts.LastLine = line - 1;
  return facts;
}

void CheckDocument(const DocumentText& text, uint8_t leftMargin, Diagnostics& out) {
  const std::vector<uint8_t>& bytes = text.Bytes;
  const auto origin = [&text](size_t i) { return text.Origins[i]; };
  if (bytes.size() > TextCapacity)
    out.push_back({origin(TextCapacity), Severity::Error,
                   "the document is " + std::to_string(bytes.size()) + " bytes long; it may hold " +
                       std::to_string(TextCapacity)});

  const DocumentFacts facts = FactsOf(bytes);
  size_t i = 0;
  size_t over = 0;
  if (facts.HasTitle) {
    i = 1;
    const int width = LineWidth(bytes, i, false, ScreenColumns - 1, over);
    if (i >= bytes.size()) {
      out.push_back({origin(0), Severity::Error, "the title line has no line end after it"});
      return;
    }
    if (width > ScreenColumns - 1)
      out.push_back({origin(over), Severity::Warning,
                     "the title is " + std::to_string(width) +
                         " columns wide; the title row shows " +
                         std::to_string(ScreenColumns - 1)});
    ++i;
  }

  const int limit = ScreenColumns - leftMargin;
  int lineEnds = 0;
  while (i < bytes.size()) {
    const int width = LineWidth(bytes, i, true, limit, over);
    if (width > limit)
      out.push_back({origin(over), Severity::Warning,
                     "the line is " + std::to_string(width) + " columns wide and " +
                         std::to_string(limit) + " fit beside the margin; the rest is cut off"});
    if (i >= bytes.size()) break;
    if (++lineEnds == MaxBodyLineEnds + 1)
      out.push_back({origin(i), Severity::Error,
                     "the document has more than " + std::to_string(MaxBodyLineEnds) +
                         " lines, the most the viewer can index"});
    ++i;
  }
  if (!bytes.empty() && bytes.back() != CR)
    out.push_back({origin(bytes.size() - 1), Severity::Warning,
                   "the document does not end with a line end, so its last character is never "
                   "shown"});
}
