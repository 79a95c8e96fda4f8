/*
 * Turns document text into line starts and menu positions in one forward pass, writing them to
 * tables the caller supplies. IndexBlock first bounds the stored length, then runs that pass and
 * settles the permissions from its header flag. Positions count from 1, and 0 as the last position
 * means an empty document.
 */
#include "document/document_index.h"

DocumentIndex IndexDocument(const uint8_t* text, uint16_t docLast, uint8_t menuCount,
                            uint16_t (&lineStart)[LineTableSize + 1],
                            uint16_t (&menuPos)[MenuCapacity + 1]) {
  const auto byte = [text](uint16_t p) { return text[p - 1]; };
  DocumentIndex index{0, 1, 0, menuCount};
  if (docLast >= 1 && IsHeaderFlag(byte(1))) {
    index.HeaderFlag = byte(1);
    // A title with no line end after it takes the whole document.
    uint16_t p = 1;
    while (p < docLast && byte(p) != CR) ++p;
    index.BodyStart = static_cast<uint16_t>(p + 1);
  }

  uint16_t lineCounter = 1;
  lineStart[1] = index.BodyStart;
  for (uint16_t j = index.BodyStart; j <= docLast; ++j) {
    const uint8_t ch = byte(j);
    if (ch == CR) {
      // Later line ends would run past the table; their lines are not indexed.
      if (lineCounter > MaxBodyLineEnds) break;
      ++lineCounter;
      lineStart[lineCounter] = static_cast<uint16_t>(j + 1);
    } else if (lineCounter <= LastMenuLine && ch == LinkMarker && index.MenuCount < MenuCapacity) {
      ++index.MenuCount;
      menuPos[index.MenuCount] = j;
    }
  }
  // The break above holds lineCounter to 6999, so this lands at most on entry 7000, the array's
  // last.
  lineStart[lineCounter + 1] = EndSentinel;
  // Testing for 0 first keeps byte(0) from reading before the text. An unfinished last line still
  // counts: "ab", CR, "cd" gives starts 1 and 4, then 5 replaces the sentinel as end entry, and
  // LastLine is 2.
  if (docLast == 0 || byte(docLast) != CR) {
    ++lineCounter;
    lineStart[lineCounter] = static_cast<uint16_t>(lineStart[lineCounter - 1] + 1);
  }
  index.LastLine = static_cast<uint16_t>(lineCounter - 1);
  return index;
}

namespace {

// DocLength outside 1..10001 would put the document beyond its text area.
uint16_t SafeDocLast(const DocumentBlock& block) {
  const uint16_t length = DocLengthOf(block);
  if (length < 1) return 0;
  if (length > MaxDocLength) return TextCapacity;
  return static_cast<uint16_t>(length - 1);
}

}  // namespace

BlockIndex IndexBlock(const DocumentBlock& block, uint16_t (&lineStart)[LineTableSize + 1],
                      uint16_t (&menuPos)[MenuCapacity + 1]) {
  BlockIndex indexed;
  indexed.DocLast = SafeDocLast(block);
  indexed.Index = IndexDocument(block.Text, indexed.DocLast, block.MenuCount, lineStart, menuPos);
  indexed.PrintAllowed = block.PrintAllowed != 0;
  indexed.FileAllowed = block.FileAllowed != 0;
  // A flag overrides both stored permissions, so '#' leaves neither.
  if (indexed.Index.HeaderFlag != 0) {
    indexed.FileAllowed = indexed.Index.HeaderFlag == FileFlag;
    indexed.PrintAllowed = indexed.Index.HeaderFlag == PrinterFlag;
  }
  return indexed;
}
