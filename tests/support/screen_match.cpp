/*
 * Compares cells from left to right and stops at the first mismatch, whose message gives both
 * sides in hexadecimal, since many codes and attributes cannot be read as characters.
 */
#include "support/screen_match.h"

#include <cstdio>

namespace {

std::string Hex(int value) {
  // "0x", two digits and the closing zero take 5 of the 8 bytes.
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

}  // namespace

::testing::AssertionResult ShowsAt(const ViewerRun& run, int column, int row,
                                   const std::string& text, int attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int col = column + static_cast<int>(i);
    const Cell cell = run.At(col, row);
    // Through uint8_t a byte such as 0xB2 compares as 178; as a signed char it would be negative
    // and never match.
    const uint8_t want = static_cast<uint8_t>(text[i]);
    if (cell.Char != want || cell.Attr != attr)
      return ::testing::AssertionFailure()
             << "row " << row << " column " << col << ": expected '" << text[i] << "' ("
             << Hex(want) << ") in " << Hex(attr) << ", found '" << static_cast<char>(cell.Char)
             << "' (" << Hex(cell.Char) << ") in " << Hex(cell.Attr) << "\n  row reads: ["
             << run.RowText(row) << "]";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult RowInAttr(const ViewerRun& run, int row, int attr) {
  for (int col = 1; col <= Machine::Columns; ++col)
    if (run.At(col, row).Attr != attr)
      return ::testing::AssertionFailure()
             << "row " << row << " column " << col << ": attribute " << Hex(run.At(col, row).Attr)
             << ", expected " << Hex(attr);
  return ::testing::AssertionSuccess();
}
