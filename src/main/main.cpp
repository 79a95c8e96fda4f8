// The viewer on the host: the stand-in PC presented in the user's terminal.
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/run_viewer.h"
#include "document/document_block.h"
#include "host/host_printer.h"
#include "host/posix_files.h"
#include "host/real_clock.h"
#include "host/signals.h"
#include "host/terminal_console.h"
#include "main/usage.h"
#include "pc/machine.h"

int main(int argc, char** argv) {
  // Exactly one parameter, as the colour is: with two, both are ignored.
  if (argc == 2 && AnswerHelpOrVersion(argv[0], argv[1], stdout)) {
    if (std::fflush(stdout) == 0) return 0;
    std::perror("selfdoc: standard output");
    return 1;
  }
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
