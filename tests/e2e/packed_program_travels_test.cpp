// A packed program needs nothing of the machine it was built on: the C++
// run time and the terminal database's library are inside, the symbols are
// not, and it runs in an environment that says nothing but TERM.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <set>
#include <string>

#include "e2e/expected_screen.h"
#include "e2e/pty_session.h"
#include "support/command_output.h"

namespace {

// The shared libraries that readelf says a program needs.
[[maybe_unused]] std::set<std::string> NeededLibraries(const std::string& program) {
  std::set<std::string> needed;
  const std::string text = CommandOutput("readelf -d '" + program + "'");
  for (size_t at = 0; (at = text.find("Shared library: [", at)) != std::string::npos;) {
    at += 17;
    needed.insert(text.substr(at, text.find(']', at) - at));
  }
  return needed;
}

TEST(PackedProgramTravels, NeedsOnlyTheCLibraryAndRunsInAnEmptyEnvironment) {
  const PackedProgram packed("{title f}Travelling\nA line of text.\n");
#if SELFDOC_VIEWER_LINKED_IN
  const std::set<std::string> allowed{"libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2"};
  for (const std::string& library : NeededLibraries(packed.Path()))
    EXPECT_TRUE(allowed.count(library) != 0) << "needs " << library;
#endif
#if SELFDOC_VIEWER_STRIPPED
  EXPECT_EQ(CommandOutput("readelf -S '" + packed.Path() + "'").find(".symtab"), std::string::npos)
      << "not stripped";
#endif
  PtySession terminal;
  terminal.Start("/usr/bin/env", {"-i", "TERM=xterm", packed.Path()});
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.RowText(2) == "A line of text."; }, WaitMs))
      << "row 2: " << terminal.RowText(2);
  terminal.Send("\x1b");
  const std::optional<int> ended = terminal.WaitForExit(WaitMs);
  ASSERT_TRUE(ended.has_value()) << "still running after Esc";
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended;
}

}  // namespace
