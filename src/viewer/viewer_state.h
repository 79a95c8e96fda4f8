// The one record of a viewing run, and the few program-wide values that
// several subsystems share.
#pragma once

#include <stdint.h>

#include "console/short_string.h"
#include "document/document_block.h"

constexpr uint8_t SearchCapacity = 28;
// The printer's page length in lines until the reader asks for another.
constexpr uint8_t DefaultPageLength = 66;

struct ViewerState {
  // Indexed 1..9; entry 0 is unused.
  uint16_t MenuPos[MenuCapacity + 1];
  uint8_t PageLength;
  bool Searching;
  // Indexed 1..7000; entry 0 is unused.
  uint16_t LineStart[LineTableSize + 1];
  uint8_t LastKey;
  ShortString<255> ParamText;
  uint16_t DocLast;
  uint16_t DrawPos;
  uint16_t LastLine;
  uint16_t ScanPos;
  uint16_t LineNo;
  uint16_t LineCounter;
  // The block whose text is shown; its flags are written during the run.
  DocumentBlock* Block;
  uint16_t Column;
  uint16_t BodyStart;
  uint16_t PageNo;
  uint8_t SavedAttr;
  bool LineOpen;
  uint8_t SearchLen;
  uint16_t MatchIndex;
  uint16_t FoundPos;

  // Document byte at position p (1-based). Outside the text area 1..10000
  // it reads as the blank that follows every document, so that no scan of a
  // malformed block can read beyond it.
  uint8_t Byte(uint16_t p) const {
    return (p >= 1 && p <= TextCapacity) ? Block->Text[p - 1] : static_cast<uint8_t>(' ');
  }
};

// LineStart[Line], with Line kept within the table (1..7000): line numbers
// also come from page arithmetic and from the document's own link digits.
inline uint16_t StartOfLine(const ViewerState& state, uint16_t line) {
  if (line < 1) line = 1;
  if (line > LineTableSize) line = LineTableSize;
  return state.LineStart[line];
}

// The last line that LineStart may name: LastLine, within the table.
inline uint16_t LastIndexedLine(const ViewerState& state) {
  return state.LastLine < LineTableSize ? state.LastLine : LineTableSize;
}

// Indexes the document of State.Block once, before anything is drawn: sets
// PrintAllowed, FileAllowed and MenuCount in the block and BodyStart,
// DrawPos, DocLast, LineStart, LastLine and MenuPos in State.
void BuildIndex(ViewerState& state);

// MonochromeDisplay, CgaDisplay (colour without EGA/VGA) or EgaVgaDisplay.
extern uint8_t DisplayType;
extern int32_t ColourParam;
// Error position of the last decimal conversion.
extern int16_t ValCode;
extern ShortString<SearchCapacity> SearchText;
// Accepted flag of the most recent line-editor entry.
extern uint16_t EntryAccepted;
extern bool InsertMode;
