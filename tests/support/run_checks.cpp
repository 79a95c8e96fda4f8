/*
 * Holds the screen against what the viewer's state says it should show, rebuilding the title, page
 * and status rows from the document's bytes and comparing them with the machine's cells. Each
 * check returns an empty string when all is well, or else a description of the first thing found
 * wrong. The first three are for a viewer waiting for a key, the last for a program that has
 * ended. CheckWaitingViewer should come before CheckPageRows, whose line arithmetic relies on the
 * page end being at least 23.
 */
#include "support/run_checks.h"

#include "screen/screen_writer.h"
#include "viewer/colour_schemes.h"

namespace {

constexpr int StatusRowNumber = 25;

// The document's three roles as chosen at start, the fixed interface
// colours (prompts, the field, messages, the match, the help box and its
// shadow), and the blank screen the program starts on.
bool IsPaintedAttr(uint8_t attr) {
  const uint8_t fixed[] = {0x1E, 0x1F, 0xF0, 0x1A, 0x70, 0x0F, 0x0E, 0x07};
  if (attr == NormalAttr || attr == HighlightAttr || attr == StatusAttr) return true;
  for (uint8_t a : fixed)
    if (attr == a) return true;
  return false;
}

// Cells of a row from its start: blanks to the margin (or Column), then
// each shown byte.
struct RowLayout {
  std::string Cells;
  // Cells beyond column 80 are dropped. Full depends on this limit: its padding is an unsigned
  // difference that would wrap to a huge count if the row were longer.
  void Add(uint8_t ch, size_t count = 1) {
    for (size_t i = 0; i < count && Cells.size() < Machine::Columns; ++i)
      Cells += static_cast<char>(ch);
  }
  std::string Full() const { return Cells + std::string(Machine::Columns - Cells.size(), ' '); }
};

std::string ExpectedTitle(const ViewerState& state) {
  RowLayout row;
  // The title runs from byte 2 to byte BodyStart - 2, so a BodyStart of 10 gives bytes 2 to 8. The
  // loop stops at 79 cells, but a tab is eight blanks wide and can still fill column 80, as it
  // does from 72 cells on; that is why the last cell may have to be taken off again.
  for (uint16_t p = 2; p + 2 <= state.BodyStart && row.Cells.size() < Machine::Columns - 1u; ++p)
    if (state.Byte(p) == TAB)
      row.Add(' ', 8);
    else
      row.Add(state.Byte(p));
  // The last column stays blank.
  if (row.Cells.size() == Machine::Columns) row.Cells.pop_back();
  return row.Full();
}

std::string LineRow(const ViewerState& state, uint16_t line) {
  const DocumentBlock& block = *state.Block;
  RowLayout row;
  row.Add(' ', block.LeftMargin);
  // The line ends at its CR or at DocLast, whichever comes first. Link markers with their digits
  // and style codes take up no column, and a tab is always eight blanks, not a move to a tab stop.
  // With a margin of 2, a style code, a letter, a tab and a letter give 2 + 1 + 8 + 1 = 12 cells,
  // and Full pads the rest.
  for (uint16_t p = StartOfLine(state, line); p < state.DocLast && state.Byte(p) != CR;) {
    const uint8_t ch = state.Byte(p++);
    if (ch == TAB) {
      row.Add(' ', 8);
    } else if (ch == LinkMarker) {
      while (p <= TextCapacity && block.Digits.Has(state.Byte(p))) ++p;
    } else if (!block.StyleCodes.Has(ch)) {
      row.Add(ch);
    }
  }
  return row.Full();
}

// Takes the characters alone; colours are checked separately, by attribute.
std::string RowOf(const Machine& pc, int row) {
  std::string text;
  for (int column = 1; column <= Machine::Columns; ++column)
    text += static_cast<char>(pc.CellAt(column, row).Char);
  return text;
}

std::string Where(int column, int row) {
  return "(" + std::to_string(column) + "," + std::to_string(row) + ")";
}

}  // namespace

std::string CheckWaitingViewer(const Machine& pc, const CallRecord& calls,
                               const ViewerState& state) {
  if (calls.StrayAccesses() != 0)
    return std::to_string(calls.StrayAccesses()) + " accesses outside the text buffer";
  if (pc.CursorColumn() < 1 || pc.CursorColumn() > Machine::Columns || pc.CursorRow() < 1 ||
      pc.CursorRow() > Machine::Rows)
    return "cursor off the screen at " + Where(pc.CursorColumn(), pc.CursorRow());
  for (int row = 1; row <= Machine::Rows; ++row)
    for (int column = 1; column <= Machine::Columns; ++column) {
      const uint8_t attr = pc.CellAt(column, row).Attr;
      if (!IsPaintedAttr(attr))
        return "attribute " + std::to_string(attr) + " at " + Where(column, row) +
               " is none the program paints with";
    }
  // The bottom row counts blank rows too, so the page always spans 23
  // lines, and its top line is a line of the document (line 1 at least).
  const unsigned lastTop = state.LastLine > 1 ? state.LastLine : 1;
  if (state.LineNo < 23 || state.LineNo - 22u > lastTop)
    return "page ends at line " + std::to_string(state.LineNo) + " of " +
           std::to_string(state.LastLine);
  return "";
}

std::string CheckStatusRow(const Machine& pc, const ViewerState& state) {
  const std::string row = RowOf(pc, StatusRowNumber);
  const std::string more = state.LineNo < state.LastLine ? " More.." : " End   ";
  std::string number = std::to_string(state.LineNo);
  number.insert(0, number.size() < 4 ? 4 - number.size() : 0, ' ');
  if (row.compare(0, 7, more) != 0 || row.compare(75, 4, number) != 0 || row[79] != ' ')
    return "status row \"" + row + "\" for the page ending at line " +
           std::to_string(state.LineNo) + " of " + std::to_string(state.LastLine);
  for (int column = 1; column <= Machine::Columns; ++column)
    if (pc.CellAt(column, StatusRowNumber).Attr != StatusAttr)
      return "status row cell " + Where(column, StatusRowNumber) + " not in the status colour";
  return "";
}

std::string CheckPageRows(const Machine& pc, const ViewerState& state) {
  const std::string title = state.BodyStart > 1 ? ExpectedTitle(state) : std::string(80, ' ');
  if (RowOf(pc, 1) != title) return "title row \"" + RowOf(pc, 1) + "\" for \"" + title + "\"";
  for (int row = 2; row <= 24; ++row) {
    const unsigned line = state.LineNo - 22u + static_cast<unsigned>(row) - 2u;
    const std::string want = line <= state.LastLine ? LineRow(state, static_cast<uint16_t>(line))
                                                    : std::string(Machine::Columns, ' ');
    if (RowOf(pc, row) != want)
      return "row " + std::to_string(row) + " \"" + RowOf(pc, row) + "\" for line " +
             std::to_string(line) + " \"" + want + "\"";
  }
  return "";
}

// Only the attribute of startCell is used: each cell must be a blank in the colour the screen had
// at the start, whatever character stood there.
std::string CheckShutDown(const Machine& pc, Cell startCell) {
  for (int row = 1; row <= Machine::Rows; ++row)
    for (int column = 1; column <= Machine::Columns; ++column)
      if (!(pc.CellAt(column, row) == Cell{' ', startCell.Attr}))
        return "cell " + Where(column, row) + " not blanked at the end";
  if (pc.CursorColumn() != 1 || pc.CursorRow() != 1 || !pc.CursorVisible())
    return "cursor not home and visible at the end";
  if (!pc.BlinkEnabled()) return "blinking left off at the end";
  return "";
}
