/*
 * Turns the document text into line and menu tables and works out what the reader may do with it.
 * BuildIndex stores the results in the block and the state; OffersOf runs the same indexing but
 * only reports, so the two agree on the permissions.
 */
#include "viewer/build_index.h"

#include "document/document_index.h"

namespace {

// DocLength outside 1..10001 would put the document beyond its text area.
uint16_t SafeDocLast(const DocumentBlock& block) {
  // A length of 500 gives last position 499; zero gives 0, and anything above MaxDocLength is cut
  // to TextCapacity.
  const uint16_t length = DocLengthOf(block);
  if (length < 1) return 0;
  if (length > MaxDocLength) return TextCapacity;
  return static_cast<uint16_t>(length - 1);
}

struct IndexedBlock {
  DocumentIndex Index;
  uint16_t DocLast;
  bool PrintAllowed, FileAllowed;
};

// Fills the tables of State from Block, which stays as it is.
IndexedBlock IndexBlock(const DocumentBlock& block, ViewerState& state) {
  IndexedBlock indexed;
  indexed.DocLast = SafeDocLast(block);
  indexed.Index =
      IndexDocument(block.Text, indexed.DocLast, block.MenuCount, state.LineStart, state.MenuPos);
  // Without a title line the stored permissions stand.
  indexed.PrintAllowed = block.PrintAllowed != 0;
  indexed.FileAllowed = block.FileAllowed != 0;
  // A title line's flag replaces both permissions: FileFlag allows the file and forbids the
  // printer, whatever the block stored.
  if (indexed.Index.HeaderFlag != 0) {
    indexed.FileAllowed = indexed.Index.HeaderFlag == FileFlag;
    indexed.PrintAllowed = indexed.Index.HeaderFlag == PrinterFlag;
  }
  return indexed;
}

}  // namespace

void BuildIndex(ViewerState& state) {
  DocumentBlock& block = *state.Block;
  const IndexedBlock indexed = IndexBlock(block, state);
  block.FileAllowed = indexed.FileAllowed;
  block.PrintAllowed = indexed.PrintAllowed;
  // Replaced only now, because IndexDocument took the stored count as input.
  block.MenuCount = indexed.Index.MenuCount;
  state.DocLast = indexed.DocLast;
  state.BodyStart = indexed.Index.BodyStart;
  state.DrawPos = indexed.Index.BodyStart;
  state.LastLine = indexed.Index.LastLine;
}

ReaderOffers OffersOf(const DocumentBlock& block, ViewerState& scratch) {
  const IndexedBlock indexed = IndexBlock(block, scratch);
  return {indexed.PrintAllowed || indexed.FileAllowed, indexed.Index.MenuCount > 0};
}
