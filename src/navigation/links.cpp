#include "navigation/links.h"

#include "console/console.h"
#include "console/numbers.h"
#include "viewer/renderer.h"
#include "viewer/status_line.h"

namespace {

// The 23rd line end closes the line on the bottom row.
constexpr uint16_t PageLineEnds = TextRows;
// With L the line after the first menu link's, the page starts at L - 8:
// the link's line stands on row 9 with seven lines above it.
constexpr uint16_t MenuLinesAbove = 9;

// The first byte at or after P that is not a style code, within the text
// area; 0 when the style codes run to its end.
uint16_t SkipStyleCodes(const ViewerState& state, uint16_t p) {
  while (p <= TextCapacity && state.Block->StyleCodes.Has(state.Byte(p))) ++p;
  return p <= TextCapacity ? p : 0;
}

}  // namespace

constinit LinkHook LinkBeyondBlock = nullptr;

uint16_t LabelledMarker(const ViewerState& state, uint16_t p) {
  const uint8_t ch = state.Byte(p);
  if (ch < '1' || ch > '9') return 0;
  const uint16_t next = SkipStyleCodes(state, static_cast<uint16_t>(p + 1));
  return next != 0 && state.Byte(next) == LinkMarker ? next : 0;
}

bool HasMenu(const ViewerState& state) {
  return state.Block->MenuCount > 0;
}

void GotoLine(ViewerState& state, uint16_t markerPos) {
  // The digits go through SearchText, so that after a link the Find prompt
  // offers them and Repeat searches for them.
  SearchText.Clear();
  for (uint16_t p = static_cast<uint16_t>(markerPos + 1);
       p <= TextCapacity && state.Block->Digits.Has(state.Byte(p)); ++p)
    SearchText.Append(state.Byte(p));
  const int32_t target = TextToNumber(SearchText, ValCode);
  state.LineCounter = static_cast<uint16_t>(target);
  // The full 32-bit value is checked, so that 65537 does not pass for 1.
  if (SearchText.Length == 0 || ValCode != 0 || target < 1 || target > state.LastLine) {
    if (SearchText.Length != 0 && ValCode == 0 && target > state.LastLine &&
        LinkBeyondBlock != nullptr && LinkBeyondBlock(state, target))
      return;
    WriteChar(7);
    ShowMessage(state, "Invalid line number");
    return;
  }
  ShowPageAfter(state, static_cast<uint16_t>(state.LineCounter - 1));
}

void FollowLink(ViewerState& state) {
  const uint8_t label = state.LastKey;
  uint16_t lineEnds = 0;
  for (uint16_t p = StartOfLine(state, static_cast<uint16_t>(state.LineNo - LinesAboveBottom));
       p <= state.DocLast && p <= TextCapacity; ++p) {
    const uint8_t ch = state.Byte(p);
    if (ch == CR && ++lineEnds == PageLineEnds) return;
    if (ch != label) continue;
    if (const uint16_t marker = LabelledMarker(state, p)) {
      GotoLine(state, marker);
      return;
    }
  }
}

void GotoMenu(ViewerState& state, uint8_t pick) {
  if (!HasMenu(state) || pick > MenuCapacity) return;
  if (pick > 0) {
    if (pick <= state.Block->MenuCount) GotoLine(state, state.MenuPos[pick]);
    return;
  }
  const uint16_t lastLine = LastIndexedLine(state);
  uint16_t line = 1;
  while (line <= lastLine && state.LineStart[line] < state.MenuPos[1]) ++line;
  if (line >= state.LastLine) return;
  ShowPageAfter(state, line >= MenuLinesAbove ? static_cast<uint16_t>(line - MenuLinesAbove) : 0);
}
