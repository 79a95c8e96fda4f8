// The DOS services the program calls: int 21h's functions, by the value of
// AH, and the interrupts by which DOS hands a Ctrl-Break or a critical
// error to the program's own handlers.
#pragma once

#include <stdint.h>

constexpr uint8_t DosInterrupt = 0x21;
constexpr uint8_t BreakInterrupt = 0x23;
constexpr uint8_t CriticalErrorInterrupt = 0x24;

// Text up to a '$' at DS:DX, to the console.
constexpr uint8_t DosPrintString = 0x09;
// DOS's version: the major number in AL, the minor in AH.
constexpr uint8_t DosGetVersion = 0x30;
// The vector numbered AL: set from DS:DX, got into ES:BX.
constexpr uint8_t DosSetVector = 0x25;
constexpr uint8_t DosGetVector = 0x35;
// Handles: by the name at DS:DX, created with the attributes in CX or
// opened with the access in AL; then written from DS:DX, CX bytes; closed.
constexpr uint8_t DosCreate = 0x3C;
constexpr uint8_t DosOpen = 0x3D;
constexpr uint8_t DosClose = 0x3E;
constexpr uint8_t DosWrite = 0x40;
// Read into DS:DX, CX bytes (AX: how many came); move the file's position
// to CX:DX from where AL says (DX:AX: the new position).
constexpr uint8_t DosRead = 0x3F;
constexpr uint8_t DosSeek = 0x42;
// Device control, its subfunction in AL.
constexpr uint8_t DosIoctl = 0x44;
// The memory block at ES resized to BX paragraphs.
constexpr uint8_t DosResizeMemory = 0x4A;
// The program ends with the exit code in AL.
constexpr uint8_t DosExit = 0x4C;

constexpr uint8_t DosOpenForReading = 0x00;
constexpr uint8_t SeekFromStart = 0x00;
constexpr uint8_t SeekFromEnd = 0x02;
// The first DOS that names the program's own file after its environment.
constexpr uint8_t DosNamingItself = 3;

// IOCTL's subfunctions on a handle's device information word, in DX.
constexpr uint8_t IoctlGetDeviceInfo = 0x00;
constexpr uint8_t IoctlSetDeviceInfo = 0x01;
constexpr uint16_t DeviceInfoIsDevice = 0x0080;
// A device in binary mode passes every byte as it is, control codes too.
constexpr uint16_t DeviceInfoBinary = 0x0020;
