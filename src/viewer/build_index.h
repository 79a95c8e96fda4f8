// The index that start-up builds from the document text once, before
// anything is drawn, kept in the run's state.
#pragma once

#include "viewer/viewer_state.h"

// Reads the text, DocLength and the header flag of State.Block; sets
// PrintAllowed, FileAllowed and MenuCount in the block and BodyStart,
// DrawPos, DocLast, LineStart, LastLine and MenuPos in State.
void BuildIndex(ViewerState& state);

// What the viewer will offer the reader of Block, which stays as it is:
// the print key (printing or a file allowed) and a menu (Alt-0 and the
// picks). Scratch takes the tables that indexing fills.
struct ReaderOffers {
  bool Print;
  bool Menu;
};
ReaderOffers OffersOf(const DocumentBlock& block, ViewerState& scratch);
