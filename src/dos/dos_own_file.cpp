// A book's parts, read from the program's own file. The file is opened
// for each read and closed again, so that a disk changed or a file moved
// meanwhile fails that read instead of reading another file's bytes.
#include "book/book_layer.h"
#include "console/dos_functions.h"
#include "console/dos_prefix.h"
#include "console/platform.h"
#include "dos/dos_calls.h"

extern "C" const volatile uint8_t ProgramSegmentPrefix[PrefixBytes];

namespace {

// DOS keeps an environment within 32 KB.
constexpr uint16_t EnvironmentLimit = 0x8000;

// DOS names a file in at most 128 bytes, its NUL among them.
constinit ShortString<127> OwnName;

uint8_t EnvironmentByte(uint16_t segment, uint16_t offset) {
  return static_cast<uint8_t>(PeekWord(segment, offset));
}

bool FindOwnName() {
  Registers regs;
  DosCall(DosGetVersion, regs);
  const uint16_t segment = static_cast<uint16_t>(
      ProgramSegmentPrefix[PrefixEnvironment] | (ProgramSegmentPrefix[PrefixEnvironment + 1] << 8));
  if (regs.AL() < DosNamingItself || segment == 0) return false;
  uint16_t at = 0;
  while (at < EnvironmentLimit && EnvironmentByte(segment, at) != 0) {
    while (at < EnvironmentLimit && EnvironmentByte(segment, at) != 0) ++at;
    ++at;
  }
  // Past the empty string: the count of the strings after it, then the name.
  at = static_cast<uint16_t>(at + 1);
  if (at >= EnvironmentLimit || PeekWord(segment, at) == 0) return false;
  at = static_cast<uint16_t>(at + 2);
  OwnName.Clear();
  for (uint8_t ch; at < EnvironmentLimit && (ch = EnvironmentByte(segment, at)) != 0; ++at)
    if (!OwnName.Append(ch)) return false;
  return OwnName.Length > 0;
}

// Moves the handle's position to Offset from where From says; DX:AX is
// then the new position.
bool Seek(Registers& regs, uint8_t from, uint32_t offset) {
  regs.SetAL(from);
  regs.CX = static_cast<uint16_t>(offset >> 16);
  regs.DX = static_cast<uint16_t>(offset);
  return DosFileCall(DosSeek, regs);
}

// The file's size, and with To its bytes from Offset on. The size is known
// before the read: a file cut short fails it before any of it lands in
// the block.
bool ReadOwnFile(uint32_t offset, uint8_t* to, uint16_t length, uint32_t& size) {
  FileHandle handle = NoFile;
  if (PlatformOpenRead(OwnName, handle) != 0) return false;
  Registers regs;
  regs.BX = static_cast<uint16_t>(handle);
  bool done = Seek(regs, SeekFromEnd, 0);
  size = (static_cast<uint32_t>(regs.DX) << 16) | regs.AX;
  if (done && to != nullptr) {
    done = offset <= size && size - offset >= length && Seek(regs, SeekFromStart, offset);
    regs.CX = length;
    regs.DX = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(to));
    done = done && DosFileCall(DosRead, regs) && regs.AX == length;
  }
  PlatformClose(handle);
  return done;
}

bool ReadPart(uint32_t offset, uint8_t* to, uint16_t length) {
  uint32_t size;
  return ReadOwnFile(offset, to, length, size);
}

}  // namespace

void OpenOwnBook() {
  uint32_t size = 0;
  if (FindOwnName() && ReadOwnFile(0, nullptr, 0, size)) OpenBook(ReadPart, size);
}
