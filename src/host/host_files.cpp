// Files for the core's text-file layer, on the host's file system. The
// device "LPT1" goes to the host printer installed on the machine.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "console/platform.h"
#include "host/dos_errors.h"
#include "host/host_printer.h"
#include "host/machine.h"

namespace {

std::string NameOf(TextRef name) {
  return std::string(reinterpret_cast<const char*>(name.Chars), name.Length);
}

uint16_t OpenWith(TextRef name, int flags, FileHandle& handle) {
  handle = NoFile;
  const std::string path = NameOf(name);
  // The standard streams are the terminal the viewer draws on, so an empty
  // name is no file at all.
  if (path.empty()) return DosFileNotFound;
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return DosError(errno);
  handle = static_cast<FileHandle>(fd);
  return 0;
}

HostPrinter* Printer() {
  return HostPrinter::Of(Machine::Current());
}

}  // namespace

uint16_t PlatformOpenRead(TextRef name, FileHandle& handle) {
  if (IsPrinterDeviceName(name)) {
    handle = NoFile;
    HostPrinter* printer = Printer();
    return printer != nullptr ? printer->OpenForReading(handle) : DosFileNotFound;
  }
  return OpenWith(name, O_RDONLY, handle);
}

uint16_t PlatformCreate(TextRef name, FileHandle& handle) {
  if (IsPrinterDeviceName(name)) {
    handle = NoFile;
    HostPrinter* printer = Printer();
    return printer != nullptr ? printer->OpenStream(handle) : DosFileNotFound;
  }
  return OpenWith(name, O_WRONLY | O_CREAT | O_TRUNC, handle);
}

uint16_t PlatformWrite(FileHandle handle, const uint8_t* data, uint16_t count, uint16_t& written) {
  Machine::Current().NoteActivity();
  written = 0;
  while (written < count) {
    const ssize_t n = ::write(handle, data + written, count - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A full disk (or a file at its size limit) is a short write, as DOS
      // reports it.
      return errno == ENOSPC || errno == EFBIG ? 0 : DosError(errno);
    }
    if (n == 0) break;
    written = static_cast<uint16_t>(written + n);
  }
  return 0;
}

uint16_t PlatformClose(FileHandle handle) {
  if (handle < 0) return DosInvalidHandle;
  HostPrinter* printer = Printer();
  if (printer != nullptr && printer->Owns(handle)) return printer->CloseStream(handle);
  return ::close(handle) == 0 ? 0 : DosError(errno);
}
