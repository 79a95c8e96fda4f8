#include "viewer/build_index.h"

#include "document/document_index.h"

namespace {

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
  const DocumentIndex index =
      IndexDocument(block.Text, state.DocLast, block.MenuCount, state.LineStart, state.MenuPos);
  // Without a title line the stored permissions stand.
  if (index.HeaderFlag != 0) {
    block.FileAllowed = index.HeaderFlag == FileFlag;
    block.PrintAllowed = index.HeaderFlag == PrinterFlag;
  }
  block.MenuCount = index.MenuCount;
  state.BodyStart = index.BodyStart;
  state.DrawPos = index.BodyStart;
  state.LastLine = index.LastLine;
}
