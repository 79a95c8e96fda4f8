#include "host/host_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <linux/major.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/dos_errors.h"

extern char** environ;

namespace {

constexpr const char* Shell = "/bin/sh";
// A command asked to stop is given this long before it is ended.
constexpr uint64_t StopCommandMs = 2000;
constexpr int WaitStepMs = 50;

uint64_t NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// What a printer's status says is wrong with it.
std::string StatusProblem(uint8_t status) {
  if ((status & PrinterOutOfPaper) != 0) return "the printer is out of paper";
  if ((status & PrinterIoError) != 0) return "the printer reports an error";
  if ((status & PrinterSelected) == 0) return "the printer is off line";
  return "the printer is busy";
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
  // The program has gone: a job it left is not finished for it.
  Reset();
  if (stream_ >= 0) Close();
  while (CommandRunning()) ::poll(nullptr, 0, WaitStepMs);
  if (pipeEnd_ >= 0) ::close(pipeEnd_);
}

std::string HostPrinter::SettingFromEnvironment(std::initializer_list<const char*> devices) {
  const char* setting = std::getenv(SettingVariable);
  if (setting != nullptr && setting[0] != 0) return setting;
  for (const char* device : devices)
    if (::access(device, F_OK) == 0) return device;
  return "";
}

uint8_t HostPrinter::NotReady(uint8_t status, std::string why) {
  failure_ = std::move(why);
  return status;
}

std::string HostPrinter::CommandName() const {
  return "the command \"" + target_ + "\"";
}

uint8_t HostPrinter::Status() {
  if (stream_ >= 0) return PrinterReadyStatus;
  // A command that was stopped is let go by the next job's open.
  if (CommandRunning() && stopAskedMs_ == 0) return PrinterSelected;
  if (jobEnding_) {
    // The end of the job, told once; then the printer as it stands.
    jobEnding_ = false;
    return endFailed_ ? PrinterReadyStatus | PrinterIoError : PrinterReadyStatus;
  }
  switch (kind_) {
    case Kind::None:
      return NotReady(PrinterNotReadyStatus, std::string("no printer: ") + SettingVariable +
                                                 " is not set and no printer device was found");
    case Kind::Command:
      if (::access(Shell, X_OK) == 0) return PrinterReadyStatus;
      return NotReady(PrinterNotReadyStatus, std::string(Shell) + ": " + std::strerror(errno));
    case Kind::Path:
      return PathStatus();
  }
  return PrinterNotReadyStatus;
}

uint8_t HostPrinter::PathStatus() {
  struct stat info;
  const bool exists = ::stat(target_.c_str(), &info) == 0;
  // A folder is no printer, though it can be written in.
  if (exists && S_ISDIR(info.st_mode))
    return NotReady(PrinterNotReadyStatus, target_ + " is a folder");
  if (exists && S_ISCHR(info.st_mode)) {
    // Without blocking, so that a printer that is off line still opens to
    // tell its status.
    const int fd = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return NotReady(PrinterNotReadyStatus, target_ + ": " + std::strerror(errno));
    int port = 0;
    const uint8_t status = ::ioctl(fd, LPGETSTATUS, &port) == 0
                               ? BiosPrinterStatus(port, major(info.st_rdev) == LP_MAJOR)
                               : PrinterReadyStatus;
    ::close(fd);
    if ((status & PrinterReadyMask) == PrinterReadyStatus) return status;
    return NotReady(status, target_ + ": " + StatusProblem(status));
  }
  if (exists && S_ISFIFO(info.st_mode)) {
    // A named pipe is a printer only while something reads it. The end
    // opened to ask is kept for the job: closing it would tell the reader
    // that everything has been sent.
    if (pipeEnd_ < 0) pipeEnd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipeEnd_ >= 0) return PrinterReadyStatus;
    return NotReady(PrinterNotReadyStatus, target_ + " is a named pipe that nobody reads");
  }
  if (exists && ::access(target_.c_str(), W_OK) != 0)
    return NotReady(PrinterNotReadyStatus, target_ + ": " + std::strerror(errno));
  if (!exists && ::access(DirectoryOf(target_).c_str(), W_OK | X_OK) != 0)
    return NotReady(PrinterNotReadyStatus,
                    "cannot write in " + DirectoryOf(target_) + ": " + std::strerror(errno));
  return PrinterReadyStatus;
}

