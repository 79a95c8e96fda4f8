#include "host/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/dos_errors.h"

uint16_t PosixFiles::OpenRead(std::string_view name, int& handle) {
  handle = -1;
  const std::string path(name);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that is there but may not be read still exists: saying otherwise
  // would let it be overwritten without the question. Its reader gets no
  // bytes.
  struct stat there;
  if (fd < 0 && errno == EACCES && ::stat(path.c_str(), &there) == 0 && S_ISREG(there.st_mode))
    fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DosError(errno);
  // A folder opens for reading on Linux, but it is no file that exists.
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return DosAccessDenied;
  }
  handle = fd;
  return 0;
}

uint16_t PosixFiles::Create(std::string_view name, int& handle) {
  handle = -1;
  const int fd = ::open(std::string(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return DosError(errno);
  handle = fd;
  return 0;
}

uint16_t PosixFiles::Write(int handle, const uint8_t* data, uint16_t count, uint16_t& written) {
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

uint16_t PosixFiles::Close(int handle) {
  if (handle < 0) return DosInvalidHandle;
  return ::close(handle) == 0 ? 0 : DosError(errno);
}
