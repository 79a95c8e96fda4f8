#include "document/build_index.h"

namespace {

constexpr uint16_t MenuLineLimit = 100;
// The line table's last entry is the end entry, so a body may hold at most
// this many line ends; later ones are not indexed.
constexpr uint16_t MaxLineEnds = LineTableSize - 2;

// DocLength outside 1..10001 would put the document beyond its text area.
uint16_t SafeDocLast(const DocumentBlock& block) {
  const uint16_t length = DocLengthOf(block);
  if (length < 1) return 0;
  if (length > MaxDocLength) return TextCapacity;
  return static_cast<uint16_t>(length - 1);
}

}  // namespace

void BuildIndex(ViewerState& state) {
  DocumentBlock& block = *state.Block;
  state.DocLast = SafeDocLast(block);
  state.BodyStart = 1;
  const uint8_t flag = block.Text[0];
  if (state.DocLast >= 1 && IsHeaderFlag(flag)) {
    // A title with no line end after it takes the whole document.
    uint16_t p = 1;
    while (p < state.DocLast && state.Byte(p) != CR) ++p;
    state.BodyStart = static_cast<uint16_t>(p + 1);
    block.FileAllowed = flag == 'f';
    block.PrintAllowed = flag == 'p';
  }
  state.DrawPos = state.BodyStart;

  uint16_t lineCounter = 1;
  state.LineStart[1] = state.BodyStart;
  for (uint16_t j = state.BodyStart; j <= state.DocLast; ++j) {
    const uint8_t ch = state.Byte(j);
    if (ch == CR) {
      if (lineCounter > MaxLineEnds) break;
      ++lineCounter;
      state.LineStart[lineCounter] = static_cast<uint16_t>(j + 1);
    } else if (lineCounter < MenuLineLimit && ch == LinkMarker && block.MenuCount < MenuCapacity) {
      ++block.MenuCount;
      state.MenuPos[block.MenuCount] = j;
    }
  }
  state.LineStart[lineCounter + 1] = EndSentinel;
  if (state.DocLast == 0 || state.Byte(state.DocLast) != CR) {
    ++lineCounter;
    state.LineStart[lineCounter] = static_cast<uint16_t>(state.LineStart[lineCounter - 1] + 1);
  }
  state.LastLine = static_cast<uint16_t>(lineCounter - 1);
}
