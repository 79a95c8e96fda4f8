// The screen's picture dot for dot, painted by the program for its page: a
// loop over every dot that the page's script, still cold when it draws the
// first screen, would run many times slower.
#include <emscripten.h>
#include <stdint.h>

#include "console/pc_palette.h"
#include "console/screen_geometry.h"

namespace {

// The page's console font: 8 dots wide, a byte a line.
constexpr int CellWidth = 8, CellHeight = 16;
constexpr int PictureWidth = ScreenColumns * CellWidth;
constexpr int CellCount = ScreenColumns * ScreenRows;

uint8_t Font[256 * CellHeight];
uint8_t Cells[CellCount * 2];
uint32_t Picture[PictureWidth * ScreenRows * CellHeight];

// Canvas pixels are bytes R, G, B, A in memory: little-endian ABGR words.
constexpr uint32_t Dot(uint32_t rgb) {
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
}

}  // namespace

extern "C" {

// The font's 4,096 bytes, which the page copies in once.
EMSCRIPTEN_KEEPALIVE uint8_t* SelfdocFont() {
  return Font;
}

// The cells to paint, character and attribute row by row, as the page
// last showed them.
EMSCRIPTEN_KEEPALIVE uint8_t* SelfdocCells() {
  return Cells;
}

// Paints cells From .. From + Count - 1 into the picture (640 x 400 dots,
// RGBA) and gives it: the cell CursorCell (-1 for none) with the cursor's
// two lines; with Blink the background's bright bit makes the text blink
// instead, so it is left out.
EMSCRIPTEN_KEEPALIVE const uint32_t* SelfdocPaint(int from, int count, int cursorCell, int blink) {
  for (int cell = from; cell < from + count && cell < CellCount; ++cell) {
    const uint8_t ch = Cells[cell * 2], attr = Cells[cell * 2 + 1];
    const uint32_t fg = Dot(PcPalette[attr & 15]);
    const uint32_t bg = Dot(PcPalette[blink ? (attr >> 4) & 7 : attr >> 4]);
    uint32_t* dot = Picture + (cell / ScreenColumns) * CellHeight * PictureWidth +
                    (cell % ScreenColumns) * CellWidth;
    const uint32_t change = fg ^ bg;
    for (int line = 0; line < CellHeight; ++line, dot += PictureWidth) {
      uint32_t bits = Font[ch * CellHeight + line];
      if (cell == cursorCell && line >= CellHeight - 3 && line < CellHeight - 1) bits = 0xFF;
      // Without a branch a dot: the first code the browser runs is not
      // yet optimised, and guesses each branch anew.
      for (int x = 0; x < CellWidth; ++x) dot[x] = bg ^ (change & (0u - ((bits >> (7 - x)) & 1)));
    }
  }
  return Picture;
}
}
