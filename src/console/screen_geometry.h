// The PC's text screen as the whole system lays it out: 80 columns by 25
// rows, the title on the top row, the document on the rows between and the
// status on the bottom row. Every platform, the builder and the page take
// these numbers from here.
#pragma once

#include <stdint.h>

constexpr uint8_t ScreenColumns = 80;
constexpr uint8_t ScreenRows = 25;
constexpr uint8_t TitleRow = 1;
constexpr uint8_t FirstTextRow = 2;
constexpr uint8_t LastTextRow = ScreenRows - 1;
constexpr uint8_t TextRows = LastTextRow - FirstTextRow + 1;
constexpr uint8_t StatusRow = ScreenRows;
// One cell of the text buffer: its character and its attribute.
constexpr uint16_t CellBytes = 2;
constexpr uint16_t RowBytes = ScreenColumns * CellBytes;
