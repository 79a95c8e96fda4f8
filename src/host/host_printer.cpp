#include "host/host_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <linux/major.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "host/dos_errors.h"

extern char** environ;

namespace {

constexpr const char* Shell = "/bin/sh";

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool SameUpCased(TextRef name, const char* word) {
  size_t i = 0;
  for (; i < name.Length; ++i) {
    const char ch = static_cast<char>(name.Chars[i]);
    const char up = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
    if (word[i] == 0 || up != word[i]) return false;
  }
  return word[i] == 0;
}

}  // namespace

uint8_t BiosPrinterStatus(int portStatus, bool hasBusyBit) {
  // The port's acknowledge and error lines are low when active; the BIOS
  // reports them the other way round, and keeps only the upper five bits.
  uint8_t status =
      static_cast<uint8_t>((portStatus & 0xF8) ^ (PrinterAcknowledge | PrinterIoError));
  if (!hasBusyBit)
    status =
        static_cast<uint8_t>((status & ~(PrinterNotBusy | PrinterAcknowledge)) | PrinterNotBusy);
  return status;
}

bool IsPrinterDeviceName(TextRef name) {
  if (name.Length > 0 && name.Chars[name.Length - 1] == ':')
    name = TextRef(name.Chars, static_cast<uint8_t>(name.Length - 1));
  return SameUpCased(name, "LPT1") || SameUpCased(name, "PRN");
}

HostPrinter::HostPrinter(std::string setting) {
  if (setting.empty()) return;
  if (setting[0] == '|') {
    kind_ = Kind::Command;
    target_ = setting.substr(1);
  } else {
    kind_ = Kind::Path;
    target_ = std::move(setting);
  }
}

HostPrinter::~HostPrinter() {
  if (stream_ != NoFile) CloseStream(stream_);
}

std::string HostPrinter::SettingFromEnvironment(std::initializer_list<const char*> devices) {
  const char* setting = std::getenv(SettingVariable);
  if (setting != nullptr && setting[0] != 0) return setting;
  for (const char* device : devices)
    if (::access(device, F_OK) == 0) return device;
  return "";
}

HostPrinter* HostPrinter::Of(const Machine& machine) {
  return dynamic_cast<HostPrinter*>(machine.Printer());
}

uint8_t HostPrinter::Status() {
  switch (kind_) {
    case Kind::None:
      return PrinterNotReadyStatus;
    case Kind::Command:
      return ::access(Shell, X_OK) == 0 ? PrinterReadyStatus : PrinterNotReadyStatus;
    case Kind::Path:
      return PathStatus();
  }
  return PrinterNotReadyStatus;
}

uint8_t HostPrinter::PathStatus() const {
  struct stat info;
  if (::stat(target_.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) {
    // Without blocking, so that a printer that is off line still opens to
    // tell its status.
    const int fd = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return PrinterNotReadyStatus;
    int port = 0;
    const uint8_t status = ::ioctl(fd, LPGETSTATUS, &port) == 0
                               ? BiosPrinterStatus(port, major(info.st_rdev) == LP_MAJOR)
                               : PrinterReadyStatus;
    ::close(fd);
    return status;
  }
  const bool canOpen = ::access(target_.c_str(), F_OK) == 0
                           ? ::access(target_.c_str(), W_OK) == 0
                           : ::access(DirectoryOf(target_).c_str(), W_OK | X_OK) == 0;
  return canOpen ? PrinterReadyStatus : PrinterNotReadyStatus;
}

uint16_t HostPrinter::OpenStream(FileHandle& handle) {
  handle = NoFile;
  if (stream_ != NoFile) return DosTooManyOpenFiles;
  if (kind_ == Kind::None) return DosFileNotFound;
  if (kind_ == Kind::Command) return OpenCommand(handle);
  struct stat info;
  const bool device = ::stat(target_.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
  // A file standing in for the printer collects every job, as paper would.
  const int flags = device ? O_WRONLY : O_WRONLY | O_CREAT | O_APPEND;
  const int fd = ::open(target_.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return DosError(errno);
  stream_ = handle = static_cast<FileHandle>(fd);
  return 0;
}

uint16_t HostPrinter::OpenCommand(FileHandle& handle) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return DosError(errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  // Whatever the command says would land on the viewer's screen.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const char* argv[] = {"sh", "-c", target_.c_str(), nullptr};
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, Shell, &actions, &attributes, const_cast<char**>(argv), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  if (spawned != 0) {
    ::close(ends[1]);
    return DosError(spawned);
  }
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &keptPipeAction_);
  command_ = pid;
  stream_ = handle = static_cast<FileHandle>(ends[1]);
  return 0;
}

uint16_t HostPrinter::OpenForReading(FileHandle& handle) {
  handle = NoFile;
  if (kind_ == Kind::None) return DosFileNotFound;
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DosError(errno);
  handle = static_cast<FileHandle>(fd);
  return 0;
}

uint16_t HostPrinter::CloseStream(FileHandle handle) {
  if (!Owns(handle)) return DosInvalidHandle;
  uint16_t result = ::close(handle) == 0 ? 0 : DosError(errno);
  stream_ = NoFile;
  if (command_ < 0) return result;
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(command_, &status, 0);
  } while (waited < 0 && errno == EINTR);
  command_ = -1;
  ::sigaction(SIGPIPE, &keptPipeAction_, nullptr);
  const bool succeeded = waited >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (result == 0 && !succeeded) result = DosWriteFault;
  return result;
}
