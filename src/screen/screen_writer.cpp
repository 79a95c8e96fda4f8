#include "screen/screen_writer.h"

#include "console/platform.h"
#include "console/video_cells.h"

namespace {

void SetBlinkBit(uint8_t bl) {
  Registers regs;
  regs.AX = 0x1003;
  regs.SetBL(bl);
  Intr(0x10, regs);
}

}  // namespace

uint8_t GetVideoMode() {
  Registers regs;
  regs.SetAH(0x0F);
  Intr(0x10, regs);
  return regs.AL();
}

void DetectDisplay() {
  VideoSegment = SegmentForMode(GetVideoMode());
  SnowCheck = IsColourDisplay() && !IsEgaVga() ? 1 : 0;
}

bool IsColourDisplay() {
  return VideoSegment == ColourSegment;
}

bool IsEgaVga() {
  Registers regs;
  regs.AX = 0x1C00;
  regs.CX = 0x0007;
  Intr(0x10, regs);
  if (regs.AL() == 0x1C) return true;

  regs = Registers();
  regs.AX = 0x1200;
  regs.SetBL(0x32);
  Intr(0x10, regs);
  if (regs.AL() == 0x12) return true;

  regs = Registers();
  regs.SetAH(0x12);
  regs.SetBL(0x10);
  regs.CX = 0xFFFF;
  Intr(0x10, regs);
  return regs.CX != 0xFFFF;
}

void WriteAt(uint8_t column, uint8_t row, uint8_t attr, TextRef text) {
  uint16_t offset = static_cast<uint16_t>((row - 1) * RowBytes + (column - 1) * CellBytes);
  if (text.Length == 0) return;
  for (uint8_t i = 0; i < text.Length; ++i) {
    StoreCell(offset, static_cast<uint16_t>((attr << 8) | text.Chars[i]));
    offset = static_cast<uint16_t>(offset + CellBytes);
  }
}

ShortString<255> Replicate(uint8_t ch, uint8_t count) {
  ShortString<255> text;
  // Every character fits, so none needs the capacity check of Append.
  for (uint8_t i = 0; i < count; ++i) text.Chars[i] = ch;
  text.Length = count;
  return text;
}

void BlinkOff(uint8_t displayType) {
  if (displayType == CgaDisplay) PortOut(CgaModePort, CgaText80Mode);
  if (displayType == EgaVgaDisplay) SetBlinkBit(0x00);
}

void BlinkOn(uint8_t displayType) {
  if (displayType == CgaDisplay) PortOut(CgaModePort, CgaText80BlinkMode);
  if (displayType == EgaVgaDisplay) SetBlinkBit(0x01);
}
