#include "e2e/process_state.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ProcPath(pid_t pid, const std::string& name) {
  return "/proc/" + std::to_string(pid) + "/" + name;
}

bool IsTerminal(pid_t pid, long fd, dev_t terminal) {
  struct stat file;
  return stat(ProcPath(pid, "fd/" + std::to_string(fd)).c_str(), &file) == 0 &&
         S_ISCHR(file.st_mode) && file.st_rdev == terminal;
}

// Memory of the process, which its parent may read: the poll's list and
// deadline live there, not in the call's arguments.
bool ReadMemory(pid_t pid, unsigned long address, void* into, size_t size) {
  const int memory = open(ProcPath(pid, "mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (memory < 0) return false;
  const ssize_t got = pread(memory, into, size, static_cast<off_t>(address));
  close(memory);
  return got == static_cast<ssize_t>(size);
}

// A poll sleeps on the terminal when the terminal is among its files. Where
// the list cannot be read it is taken to, so that a test can still go on.
ProcessSleep::On PolledOn(pid_t pid, unsigned long list, unsigned long count, dev_t terminal) {
  if (count == 0) return ProcessSleep::On::Other;
  std::vector<pollfd> fds(count > 64 ? 64 : count);
  if (!ReadMemory(pid, list, fds.data(), fds.size() * sizeof(pollfd)))
    return ProcessSleep::On::Terminal;
  for (const pollfd& fd : fds)
    if ((fd.events & POLLIN) != 0 && IsTerminal(pid, fd.fd, terminal))
      return ProcessSleep::On::Terminal;
  return ProcessSleep::On::Other;
}

long TimespecDeadlineMs(pid_t pid, unsigned long address) {
  if (address == 0) return -1;
  timespec limit;
  if (!ReadMemory(pid, address, &limit, sizeof limit)) return -1;
  return static_cast<long>(limit.tv_sec) * 1000L + limit.tv_nsec / 1000000L;
}

}  // namespace

ByteCounts CountsOf(pid_t pid) {
  std::ifstream io(ProcPath(pid, "io"));
  ByteCounts counts;
  std::string name;
  uint64_t count = 0;
  while (io >> name >> count) {
    if (name == "rchar:") counts.Read = count;
    if (name == "wchar:") counts.Written = count;
  }
  return counts;
}

ProcessSleep SleepOf(pid_t pid, dev_t terminal) {
  // A stopped process still shows the call it was stopped in.
  if (StateOf(pid) != 'S') return {};
  // "running", or the call's number and six arguments.
  std::ifstream file(ProcPath(pid, "syscall"));
  std::string first;
  if (!(file >> first) || first == "running" || first.starts_with("-")) return {};
  const long number = std::stol(first);
  unsigned long args[6] = {};
  for (unsigned long& arg : args) file >> std::hex >> arg;
  if (!file) return {};
  switch (number) {
    case SYS_read:
      if (IsTerminal(pid, static_cast<long>(args[0]), terminal))
        return {ProcessSleep::On::Terminal, -1};
      break;
#ifdef SYS_poll
    case SYS_poll: {
      const int timeout = static_cast<int>(args[2]);
      return {PolledOn(pid, args[0], args[1], terminal), timeout < 0 ? -1L : timeout};
    }
#endif
    case SYS_ppoll:
      return {PolledOn(pid, args[0], args[1], terminal), TimespecDeadlineMs(pid, args[2])};
    default:
      break;
  }
  return {ProcessSleep::On::Other, -1};
}

char StateOf(pid_t pid) {
  std::ifstream stat(ProcPath(pid, "stat"));
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // The state follows the parenthesised command name.
  const size_t name = line.rfind(')');
  return name != std::string::npos && name + 2 < line.size() ? line[name + 2] : 0;
}

bool FillsAPipe(pid_t pid) {
  DIR* fds = opendir(ProcPath(pid, "fd").c_str());
  if (fds == nullptr) return false;
  bool full = false;
  while (const dirent* entry = readdir(fds)) {
    const std::string fd = ProcPath(pid, std::string("fd/") + entry->d_name);
    char target[64] = {};
    if (readlink(fd.c_str(), target, sizeof target - 1) <= 0 ||
        std::string(target).rfind("pipe:", 0) != 0)
      continue;
    std::ifstream info(ProcPath(pid, std::string("fdinfo/") + entry->d_name));
    std::string key;
    long flags = 0;
    while (info >> key && key != "flags:") {
    }
    if (!(info >> std::oct >> flags) || (flags & O_ACCMODE) != O_WRONLY) continue;
    // Opened again through /proc, the pipe tells how much it holds.
    const int pipe = open(fd.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe < 0) continue;
    int held = 0;
    const int size = fcntl(pipe, F_GETPIPE_SZ);
    full = ioctl(pipe, FIONREAD, &held) == 0 && size > 0 && size - held < PIPE_BUF;
    close(pipe);
    if (full) break;
  }
  closedir(fds);
  return full;
}
