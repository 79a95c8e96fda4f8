#include "builder/preview.h"

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "builder/program_file.h"

namespace {

volatile sig_atomic_t StopSignal = 0;

void NoteStop(int number) {
  StopSignal = number;
}

int WaitFor(pid_t child) {
  // The program owns the terminal meanwhile: a Ctrl-C is its business. A
  // request to stop the builder is passed on to the program, so that the
  // builder still removes its temporary copy when the program has gone.
  struct sigaction ignore {
  }, stop{}, oldInt{}, oldQuit{}, oldTerm{}, oldHup{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  stop.sa_handler = NoteStop;
  sigemptyset(&stop.sa_mask);
  StopSignal = 0;
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  sigaction(SIGTERM, &stop, &oldTerm);
  sigaction(SIGHUP, &stop, &oldHup);
  int status = 0;
  bool passedOn = false;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    if (StopSignal != 0 && !passedOn) {
      kill(child, StopSignal);
      passedOn = true;
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  sigaction(SIGHUP, &oldHup, nullptr);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace

int RunPreview(const std::string& name, const std::vector<uint8_t>& program, mode_t mode,
               const std::vector<std::string>& args, std::string& problem) {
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
    const pid_t child = fork();
    if (child == 0) {
      execv(path.c_str(), argv.data());
      std::fprintf(stderr, "selfdoc-pack: cannot run %s: %s\n", path.c_str(), strerror(errno));
      _exit(127);
    }
    if (child < 0)
      problem = "cannot start the program: " + std::string(strerror(errno));
    else
      result = WaitFor(child);
  }
  unlink(path.c_str());
  rmdir(folder.c_str());
  return result;
}
