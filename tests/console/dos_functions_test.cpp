// The DOS function numbers against DOS's own reference. The program calls
// them and the test machine answers them by the same names, so a wrong
// number would pass every other test and fail only on a real DOS.
#include "console/dos_functions.h"

#include <gtest/gtest.h>

namespace {

TEST(DosFunctions, AreTheNumbersDosDocuments) {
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
  };
  for (const auto& c : cases) EXPECT_EQ(c.Named, c.Documented) << c.Name;
}

}  // namespace
