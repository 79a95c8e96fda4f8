// Random changes to the PC's screen, painted and played into libvterm: after
// every paint the emulated terminal must show what the PC's buffer holds,
// cell by cell, and the cursor where the PC has it, on each kind of terminal
// the painter knows. The first byte picks the terminal and the display;
// then each change is an opcode and its operands.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vterm.h>

#include <string>

#include "e2e/terminal_look.h"
#include "host/terminal_caps.h"
#include "host/terminal_paint.h"

namespace {

constexpr int Columns = Frame::Columns;
constexpr int Rows = Frame::Rows;

struct TerminalType {
  const char* Name;
  bool Direct;
};
constexpr TerminalType Types[] = {
    {"xterm-256color", true}, {"xterm-256color", false},  {"rxvt-unicode", false},
    {"linux", false},         {"screen-256color", false}, {"vt100", false},
};
constexpr int TypeCount = sizeof Types / sizeof Types[0];

// What another program on the same terminal entry may leave on the
// terminal while the viewer is stopped.
std::string Meanwhile(const TerminalCaps& caps, uint8_t which) {
  switch (which % 4) {
    case 1:
      return Format(caps.ScrollRegion, 0, 24) + caps.Reset + caps.Clear;
    case 2:
      return Format(caps.ScrollRegion, 4, 9) + caps.Bold + caps.Reverse + caps.CharsetOn;
    case 3:
      return "$ ls\r\nfile\r\n" + caps.Underline + caps.ShowCursor;
    default:
      return "";
  }
}

[[noreturn]] void Finding(const std::string& what) {
  fprintf(stderr, "painter fuzz finding: %s\n", what.c_str());
  abort();
}

const TerminalCaps& CapsOf(int type) {
  static TerminalCaps caps[TypeCount];
  static bool read[TypeCount] = {};
  if (!read[type]) {
    if (!ReadTerminalCaps(Types[type].Name, 1, true, Types[type].Direct, caps[type]))
      Finding(std::string("no terminfo entry for ") + Types[type].Name);
    read[type] = true;
  }
  return caps[type];
}

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

struct Pc {
  uint8_t Cells[Columns * Rows * 2];
  bool Monochrome, BlinkEnabled;
  int CursorColumn = 1, CursorRow = 1;
  bool CursorVisible = false;

  uint8_t* Cell(int column, int row) { return Cells + 2 * (row * Columns + column); }
  void Blank(int row, uint8_t attr) {
    for (int c = 0; c < Columns; ++c) {
      Cell(c, row)[0] = ' ';
      Cell(c, row)[1] = attr;
    }
  }
  // Rows Top..Bottom one up (or down); the row that comes in blank in Attr,
  // as the BIOS scrolls a window of whole rows.
  void Scroll(int top, int bottom, bool up, uint8_t attr) {
    if (up) {
      memmove(Cell(0, top), Cell(0, top + 1), static_cast<size_t>((bottom - top) * Columns * 2));
      Blank(bottom, attr);
    } else {
      memmove(Cell(0, top + 1), Cell(0, top), static_cast<size_t>((bottom - top) * Columns * 2));
      Blank(top, attr);
    }
  }
};

void Check(VTerm* vterm, const Pc& pc, ColourDepth depth, int step) {
  VTermScreen* screen = vterm_obtain_screen(vterm);
  for (int row = 0; row < Rows; ++row)
    for (int column = 0; column < Columns; ++column) {
      const int i = row * Columns + column;
      const Look want =
          ExpectedLook(pc.Cells[2 * i], pc.Cells[2 * i + 1], pc.Monochrome, pc.BlinkEnabled, depth);
      VTermScreenCell cell = {};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      const Look got = ShownLook(cell);
      if (!(want == got))
        Finding("paint " + std::to_string(step) + ", row " + std::to_string(row + 1) + " column " +
                std::to_string(column + 1) + ": expected " + Describe(want) + ", shown " +
                Describe(got));
    }
  if (!pc.CursorVisible) return;
  VTermPos cursor = {};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm), &cursor);
  if (cursor.row != pc.CursorRow - 1 || cursor.col != pc.CursorColumn - 1)
    Finding("paint " + std::to_string(step) + ": the cursor at row " +
            std::to_string(cursor.row + 1) + " column " + std::to_string(cursor.col + 1) +
            ", not " + std::to_string(pc.CursorRow) + ", " + std::to_string(pc.CursorColumn));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t setup = in.Next();
  const int type = setup % TypeCount;
  const TerminalCaps& caps = CapsOf(type);
  // Sometimes a terminal larger than the PC's screen.
  const bool larger = (setup & 0x80) != 0;
  const int columns = larger ? Columns + 7 : Columns, rows = larger ? Rows + 3 : Rows;
  Pc pc;
  pc.Monochrome = caps.Depth == ColourDepth::None || (setup & 0x40) != 0;
  pc.BlinkEnabled = (setup & 0x20) != 0;
  for (int row = 0; row < Rows; ++row) pc.Blank(row, 0x07);
  const ColourDepth depth = pc.Monochrome ? ColourDepth::None : caps.Depth;

  VTerm* vterm = vterm_new(rows, columns);
  vterm_set_utf8(vterm, 1);
  vterm_screen_reset(vterm_obtain_screen(vterm), 1);
  TerminalPainter painter(caps, columns, rows);
  int step = 0;
  const auto paint = [&] {
    std::string out;
    painter.Paint(Frame{pc.Cells, pc.Monochrome, pc.BlinkEnabled, pc.CursorColumn, pc.CursorRow,
                        pc.CursorVisible},
                  out);
    vterm_input_write(vterm, out.data(), out.size());
    Check(vterm, pc, depth, ++step);
  };
  while (!in.Empty()) {
    switch (in.Next() % 7) {
      case 0: {  // cells written in a row, wrapping to the next
        int column = in.Next() % Columns, row = in.Next() % Rows;
        for (int n = in.Next() % 96; n > 0; --n) {
          pc.Cell(column, row)[0] = in.Next();
          pc.Cell(column, row)[1] = in.Next();
          if (++column == Columns) {
            column = 0;
            row = (row + 1) % Rows;
          }
        }
        break;
      }
      case 1:
      case 2: {  // a band of rows scrolled
        int top = in.Next() % Rows, bottom = in.Next() % Rows;
        if (top > bottom) std::swap(top, bottom);
        const uint8_t attr = in.Next();
        if (top < bottom) pc.Scroll(top, bottom, (in.Next() & 1) != 0, attr);
        break;
      }
      case 3: {  // rows blanked
        const int first = in.Next() % Rows;
        const uint8_t attr = in.Next();
        for (int row = first, n = in.Next() % Rows; n >= 0 && row < Rows; ++row, --n)
          pc.Blank(row, attr);
        break;
      }
      case 4:
        pc.CursorColumn = 1 + in.Next() % Columns;
        pc.CursorRow = 1 + in.Next() % Rows;
        pc.CursorVisible = (in.Next() & 1) != 0;
        break;
      case 5: {  // stopped and continued: someone else had the terminal
        const std::string other = Meanwhile(caps, in.Next());
        vterm_input_write(vterm, other.data(), other.size());
        painter.Invalidate();
        break;
      }
      case 6:
        paint();
        break;
    }
  }
  paint();
  vterm_free(vterm);
  return 0;
}
