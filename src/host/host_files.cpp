// Files for the core's text-file layer, on the host's file system.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "console/platform.h"
#include "host/machine.h"

namespace {

std::string NameOf(TextRef name) {
  return std::string(reinterpret_cast<const char*>(name.Chars), name.Length);
}

uint16_t DosError(int error) {
  switch (error) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EBADF:
      return 6;
    default:
      return 5;
  }
}

uint16_t OpenWith(TextRef name, int flags, FileHandle& handle) {
  handle = NoFile;
  const std::string path = NameOf(name);
  if (path.empty()) return 2;
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return DosError(errno);
  handle = static_cast<FileHandle>(fd);
  return 0;
}

}  // namespace

uint16_t PlatformOpenRead(TextRef name, FileHandle& handle) {
  return OpenWith(name, O_RDONLY, handle);
}

uint16_t PlatformCreate(TextRef name, FileHandle& handle) {
  return OpenWith(name, O_WRONLY | O_CREAT | O_TRUNC, handle);
}

uint16_t PlatformWrite(FileHandle handle, const uint8_t* data, uint16_t count, uint16_t& written) {
  Machine::Current().NoteActivity();
  written = 0;
  while (written < count) {
    const ssize_t n = ::write(handle, data + written, count - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A full disk is a short write, as DOS reports it.
      return errno == ENOSPC ? 0 : DosError(errno);
    }
    if (n == 0) break;
    written = static_cast<uint16_t>(written + n);
  }
  return 0;
}

uint16_t PlatformClose(FileHandle handle) {
  if (handle < 0) return 6;
  return ::close(handle) == 0 ? 0 : DosError(errno);
}
