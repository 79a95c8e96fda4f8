// The viewer on the host: the stand-in PC presented in the user's terminal.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/run_viewer.h"
#include "book/book_layer.h"
#include "document/document_block.h"
#include "host/host_printer.h"
#include "host/posix_files.h"
#include "host/real_clock.h"
#include "host/signals.h"
#include "host/terminal_console.h"
#include "main/usage.h"
#include "pc/machine.h"

namespace {

// The program's own file, where a book's parts follow the program.
int OwnFile = -1;

bool ReadOwnFile(uint32_t offset, uint8_t* to, uint16_t length) {
  return pread(OwnFile, to, length, offset) == static_cast<ssize_t>(length);
}

void OpenOwnBook() {
  OwnFile = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (OwnFile < 0 || fstat(OwnFile, &status) != 0 ||
      !OpenBook(ReadOwnFile, static_cast<uint32_t>(status.st_size))) {
    if (OwnFile >= 0) close(OwnFile);
    OwnFile = -1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one parameter, as the colour is: with two, both are ignored.
  if (argc == 2 && AnswerHelpOrVersion(argv[0], argv[1], stdout)) {
    if (std::fflush(stdout) == 0) return 0;
    std::perror("selfdoc: standard output");
    return 1;
  }
  OpenOwnBook();
  InstallStopHandlers();
  TerminalConsole terminal;
  RealClock clock(&terminal.Keyboard());
  Machine machine(TerminalConsole::ChooseDisplayKind(), terminal.Keyboard(), clock);
  machine.SetPresenter(&terminal.Screen());
  machine.SetParams(std::vector<std::string>(argv + 1, argv + argc));
  HostPrinter printer(HostPrinter::SettingFromEnvironment());
  printer.InstallOn(machine);
  PosixFiles files;
  machine.SetFiles(&files);
  SignalStops stops;
  machine.SetStops(&stops);

  int exitCode = 0;
  int signal = 0;
  try {
    exitCode = machine.Run([] { ProgramEntry(EmbeddedDocument); });
  } catch (const ProgramSignalled& stop) {
    signal = stop.Signal;
  } catch (const TerminalUnavailable& failure) {
    terminal.Restore();
    std::fprintf(stderr, "%s\n", failure.Message.c_str());
    return 1;
  }
  terminal.Restore();
  // The status row could only say that the printer was not ready.
  if (!printer.LastFailure().empty())
    std::fprintf(stderr, "selfdoc: printer: %s\n", printer.LastFailure().c_str());
  if (signal == 0) {
    // What the program wrote before it ended stays readable in the shell.
    const std::string leftover = TerminalScreen::LeftoverText(machine);
    if (!leftover.empty()) std::fputs(leftover.c_str(), stdout);
    std::fflush(stdout);
  } else {
    // End as the signal would have ended us, now that the terminal is back.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
  }
  return exitCode < 0 ? 0 : exitCode;
}
