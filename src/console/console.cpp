#include "console/console.h"

#include "console/bios_clock.h"
#include "console/bios_services.h"
#include "console/numbers.h"
#include "console/platform.h"
#include "console/screen_geometry.h"
#include "console/video_cells.h"

uint8_t CurrentAttr = 0x07;

namespace {

struct ConsoleState {
  uint8_t Columns = ScreenColumns;
  uint8_t StartAttr = 0x07;
  // The window, 0-based and inclusive.
  uint8_t Left = 0, Top = 0, Right = ScreenColumns - 1, Bottom = ScreenRows - 1;
  // The second code of a two-byte key, handed over by the next ReadKey.
  uint8_t PendingCode = 0;
  // What Ctrl-Break and Ctrl-C do; until it is given, they are keys.
  void (*BreakAction)() = nullptr;
};

ConsoleState Console;

uint8_t BiosVideoMode(uint8_t& columns) {
  Registers regs;
  regs.SetAH(VideoGetMode);
  Intr(VideoInterrupt, regs);
  columns = regs.AH();
  return regs.AL();
}

void SetBiosMode(uint8_t mode) {
  Registers regs;
  regs.AX = static_cast<uint16_t>((VideoSetMode << 8) | mode);
  Intr(VideoInterrupt, regs);
}

// Takes the display's mode as it now stands: width, full window. Returns
// the mode.
uint8_t AdoptMode() {
  uint8_t columns = ScreenColumns;
  const uint8_t mode = BiosVideoMode(columns);
  Console.Columns = columns == 0 ? ScreenColumns : columns;
  Console.Left = 0;
  Console.Top = 0;
  Console.Right = static_cast<uint8_t>(Console.Columns - 1);
  Console.Bottom = ScreenRows - 1;
  return mode;
}

void BiosCursor(uint8_t& column, uint8_t& row) {
  Registers regs;
  regs.SetAH(VideoGetCursor);
  Intr(VideoInterrupt, regs);
  column = regs.DL();
  row = regs.DH();
}

void SetBiosCursor(uint8_t column, uint8_t row) {
  Registers regs;
  regs.SetAH(VideoSetCursor);
  regs.DX = static_cast<uint16_t>((row << 8) | column);
  Intr(VideoInterrupt, regs);
}

uint16_t CellOffset(uint8_t column, uint8_t row) {
  return static_cast<uint16_t>((row * Console.Columns + column) * CellBytes);
}

uint16_t BlankCell() {
  return static_cast<uint16_t>((CurrentAttr << 8) | ' ');
}

void CopyRow(uint8_t from, uint8_t to) {
  for (uint8_t col = Console.Left; col <= Console.Right; ++col)
    StoreCell(CellOffset(col, to), LoadCell(CellOffset(col, from)));
}

void BlankRow(uint8_t row) {
  for (uint8_t col = Console.Left; col <= Console.Right; ++col)
    StoreCell(CellOffset(col, row), BlankCell());
}

// Rows First..Bottom of the window move up by one; the bottom row is freed.
void ScrollUpFrom(uint8_t first) {
  for (uint8_t row = first; row < Console.Bottom; ++row)
    CopyRow(static_cast<uint8_t>(row + 1), row);
  BlankRow(Console.Bottom);
}

// Rows First..Bottom of the window move down by one; row First is freed.
void ScrollDownFrom(uint8_t first) {
  for (uint8_t row = Console.Bottom; row > first; --row)
    CopyRow(static_cast<uint8_t>(row - 1), row);
  BlankRow(first);
}

// The BIOS tick count, from midnight. The timer may tick between the two
// words; the high word read again tells.
uint32_t TickCount() {
  for (;;) {
    const uint16_t high = PeekWord(BiosDataSegment, TickCountHigh);
    const uint16_t low = PeekWord(BiosDataSegment, TickCountLow);
    if (PeekWord(BiosDataSegment, TickCountHigh) == high)
      return (static_cast<uint32_t>(high) << 16) | low;
  }
}

void RingBell() {
  Registers regs;
  regs.AX = (VideoTeletype << 8) | 7;
  Intr(VideoInterrupt, regs);
}

}  // namespace

void StartConsole() {
  uint8_t columns = ScreenColumns;
  const uint8_t mode = BiosVideoMode(columns);
  if (mode != MonochromeTextMode && mode > ColourTextMode) SetBiosMode(ColourTextMode);
  // Where the buffer is for this mode; until the display is detected, no
  // store waits for a retrace.
  VideoSegment = SegmentForMode(AdoptMode());
  SnowCheck = 0;
  uint8_t column = 0, row = 0;
  BiosCursor(column, row);
  const uint16_t cell = LoadCell(CellOffset(column, row));
  Console.StartAttr = static_cast<uint8_t>((cell >> 8) & 0x7F);
  CurrentAttr = Console.StartAttr;
  Console.PendingCode = 0;
}

