/*
 * Reads whole files, and writes output so that a regular file is changed in one step. ReplaceFile
 * fills a temporary file in the target's folder and renames it over the target. Meanwhile a
 * StopGuard shares the temporary name with the signal handler through one static buffer, so only
 * one replacement at a time can be guarded. WriteOutput looks at what stands at the path and picks
 * either that way or a direct write into a pipe or character device.
 */
#include "builder/program_file.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

// The temporary file being written, for the stop handler to remove.
char pendingTemp[4096];

// The signal is blocked while its handler runs, so the raised one takes effect on return. By then
// the default action is back, and the process ends as if the signal had never been caught.
void RemovePendingAndStop(int signal) {
  if (pendingTemp[0] != '\0') unlink(pendingTemp);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

class StopGuard {
 public:
  explicit StopGuard(const std::string& temp) {
    // The static buffer starts as zeros and its last byte is never written, so the name stays
    // terminated for unlink.
    strncpy(pendingTemp, temp.c_str(), sizeof pendingTemp - 1);
    struct sigaction action {};
    action.sa_handler = RemovePendingAndStop;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(StopSignals); ++i)
      sigaction(StopSignals[i], &action, &previous_[i]);
  }
  ~StopGuard() {
    for (size_t i = 0; i < std::size(StopSignals); ++i)
      sigaction(StopSignals[i], &previous_[i], nullptr);
    pendingTemp[0] = '\0';
  }

 private:
  struct sigaction previous_[std::size(StopSignals)];
};

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted call wrote nothing and is tried again; a short write moves `done` on and the
    // loop sends the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& problem) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    problem = "is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = strerror(errno);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    problem = "read error";
    return false;
  }
  return true;
}

bool PermissionsOf(const std::string& path, mode_t& mode, std::string& problem) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    problem = strerror(errno);
    return false;
  }
  mode = info.st_mode & 07777;
  return true;
}

bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode,
                 std::string& problem) {
  // For out/prog this gives out/.prog.XXXXXX. Both names share a folder because rename cannot move
  // a file between file systems.
  std::string temp = FolderOf(path) + "/." + BaseName(path) + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    problem = "cannot write in " + FolderOf(path) + ": " + strerror(errno);
    return false;
  }
  StopGuard guard(temp);
  // mkstemp creates the file for its owner alone, so the wanted mode is set here. The bytes are
  // synced before the rename, so that the final name does not lead to data still unwritten after a
  // crash.
  bool ok = WriteAll(fd, bytes) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  if (!ok) problem = strerror(errno);
  if (close(fd) != 0 && ok) {
    ok = false;
    problem = strerror(errno);
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    problem = strerror(errno);
  }
  if (!ok) unlink(temp.c_str());
  return ok;
}

bool WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode,
                 std::string& problem) {
  struct stat info {};
  // stat follows links, so a link to a regular file is replaced itself, while a link to a device
  // is written through. A path that cannot be examined also goes this way, which covers a new
  // file.
  if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
    return ReplaceFile(path, bytes, mode, problem);
  if (S_ISDIR(info.st_mode)) {
    problem = "is a folder";
    return false;
  }
  // A disk or a socket as the output is a slip of the hand, not a wish.
  if (!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) {
    problem = "is neither a file, a pipe nor a character device";
    return false;
  }
  // No O_CREAT and no O_TRUNC: should a file have taken the device's place
  // meanwhile, it is left as it was.
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    problem = strerror(errno);
    return false;
  }
  struct stat opened {};
  // The path may have changed since stat, so the kind is checked again on the open descriptor,
  // which can no longer change.
  bool ok = fstat(fd, &opened) == 0 && (S_ISCHR(opened.st_mode) || S_ISFIFO(opened.st_mode));
  if (!ok)
    problem = "changed while it was opened";
  else if (!WriteAll(fd, bytes)) {
    ok = false;
    problem = strerror(errno);
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    problem = strerror(errno);
  }
  return ok;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ExecutableFolder() {
  char buffer[4096];
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return FolderOf(std::string(buffer, static_cast<size_t>(n)));
}
