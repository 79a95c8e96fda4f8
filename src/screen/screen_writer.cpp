/*
 * Stores text straight into display cells and asks the video BIOS which display is present. The
 * detection leaves its results in VideoSegment and SnowCheck.
 */
#include "screen/screen_writer.h"

#include "console/bios_services.h"
#include "console/platform.h"
#include "console/video_cells.h"

namespace {

void SetBlinkBit(uint8_t bl) {
  Registers regs;
  regs.AX = (VideoPalette << 8) | PaletteBlink;
  regs.SetBL(bl);
  Intr(VideoInterrupt, regs);
}

}  // namespace

uint8_t GetVideoMode() {
  Registers regs;
  regs.SetAH(VideoGetMode);
  Intr(VideoInterrupt, regs);
  return regs.AL();
}

void DetectDisplay() {
  VideoSegment = SegmentForMode(GetVideoMode());
  // IsColourDisplay reads VideoSegment, so the line above must come first. The EGA/VGA probes run
  // only for a colour display.
  SnowCheck = IsColourDisplay() && !IsEgaVga() ? 1 : 0;
}

bool IsColourDisplay() {
  return VideoSegment == ColourSegment;
}

bool IsEgaVga() {
  Registers regs;
  regs.AX = (VideoState << 8) | StateBufferSize;
  regs.CX = 0x0007;
  Intr(VideoInterrupt, regs);
  // A BIOS that knows the function answers with its number in AL; otherwise the next, older call
  // is tried.
  if (regs.AL() == VideoState) return true;

  regs = Registers();
  regs.AX = VideoAlternateSelect << 8;
  regs.SetBL(AlternateVideoAccess);
  Intr(VideoInterrupt, regs);
  if (regs.AL() == VideoAlternateSelect) return true;

  regs = Registers();
  regs.SetAH(VideoAlternateSelect);
  regs.SetBL(AlternateEgaInfo);
  // A value the call replaces where it is supported: still 0xFFFF afterwards means nothing
  // answered.
  regs.CX = 0xFFFF;
  Intr(VideoInterrupt, regs);
  return regs.CX != 0xFFFF;
}

void WriteAt(uint8_t column, uint8_t row, uint8_t attr, TextRef text) {
  // Columns and rows count from 1, so column 1 of row 1 is offset 0.
  uint16_t offset = static_cast<uint16_t>((row - 1) * RowBytes + (column - 1) * CellBytes);
  if (text.Length == 0) return;
  for (uint8_t i = 0; i < text.Length; ++i) {
    // Attribute in the high byte, character in the low: 0x07 and 'A' make 0x0741.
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
  // A display type that is neither of the two is left as it is.
  if (displayType == CgaDisplay) PortOut(CgaModePort, CgaText80Mode);
  if (displayType == EgaVgaDisplay) SetBlinkBit(0x00);
}

void BlinkOn(uint8_t displayType) {
  if (displayType == CgaDisplay) PortOut(CgaModePort, CgaText80BlinkMode);
  if (displayType == EgaVgaDisplay) SetBlinkBit(0x01);
}