void TextModeColour80() {
  SetBiosMode(ColourTextMode);
  AdoptMode();
  CurrentAttr = Console.StartAttr;
}

void SetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  if (left < 1 || top < 1 || left > right || top > bottom || right > Console.Columns ||
      bottom > ScreenRows)
    return;
  Console.Left = static_cast<uint8_t>(left - 1);
  Console.Top = static_cast<uint8_t>(top - 1);
  Console.Right = static_cast<uint8_t>(right - 1);
  Console.Bottom = static_cast<uint8_t>(bottom - 1);
  SetBiosCursor(Console.Left, Console.Top);
}

void GotoXY(uint8_t column, uint8_t row) {
  if (column < 1 || row < 1) return;
  const unsigned x = Console.Left + column - 1u;
  const unsigned y = Console.Top + row - 1u;
  if (x > Console.Right || y > Console.Bottom) return;
  SetBiosCursor(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
}

uint8_t WhereX() {
  uint8_t column = 0, row = 0;
  BiosCursor(column, row);
  return static_cast<uint8_t>(column - Console.Left + 1);
}

uint8_t WhereY() {
  uint8_t column = 0, row = 0;
  BiosCursor(column, row);
  return static_cast<uint8_t>(row - Console.Top + 1);
}

void InsertLine() {
  uint8_t column = 0, row = 0;
  BiosCursor(column, row);
  ScrollDownFrom(row);
}

void DeleteLine() {
  uint8_t column = 0, row = 0;
  BiosCursor(column, row);
  ScrollUpFrom(row);
}

void WriteChar(uint8_t ch) {
  if (ch == 7) {
    RingBell();
    return;
  }
  uint8_t column = 0, row = 0;
  BiosCursor(column, row);
  // A cursor left outside the window (by a window change) starts at its corner.
  if (column < Console.Left || column > Console.Right) column = Console.Left;
  if (row < Console.Top || row > Console.Bottom) row = Console.Top;
  bool newLine = false;
  switch (ch) {
    case 8:
      if (column > Console.Left) --column;
      break;
    case 10:
      newLine = true;
      break;
    case 13:
      column = Console.Left;
      break;
    default:
      StoreCell(CellOffset(column, row), static_cast<uint16_t>((CurrentAttr << 8) | ch));
      if (column < Console.Right) {
        ++column;
      } else {
        column = Console.Left;
        newLine = true;
      }
  }
  if (newLine) {
    if (row < Console.Bottom)
      ++row;
    else
      ScrollUpFrom(Console.Top);
  }
  SetBiosCursor(column, row);
}

void WriteText(TextRef text) {
  for (uint8_t i = 0; i < text.Length; ++i) WriteChar(text.Chars[i]);
}

void WriteNumber(int32_t value, uint8_t width) {
  WriteText(NumberToText(value, width));
}

void WriteLineEnd() {
  WriteChar(13);
  WriteChar(10);
}

bool KeyPressed() {
  if (Console.PendingCode != 0) return true;
  Registers regs;
  regs.SetAH(KeyboardPeek);
  Intr(KeyboardInterrupt, regs);
  return (regs.Flags & ZeroFlag) == 0;
}

uint8_t ReadKey() {
  if (Console.PendingCode != 0) {
    const uint8_t code = Console.PendingCode;
    Console.PendingCode = 0;
    return code;
  }
  Registers regs;
  regs.SetAH(KeyboardRead);
  Intr(KeyboardInterrupt, regs);
  if ((regs.AX == CtrlBreakKeyWord || regs.AX == CtrlCKeyWord) && Console.BreakAction != nullptr)
    Console.BreakAction();
  if (regs.AL() == 0) Console.PendingCode = regs.AH();
  return regs.AL();
}

void OnBreak(void (*action)()) {
  Console.BreakAction = action;
}

void Idle() {
  Registers regs;
  Intr(DosIdleInterrupt, regs);
}

void Delay(uint16_t milliseconds) {
  const uint32_t micro = static_cast<uint32_t>(milliseconds) * 1000u;
  Registers regs;
  regs.SetAH(SystemWait);
  regs.CX = static_cast<uint16_t>(micro >> 16);
  regs.DX = static_cast<uint16_t>(micro & 0xFFFF);
  Intr(SystemInterrupt, regs);
  if ((regs.Flags & CarryFlag) == 0) return;
  // A BIOS without the wait call: count its timer ticks instead, and give
  // the rest of each time slice away between looks (int 2Fh AX=1680h, which
  // multitaskers honour and plain DOS ignores) so that nothing spins.
  const uint32_t wanted = TicksIn(milliseconds);
  uint32_t waited = 0;
  uint32_t last = TickCount();
  while (waited < wanted) {
    Registers slice;
    slice.AX = ReleaseTimeSlice;
    Intr(MultiplexInterrupt, slice);
    const uint32_t now = TickCount();
    // At midnight the count starts again from 0.
    waited += now >= last ? now - last : now + TicksPerDay - last;
    last = now;
  }
}
