#include "host/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/dos_errors.h"

namespace {

// A named pipe, a socket or a terminal (the viewer's own screen among them)
// is no file to read or write the document to; opening a pipe would wait
// for its other end.
bool IsNoFile(const struct stat& info) {
  return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISDIR(info.st_mode);
}

// Opens Path with Flags, refusing what is no file; -1 with errno set, or a
// blocking descriptor.
int OpenFile(const std::string& path, int flags) {
  struct stat there;
  if (::stat(path.c_str(), &there) == 0 && IsNoFile(there)) {
    errno = EACCES;
    return -1;
  }
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0 || IsNoFile(info) || ::isatty(fd)) {
    ::close(fd);
    errno = EACCES;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

uint16_t PosixFiles::OpenRead(std::string_view name, int& handle) {
  handle = -1;
  const std::string path(name);
  int fd = OpenFile(path, O_RDONLY);
  // A file that is there but may not be read still exists: saying otherwise
  // would let it be overwritten without the question. Its reader gets no
  // bytes.
  struct stat there;
  if (fd < 0 && errno == EACCES && ::stat(path.c_str(), &there) == 0 && S_ISREG(there.st_mode))
    fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DosError(errno);
  handle = fd;
  return 0;
}

uint16_t PosixFiles::Create(std::string_view name, int& handle) {
  handle = -1;
  const int fd = OpenFile(std::string(name), O_WRONLY | O_CREAT | O_TRUNC);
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