uint16_t HostPrinter::Open() {
  if (stream_ >= 0) return DosTooManyOpenFiles;
  if (kind_ == Kind::None) return DosFileNotFound;
  // A command stopped a moment ago is let go first; one still at its job
  // keeps the printer.
  while (stopAskedMs_ != 0 && CommandRunning()) ::poll(nullptr, 0, WaitStepMs);
  if (CommandRunning()) return DosAccessDenied;
  dropping_ = false;
  writeFailed_ = false;
  jobEnding_ = false;
  endFailed_ = false;
  failure_.clear();
  const uint16_t result = kind_ == Kind::Command ? OpenCommand() : OpenPath();
  if (result != 0) {
    failure_ = (kind_ == Kind::Command ? CommandName() : target_) + ": " + std::strerror(errno);
    return result;
  }
  // A reader that leaves (a command that quits, a named pipe's reader) fails
  // the next write instead of ending the program.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &keptPipeAction_);
  return 0;
}

uint16_t HostPrinter::OpenPath() {
  struct stat info;
  const bool exists = ::stat(target_.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return DosAccessDenied;
  // A file standing in for the printer collects every job, as paper would.
  // A device or a named pipe is written without blocking, so that a
  // stalled printer can be cancelled and a pipe nobody reads never hangs.
  if (exists && S_ISFIFO(info.st_mode) && pipeEnd_ >= 0) {
    stream_ = pipeEnd_;
    pipeEnd_ = -1;
    return 0;
  }
  const bool device = exists && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode));
  const int flags = device ? O_WRONLY | O_NONBLOCK : O_WRONLY | O_CREAT | O_APPEND;
  const int fd = ::open(target_.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return DosError(errno);
  stream_ = fd;
  return 0;
}

uint16_t HostPrinter::OpenCommand() {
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
  // A group of its own, so that a cancelled job stops the whole pipeline.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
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
  // Not blocking, so that a command that stops reading can be cancelled.
  ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  command_ = pid;
  stream_ = ends[1];
  return 0;
}

uint16_t HostPrinter::Write(const uint8_t* data, uint16_t count, uint16_t& written) {
  written = 0;
  if (stream_ < 0) return DosInvalidHandle;
  if (dropping_) {
    written = count;
    return 0;
  }
  while (written < count) {
    const ssize_t n = ::write(stream_, data + written, count - written);
    if (n > 0) {
      written = static_cast<uint16_t>(written + n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    writeFailed_ = true;
    if (n < 0 && errno == EPIPE)
      failure_ = command_ >= 0 ? CommandName() + " stopped reading the job"
                               : target_ + ": its reader stopped reading the job";
    else
      failure_ = (command_ >= 0 ? CommandName() : target_) + ": " +
                 (n == 0 ? "took no more bytes" : std::strerror(errno));
    if (n == 0) return DosWriteFault;
    return DosError(errno);
  }
  return 0;
}

bool HostPrinter::CommandRunning() {
  if (command_ < 0) return false;
  int status = 0;
  pid_t waited = 0;
  do {
    waited = ::waitpid(command_, &status, WNOHANG);
  } while (waited < 0 && errno == EINTR);
  if (waited == 0) {
    // A stopped command that does not end on being asked is ended.
    if (stopAskedMs_ != 0 && NowMs() - stopAskedMs_ >= StopCommandMs) ::kill(-command_, SIGKILL);
    return true;
  }
  command_ = -1;
  const bool stopped = stopAskedMs_ != 0;
  stopAskedMs_ = 0;
  if (waited < 0 || stopped || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return false;
  // Its own end says more than a write it refused.
  if (WIFEXITED(status))
    failure_ = CommandName() + " ended with exit status " + std::to_string(WEXITSTATUS(status));
  else if (WIFSIGNALED(status))
    failure_ = CommandName() + " was ended by signal " + std::to_string(WTERMSIG(status));
  // A job that failed on a write has said so.
  endFailed_ = !writeFailed_;
  return false;
}

void HostPrinter::StopCommand() {
  if (command_ < 0 || stopAskedMs_ != 0) return;
  ::kill(-command_, SIGTERM);
  stopAskedMs_ = NowMs();
}

uint16_t HostPrinter::Close() {
  if (stream_ < 0) return DosInvalidHandle;
  uint16_t result = ::close(stream_) == 0 ? 0 : DosError(errno);
  if (result != 0 && !dropping_) failure_ = target_ + ": " + std::strerror(errno);
  stream_ = -1;
  ::sigaction(SIGPIPE, &keptPipeAction_, nullptr);
  jobEnding_ = !dropping_;
  return dropping_ ? 0 : result;
}

void HostPrinter::Reset() {
  // Dropping a job is no failure of the printer's.
  dropping_ = stream_ >= 0;
  jobEnding_ = false;
  endFailed_ = false;
  failure_.clear();
  StopCommand();
}
