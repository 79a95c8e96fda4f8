// Files through DOS handles. A device name such as "LPT1" opens the device
// itself; devices are switched to binary so that control codes pass as
// they are.
#include "console/dos_error_codes.h"
#include "console/dos_functions.h"
#include "console/platform.h"
#include "dos/dos_calls.h"

namespace {

// DOS wants the name NUL-terminated.
struct NameBuffer {
  char Chars[256];
  explicit NameBuffer(TextRef name) {
    for (uint8_t i = 0; i < name.Length; ++i) Chars[i] = static_cast<char>(name.Chars[i]);
    Chars[name.Length] = 0;
  }
  uint16_t Offset() const { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(Chars)); }
};

void UseBinaryIfDevice(FileHandle handle) {
  Registers regs;
  regs.AX = (DosIoctl << 8) | IoctlGetDeviceInfo;
  regs.BX = static_cast<uint16_t>(handle);
  if (!DosFileCall(DosIoctl, regs) || (regs.DX & DeviceInfoIsDevice) == 0) return;
  const uint16_t info = static_cast<uint16_t>((regs.DX & 0x00FF) | DeviceInfoBinary);
  regs = Registers();
  regs.AX = (DosIoctl << 8) | IoctlSetDeviceInfo;
  regs.BX = static_cast<uint16_t>(handle);
  regs.DX = info;
  DosFileCall(DosIoctl, regs);
}

// Function AH with the name in DS:DX; the handle on success.
uint16_t OpenByName(uint8_t function, uint8_t al, TextRef name, FileHandle& handle) {
  handle = NoFile;
  const NameBuffer buffer(name);
  Registers regs;
  regs.SetAL(al);
  regs.CX = 0;  // attributes of a created file: none
  regs.DX = buffer.Offset();
  if (!DosFileCall(function, regs)) return regs.AX;
  handle = static_cast<FileHandle>(regs.AX);
  UseBinaryIfDevice(handle);
  return 0;
}

}  // namespace

uint16_t PlatformOpenRead(TextRef name, FileHandle& handle) {
  return OpenByName(DosOpen, DosOpenForReading, name, handle);
}

uint16_t PlatformCreate(TextRef name, FileHandle& handle) {
  return OpenByName(DosCreate, 0, name, handle);
}

uint16_t PlatformWrite(FileHandle handle, const uint8_t* data, uint16_t count, uint16_t& written) {
  written = 0;
  if (handle < 0) return DosInvalidHandle;
  Registers regs;
  regs.BX = static_cast<uint16_t>(handle);
  regs.CX = count;
  regs.DX = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(data));
  if (!DosFileCall(DosWrite, regs)) return regs.AX;
  written = regs.AX;
  return 0;
}

uint16_t PlatformClose(FileHandle handle) {
  if (handle < 0) return DosInvalidHandle;
  Registers regs;
  regs.BX = static_cast<uint16_t>(handle);
  if (!DosFileCall(DosClose, regs)) return regs.AX;
  return 0;
}
