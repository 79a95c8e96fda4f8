#include "navigation/find.h"

#include "console/numbers.h"
#include "screen/screen_writer.h"
#include "viewer/line_editor.h"
#include "viewer/renderer.h"
#include "viewer/status_line.h"

namespace {

constexpr uint8_t FindColumn = 7;
// A match on line 11 or later stands on the middle text row.
constexpr uint16_t MiddleRowLine = 11;
constexpr uint8_t MiddleRow = 12;

// The positions of the bytes that the last match compared equal, in order.
// Painting exactly these keeps the highlight off a link's hidden digits and
// off the style codes, wherever they stand in the match.
constinit uint16_t MatchedPos[SearchCapacity] = {};
constinit uint8_t MatchedCount = 0;

bool IsStyleCode(const ViewerState& state, uint8_t ch) {
  return state.Block->StyleCodes.Has(ch);
}
bool IsDigit(const ViewerState& state, uint8_t ch) {
  return state.Block->Digits.Has(ch);
}

// Past a link marker, the style codes after it and the digits after those.
// Links that follow one another directly are all passed over, so that no
// hidden target digit is ever compared.
uint16_t PassOverLinks(const ViewerState& state, uint16_t p) {
  while (p <= TextCapacity && state.Byte(p) == LinkMarker) {
    ++p;
    while (p <= TextCapacity && IsStyleCode(state, state.Byte(p))) ++p;
    while (p <= TextCapacity && IsDigit(state, state.Byte(p))) ++p;
  }
  return p;
}

// Scans forward from after Start; true with ScanPos on the match's last byte.
bool ScanForMatch(ViewerState& state, TextRef upperSearch) {
  state.MatchIndex = 1;
  state.Searching = true;
  MatchedCount = 0;
  while (state.Searching) {
    if (state.ScanPos > state.DocLast) return false;
    state.ScanPos = PassOverLinks(state, static_cast<uint16_t>(state.ScanPos + 1));
    // A document that fills the text area ends the scan with its last byte.
    if (state.ScanPos > TextCapacity) return false;
    const uint8_t ch = state.Byte(state.ScanPos);
    if (UpCase(ch) == upperSearch[static_cast<uint8_t>(state.MatchIndex - 1)]) {
      MatchedPos[state.MatchIndex - 1] = state.ScanPos;
      ++state.MatchIndex;
      if (state.MatchIndex > state.SearchLen) state.Searching = false;
    } else if (!IsStyleCode(state, ch)) {
      state.MatchIndex = 1;
    }
  }
  MatchedCount = state.SearchLen;
  return true;
}

// The last of the lines 1..LastLine that starts at or before P (line 1 at
// the least).
uint16_t LineHolding(const ViewerState& state, uint16_t p) {
  const uint16_t lastLine = LastIndexedLine(state);
  uint16_t line = 1;
  while (line < lastLine && state.LineStart[line + 1] <= p) ++line;
  return line;
}

uint8_t MatchAttr() {
  return IsColourDisplay() ? MakeAttr(10, 1) : MakeAttr(0, 7);
}

void Search(ViewerState& state, uint16_t start) {
  // EntryAccepted tells of the most recent entry anywhere, the print
  // dialog's too: after an Esc there, R waits for the next Enter.
  if (SearchText.Length == 0 || EntryAccepted == 0) return;
  WriteAt(1, StatusRow, FieldAttr, "Searching . . . ");
  const bool found = ScanForSearchText(state, start);
  ShowStatusLine(state);
  ShowPosition(state);
  if (!found) {
    if (SearchBeyondBlock != nullptr && SearchBeyondBlock(state)) return;
    ShowMessage(state, "    NOT FOUND  ");
    return;
  }
  ShowMatch(state);
}

}  // namespace

constinit SearchHook SearchBeyondBlock = nullptr;

bool ScanForSearchText(ViewerState& state, uint16_t start) {
  state.SearchLen = SearchText.Length;
  ShortString<SearchCapacity> upperSearch;
  for (uint8_t i = 1; i <= SearchText.Length; ++i) upperSearch.Append(UpCase(SearchText.At(i)));
  state.ScanPos = start;
  return ScanForMatch(state, upperSearch);
}

void ShowMatch(ViewerState& state) {
  state.FoundPos = state.ScanPos;
  state.LineCounter = LineHolding(state, state.FoundPos);
  const uint16_t m = state.LineCounter;
  ShowPageAfter(state, m >= MiddleRowLine ? static_cast<uint16_t>(m - MiddleRowLine) : 0);
  ShowPosition(state);
  HighlightMatch(state, MatchAttr());
}

void Find(ViewerState& state) {
  WriteAt(1, StatusRow, PromptAttr, "Find: ");
  SearchText.Assign(EditLine(state.Block->FieldChars, FindColumn, StatusRow, SearchText,
                             SearchCapacity, EntryAccepted));
  ShowStatusLine(state);
  Search(state, static_cast<uint16_t>(state.BodyStart - 1));
}

void Repeat(ViewerState& state) {
  Search(state, state.FoundPos);
}

void HighlightMatch(ViewerState& state, uint8_t attr) {
  if (MatchedCount == 0) return;
  const uint16_t m = state.LineCounter;
  const uint8_t row = m < MiddleRowLine ? static_cast<uint8_t>(m + 1) : MiddleRow;
  const uint16_t last = MatchedPos[MatchedCount - 1];
  uint8_t next = 0;
  // Columns as the renderer lays the line out.
  uint16_t column = static_cast<uint16_t>(state.Block->LeftMargin + 1);
  uint16_t p = StartOfLine(state, m);
  while (next < MatchedCount && MatchedPos[next] < p) ++next;
  // The byte at DocLast and the blank after it can end a match but are
  // never drawn: painting them would show what the page does not hold.
  while (p <= last && p < state.DocLast && column <= ScreenColumns) {
    const uint8_t ch = state.Byte(p);
    if (ch == LinkMarker) {
      ++p;
      while (p <= TextCapacity && IsDigit(state, state.Byte(p))) ++p;
      continue;
    }
    if (next < MatchedCount && MatchedPos[next] == p) {
      WriteAt(static_cast<uint8_t>(column), row, attr, TextRef(&ch, 1));
      ++next;
    }
    if (ch == TAB)
      column = static_cast<uint16_t>(column + 8);
    else if (!IsStyleCode(state, ch))
      ++column;
    ++p;
  }
}
