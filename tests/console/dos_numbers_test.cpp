// DOS's and the BIOS's numbers against their own reference. The program and
// the machines that play the PC share these names, so a wrong number would
// pass every other test and fail only on a real PC.
#include <gtest/gtest.h>

#include "console/bios_services.h"
#include "console/dos_functions.h"
#include "console/dos_prefix.h"

namespace {

// Each row sets a constant from the headers beside the same number written out as a literal, so a
// slip in a header cannot correct itself here. The prefix rows also fit together: the command tail
// starts at 0x81 and has room for 127 bytes, and 0x81 + 127 = 0x100, just where a .COM program
// starts.
TEST(DosNumbers, AreTheOnesDosDocuments) {
  const struct {
    const char* Name;
    unsigned Named;
    // Has to stay a plain literal: written with the constant it checks, a row would compare the
    // constant with itself and pass whatever its value.
    unsigned Documented;
  } cases[] = {
      {"int 21h", DosInterrupt, 0x21},
      {"Ctrl-Break exit address", BreakInterrupt, 0x23},
      {"critical-error handler address", CriticalErrorInterrupt, 0x24},
      {"display string", DosPrintString, 0x09},
      {"set interrupt vector", DosSetVector, 0x25},
      {"get interrupt vector", DosGetVector, 0x35},
      {"create file with handle", DosCreate, 0x3C},
      {"open file with handle", DosOpen, 0x3D},
      {"open for reading only", DosOpenForReading, 0x00},
      {"close file with handle", DosClose, 0x3E},
      {"write to file or device", DosWrite, 0x40},
      {"IOCTL", DosIoctl, 0x44},
      {"IOCTL get device information", IoctlGetDeviceInfo, 0x00},
      {"IOCTL set device information", IoctlSetDeviceInfo, 0x01},
      {"device information: a character device", DeviceInfoIsDevice, 0x0080},
      {"device information: binary (raw) mode", DeviceInfoBinary, 0x0020},
      {"terminate with return code", DosExit, 0x4C},
      {"prefix size, where a .COM program starts", PrefixBytes, 0x100},
      {"top of memory", PrefixMemoryEnd, 0x02},
      {"command tail's length", PrefixTailLength, 0x80},
      {"command tail", PrefixTailStart, 0x81},
      {"command tail's room, CR included", PrefixTailCapacity, 127},
  };
  // EXPECT lets the loop go on after a mismatch, so one run shows every wrong row. Both values
  // print in decimal, 0x4C as 76, and the name tells which row it was.
  for (const auto& c : cases) EXPECT_EQ(c.Named, c.Documented) << c.Name;
}

// The rows mix interrupt numbers, function numbers and subfunction numbers, so equal values are no
// mistake: 0x10 is right for the video interrupt, the palette function and the EGA information
// alike.
TEST(BiosNumbers, AreTheOnesTheBiosDocuments) {
  const struct {
    const char* Name;
    unsigned Named;
    // Wide enough for the time slice call as well, whose 0x1680 fills the whole of AX, while a
    // function number such as 0x0E is shifted into AH by its caller.
    unsigned Documented;
  } cases[] = {
      {"video services", VideoInterrupt, 0x10},
      {"set video mode", VideoSetMode, 0x00},
      {"set cursor type", VideoSetCursorShape, 0x01},
      {"set cursor position", VideoSetCursor, 0x02},
      {"read cursor position", VideoGetCursor, 0x03},
      {"write teletype", VideoTeletype, 0x0E},
      {"get current video mode", VideoGetMode, 0x0F},
      {"palette registers", VideoPalette, 0x10},
      {"toggle intensity/blinking", PaletteBlink, 0x03},
      {"alternate select", VideoAlternateSelect, 0x12},
      {"alternate select: EGA information", AlternateEgaInfo, 0x10},
      {"alternate select: video addressing", AlternateVideoAccess, 0x32},
      {"save/restore video state", VideoState, 0x1C},
      {"video state: buffer size", StateBufferSize, 0x00},
      {"system services", SystemInterrupt, 0x15},
      {"wait", SystemWait, 0x86},
      {"keyboard services", KeyboardInterrupt, 0x16},
      {"read keyboard", KeyboardRead, 0x00},
      {"keyboard status", KeyboardPeek, 0x01},
      {"printer services", PrinterInterrupt, 0x17},
      {"initialize printer port", PrinterInitialise, 0x01},
      {"read printer status", PrinterGetStatus, 0x02},
      {"DOS idle", DosIdleInterrupt, 0x28},
      {"multiplex", MultiplexInterrupt, 0x2F},
      {"release current virtual machine time slice", ReleaseTimeSlice, 0x1680},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Named, c.Documented) << c.Name;
}

}  // namespace
