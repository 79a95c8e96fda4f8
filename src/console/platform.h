// The machine underneath the console services: interrupts, ports, the video
// text buffer, the command line, files and the program's end. Each target
// (the stand-in PC on the host, DOS itself) supplies these; everything above
// them is the same code on both.
#pragma once

#include <stdint.h>

#include "console/dos_error_codes.h"
#include "console/pc_keyboard.h"
#include "console/short_string.h"

struct Registers {
  uint16_t AX = 0, BX = 0, CX = 0, DX = 0, BP = 0, SI = 0, DI = 0, DS = 0, ES = 0, Flags = 0;

  uint8_t AH() const { return static_cast<uint8_t>(AX >> 8); }
  uint8_t AL() const { return static_cast<uint8_t>(AX); }
  uint8_t BH() const { return static_cast<uint8_t>(BX >> 8); }
  uint8_t BL() const { return static_cast<uint8_t>(BX); }
  uint8_t CH() const { return static_cast<uint8_t>(CX >> 8); }
  uint8_t CL() const { return static_cast<uint8_t>(CX); }
  uint8_t DH() const { return static_cast<uint8_t>(DX >> 8); }
  uint8_t DL() const { return static_cast<uint8_t>(DX); }
  void SetAH(uint8_t v) { AX = static_cast<uint16_t>((AX & 0x00FF) | (v << 8)); }
  void SetAL(uint8_t v) { AX = static_cast<uint16_t>((AX & 0xFF00) | v); }
  void SetBL(uint8_t v) { BX = static_cast<uint16_t>((BX & 0xFF00) | v); }
};

// The CGA's status port (its retrace bits) and mode-control port.
constexpr uint16_t CgaStatusPort = 0x3DA;
constexpr uint16_t CgaModePort = 0x3D8;

// The zero flag of Flags, as int 16h reports "no key waiting".
constexpr uint16_t ZeroFlag = 0x0040;
constexpr uint16_t CarryFlag = 0x0001;

// Loads the registers, raises the interrupt, stores the registers back.
void Intr(uint8_t number, Registers& regs);

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);
void DisableInterrupts();
void EnableInterrupts();

// One 16-bit word of memory, as the video text buffer is reached.
uint16_t PeekWord(uint16_t segment, uint16_t offset);
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);

uint8_t PlatformParamCount();
// Parameter number 1..count; anything else gives the empty string.
ShortString<255> PlatformParamStr(uint8_t number);

[[noreturn]] void PlatformHalt(uint8_t exitCode);

// Files by name, as DOS offers them. Every call answers a DOS error code
// (console/dos_error_codes.h), 0 for success.
using FileHandle = int16_t;
constexpr FileHandle NoFile = -1;
// A device name such as "LPT1" opens the device.
uint16_t PlatformOpenRead(TextRef name, FileHandle& handle);
uint16_t PlatformCreate(TextRef name, FileHandle& handle);
uint16_t PlatformWrite(FileHandle handle, const uint8_t* data, uint16_t count, uint16_t& written);
uint16_t PlatformClose(FileHandle handle);
