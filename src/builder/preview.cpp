#include "builder/preview.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "builder/program_file.h"

namespace {

// Requests to stop the builder while the program runs; they and the
// program's end are taken with sigwaitinfo, held from before the fork so
// that none is lost between a check and the wait.
sigset_t Waited() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : {SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&set, number);
  return set;
}

int WaitFor(pid_t child) {
  // The program owns the terminal meanwhile: a Ctrl-C is its business. A
  // request to stop the builder is passed on to the program, so that the
  // builder still removes its temporary copy when the program has gone.
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  const sigset_t waited = Waited();
  int status = 0;
  bool passedOn = false;
  for (;;) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child || (ended < 0 && errno != EINTR)) break;
    const int number = sigwaitinfo(&waited, nullptr);
    if ((number == SIGTERM || number == SIGHUP) && !passedOn) {
      kill(child, number);
      passedOn = true;
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace

int RunPreview(const std::string& name, const std::vector<uint8_t>& program, mode_t mode,
               const std::vector<std::string>& args, bool keysFromTerminal, std::string& problem) {
  const char* tmp = getenv("TMPDIR");
  std::string folder =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/selfdoc-preview.XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) {
    problem = "cannot make a temporary folder: " + std::string(strerror(errno));
    return -1;
  }
  const std::string path = folder + "/" + name;
  int result = -1;
  if (ReplaceFile(path, program, mode | 0700, problem)) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const sigset_t waited = Waited();
    sigset_t kept;
    sigprocmask(SIG_BLOCK, &waited, &kept);
    const pid_t child = fork();
    if (child == 0) {
      sigprocmask(SIG_SETMASK, &kept, nullptr);
      if (keysFromTerminal) {
        // Without a terminal the program says so itself.
        const int terminal = open("/dev/tty", O_RDONLY | O_CLOEXEC);
        if (terminal >= 0) dup2(terminal, STDIN_FILENO);
      }
      execv(path.c_str(), argv.data());
      std::fprintf(stderr, "selfdoc-pack: cannot run %s: %s\n", path.c_str(), strerror(errno));
      _exit(127);
    }
    if (child < 0)
      problem = "cannot start the program: " + std::string(strerror(errno));
    else
      result = WaitFor(child);
    // What was asked of the builder meanwhile has gone to the program.
    const timespec none{0, 0};
    while (sigtimedwait(&waited, nullptr, &none) > 0) {
    }
    sigprocmask(SIG_SETMASK, &kept, nullptr);
  }
  unlink(path.c_str());
  rmdir(folder.c_str());
  return result;
}
