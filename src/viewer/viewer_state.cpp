/*
 * Holds the program-wide values with their settings at start and copies what IndexBlock finds into
 * the block and the state.
 */
#include "viewer/viewer_state.h"

#include "console/display_kinds.h"
#include "document/document_index.h"

constinit uint8_t DisplayType = MonochromeDisplay;
constinit int32_t ColourParam = 0;
constinit int16_t ValCode = 0;
constinit ShortString<SearchCapacity> SearchText;
constinit uint16_t EntryAccepted = 0;
constinit bool InsertMode = true;

void BuildIndex(ViewerState& state) {
  DocumentBlock& block = *state.Block;
  // IndexBlock fills LineStart and MenuPos in place; the rest comes back in its result.
  const BlockIndex indexed = IndexBlock(block, state.LineStart, state.MenuPos);
  block.FileAllowed = indexed.FileAllowed;
  block.PrintAllowed = indexed.PrintAllowed;
  block.MenuCount = indexed.Index.MenuCount;
  state.DocLast = indexed.DocLast;
  state.BodyStart = indexed.Index.BodyStart;
  state.DrawPos = indexed.Index.BodyStart;
  state.LastLine = indexed.Index.LastLine;
}
