// BIOS key words as the keyboard delivers them: scan code in the high byte,
// character in the low byte (0 for a two-byte key).
#pragma once

#include <stdint.h>

constexpr uint16_t ScanKey(uint8_t scan) {
  return static_cast<uint16_t>(scan << 8);
}
constexpr uint16_t PlainKey(uint8_t ch) {
  return ch;
}

constexpr uint16_t KeyEsc = 0x011B;
constexpr uint16_t KeyEnter = 0x1C0D;
constexpr uint16_t KeyBackspace = 0x0E08;
constexpr uint16_t KeySpace = 0x3920;
constexpr uint16_t KeyF1 = ScanKey(0x3B);
constexpr uint16_t KeyUp = ScanKey(0x48);
constexpr uint16_t KeyDown = ScanKey(0x50);
constexpr uint16_t KeyLeft = ScanKey(0x4B);
constexpr uint16_t KeyRight = ScanKey(0x4D);
constexpr uint16_t KeyPgUp = ScanKey(0x49);
constexpr uint16_t KeyPgDn = ScanKey(0x51);
constexpr uint16_t KeyHome = ScanKey(0x47);
constexpr uint16_t KeyEnd = ScanKey(0x4F);
constexpr uint16_t KeyIns = ScanKey(0x52);
constexpr uint16_t KeyDel = ScanKey(0x53);
constexpr uint16_t KeyCtrlPgUp = ScanKey(0x84);
constexpr uint16_t KeyCtrlPgDn = ScanKey(0x76);
constexpr uint16_t KeyAltPgUp = ScanKey(0x99);
constexpr uint16_t KeyAltPgDn = ScanKey(0xA1);
constexpr uint16_t KeyAltD = ScanKey(0x20);
// Alt-1 .. Alt-9 are 0x78 .. 0x80, Alt-0 is 0x81.
constexpr uint16_t KeyAltDigit(int digit) {
  return ScanKey(static_cast<uint8_t>(digit == 0 ? 0x81 : 0x77 + digit));
}
