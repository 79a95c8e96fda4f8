/*
 * Measures a finished document text against what the viewer can hold and show, and reports what
 * exceeds that at its place in the source. FactsOf runs the indexer to learn whether a title line
 * comes first. CheckDocument then walks the bytes line by line, with LineWidth moving the caller's
 * index from a line's start to its line end.
 */
#include "builder/document_check.h"

#include <algorithm>
#include <memory>
#include <string>

#include "document/document_index.h"

namespace {

// Screen columns of the line that starts at index i, measured as the
// renderer draws it; `over` gets the index of the first byte past `limit`.
int LineWidth(const std::vector<uint8_t>& text, size_t& i, bool body, int limit, size_t& over) {
  int width = 0;
  over = SIZE_MAX;
  while (i < text.size() && text[i] != CR) {
    const uint8_t b = text[i++];
    // The target digits after a link marker take no column; a digit before the marker has already
    // been counted as one.
    if (body && b == LinkMarker) {
      while (i < text.size() && IsTargetDigit(text[i])) ++i;
      continue;
    }
    if (body && IsStyleCode(b)) continue;
    width += b == TAB ? TabColumns : 1;
    // The index has already moved on, so the byte just counted is at i - 1. A tab can cross the
    // limit by several columns and is then itself the first byte past it.
    if (width > limit && over == SIZE_MAX) over = i - 1;
  }
  return width;
}

}  // namespace

DocumentFacts FactsOf(const std::vector<uint8_t>& text) {
  struct Tables {
    uint16_t LineStart[LineTableSize + 1];
    uint16_t MenuPos[MenuCapacity + 1];
  };
  // The indexer needs room for its tables, but only the title flag and the counts outlive this
  // call.
  const auto tables = std::make_unique<Tables>();
  // A longer text does not fit the block; the viewer would see this much.
  const uint16_t docLast =
      static_cast<uint16_t>(text.size() < TextCapacity ? text.size() : TextCapacity);
  const DocumentIndex index =
      IndexDocument(text.data(), docLast, 0, tables->LineStart, tables->MenuPos);
  DocumentFacts facts;
  facts.HasTitle = index.HeaderFlag != 0;
  facts.LastLine = index.LastLine;
  facts.MenuPicks = index.MenuCount;
  return facts;
}

void CheckDocument(const DocumentText& text, uint8_t leftMargin, Diagnostics& out,
                   const char* wideAdvice) {
  const std::vector<uint8_t>& bytes = text.Bytes;
  if (bytes.empty()) {
    out.push_back(
        {{1, 1}, Severity::Warning, "the document is empty: the viewer shows a blank page"});
    return;
  }
  // Origins runs parallel to Bytes, so an index given here must lie below the text's size; an
  // empty text has already returned.
  const auto origin = [&text](size_t i) { return text.Origins[i]; };
  if (bytes.size() > TextCapacity)
    out.push_back({origin(TextCapacity), Severity::Error,
                   "the document is " + std::to_string(bytes.size()) + " bytes long; it may hold " +
                       std::to_string(TextCapacity),
                   true});

  const DocumentFacts facts = FactsOf(bytes);
  size_t i = 0;
  size_t over = 0;
  if (facts.HasTitle) {
    // Byte 0 is the title flag and takes no column, so measuring starts after it.
    i = 1;
    const int width = LineWidth(bytes, i, false, ScreenColumns - 1, over);
    // The end of the text was reached without a CR, so no body follows to be checked.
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

  // The margin takes its columns from each body line: a margin of 2 leaves ScreenColumns - 2.
  const int limit = ScreenColumns - leftMargin;
  int lineEnds = 0;
  while (i < bytes.size()) {
    const int width = LineWidth(bytes, i, true, limit, over);
    if (width > limit)
      out.push_back({origin(over), Severity::Warning,
                     "the line is " + std::to_string(width) + " columns wide and " +
                         std::to_string(limit) + " fit beside the margin; the rest is cut off" +
                         (wideAdvice != nullptr ? std::string("; ") + wideAdvice : "")});
    if (i >= bytes.size()) break;
    // Testing for equality reports the excess once, at the first line end too many, while the loop
    // goes on measuring later lines.
    if (++lineEnds == MaxBodyLineEnds + 1)
      out.push_back({origin(i), Severity::Error,
                     "the document has more than " + std::to_string(MaxBodyLineEnds) +
                         " lines, the most the viewer can index",
                     true});
    ++i;
  }
  if (!bytes.empty() && bytes.back() != CR)
    out.push_back({origin(bytes.size() - 1), Severity::Warning,
                   "the document does not end with a line end, so its last character is never "
                   "shown"});
}
