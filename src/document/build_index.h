// The index that start-up builds from the document text once, before
// anything is drawn: where the body begins, where every line starts, how
// many lines there are and where the menu links stand.
#pragma once

#include "viewer/viewer_state.h"

// Reads the text, DocLength and the header flag of State.Block; sets
// PrintAllowed, FileAllowed and MenuCount in the block and BodyStart,
// DrawPos, DocLast, LineStart, LastLine and MenuPos in State.
void BuildIndex(ViewerState& state);

// The first byte names a title line and the reader's print permission.
constexpr bool IsHeaderFlag(uint8_t ch) {
  return ch == '#' || ch == 'f' || ch == 'p';
}
