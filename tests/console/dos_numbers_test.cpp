// DOS's numbers against its own reference. The program and the test
// machine share these names, so a wrong number would pass every other test
// and fail only on a real DOS.
#include <gtest/gtest.h>

#include "console/dos_functions.h"
#include "console/dos_prefix.h"

namespace {

TEST(DosNumbers, AreTheOnesDosDocuments) {
  const struct {
    const char* Name;
    unsigned Named;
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
  for (const auto& c : cases) EXPECT_EQ(c.Named, c.Documented) << c.Name;
}

}  // namespace
