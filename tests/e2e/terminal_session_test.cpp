// The built viewer in a pseudo-terminal, read back the way the user's
// terminal shows it. What it should show comes from running the same
// document in-process on the stand-in PC, cell by cell.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/expected_screen.h"
#include "e2e/pty_session.h"
#include "support/pc_keys.h"

namespace {

const std::string Program = SELFDOC_PROGRAM;
// Each line ends in CR LF, so once this text is shown the cursor stands at row 3, column 1.
// ExpectShellBack relies on exactly that position and on these two rows.
const std::string ShellText = "shell text\r\n$ selfdoc\r\n";

// Both flags must be set: a terminal that echoes but is not back in line mode, or the other way
// round, still counts as not given back.
bool InShellModes(const struct termios& modes) {
  return (modes.c_lflag & ECHO) != 0 && (modes.c_lflag & ICANON) != 0;
}

// Valid only when ShellText was shown before the viewer started. The rows from 3 down must be
// blank, so even one leftover cell of text from the viewer's page fails. The checks are EXPECTs,
// so one run reports everything that was not restored.
void ExpectShellBack(const PtySession& terminal) {
  EXPECT_EQ(terminal.RowText(1), "shell text");
  EXPECT_EQ(terminal.RowText(2), "$ selfdoc");
  for (int row = 3; row <= PtySession::Rows; ++row)
    EXPECT_EQ(terminal.RowText(row), "") << "row " << row;
  EXPECT_EQ(terminal.CursorPos().row, 3);
  EXPECT_EQ(terminal.CursorPos().col, 1);
  EXPECT_TRUE(terminal.CursorVisible());
  EXPECT_TRUE(InShellModes(terminal.Modes())) << "echo and line mode are not back";
}

TEST(TerminalSession, ShowsThePcScreenAndGivesTheTerminalBack) {
  PtySession terminal;
  terminal.ShowShellText(ShellText);
  terminal.Start(Program, {});
  ExpectedScreen first(Program, {});
  ASSERT_TRUE(WaitForScreen(terminal, first)) << Differences(terminal, first.PC());

  const std::string status = terminal.RowText(25);
  for (const char* part : {"<F>ind, <R>epeat, F1: Help, ", "\u2191", "\u2193", "Esc: quit"})
    EXPECT_NE(status.find(part), std::string::npos) << "status row: " << status;
  EXPECT_NE(terminal.RowText(1), "") << "no title";
  const struct termios running = terminal.Modes();
  EXPECT_EQ(running.c_lflag & (ECHO | ICANON), 0u) << "the terminal still echoes or edits lines";
  EXPECT_NE(running.c_lflag & ISIG, 0u) << "Ctrl-C would not stop the program";

  // Waiting for a key costs nothing: idle is asleep on the terminal with no
  // deadline for seconds (the benchmark counts the clock ticks).
  EXPECT_TRUE(terminal.WaitUntilIdle(WaitMs)) << "never asleep waiting for a key";

  ExpectedScreen scrolled(Program, {KeyDown});
  terminal.PressKey(VTERM_KEY_DOWN);
  ASSERT_TRUE(WaitForScreen(terminal, scrolled)) << Differences(terminal, scrolled.PC());

  terminal.PressKey(VTERM_KEY_ESCAPE);
  const std::optional<int> ended = terminal.WaitForExit(WaitMs);
  ASSERT_TRUE(ended.has_value()) << "still running after Esc";
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended;
  // The screen that Esc blanked leaves nothing behind in the shell.
  ExpectShellBack(terminal);
}

TEST(TerminalSession, NoColourShowsTheMonochromeScreen) {
  PtySession terminal;
  terminal.Start(Program, {}, {"NO_COLOR=1"});
  // The expected screen must come from the monochrome PC, since its attributes are turned into
  // other styles than a colour screen's.
  ExpectedScreen first(Program, {}, DisplayKind::Monochrome);
  EXPECT_TRUE(WaitForScreen(terminal, first)) << Differences(terminal, first.PC());
}

// A terminal newer than the machine's database is taken for xterm; a dumb
// one is refused with a word of why.
TEST(TerminalSession, AnUnknownTerminalIsTakenForXterm) {
  {
    // The inner block ends this session before the dumb terminal's begins.
    PtySession terminal;
    terminal.Start(Program, {}, {"TERM=selfdoc-test-unknown-terminal"});
    ExpectedScreen first(Program, {});
    ASSERT_TRUE(WaitForScreen(terminal, first)) << Differences(terminal, first.PC());
    terminal.PressKey(VTERM_KEY_ESCAPE);
    const std::optional<int> ended = terminal.WaitForExit(WaitMs);
    ASSERT_TRUE(ended.has_value()) << "still running after Esc";
    EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended;
  }
  PtySession terminal;
  terminal.Start(Program, {}, {"TERM=dumb"});
  // No key is sent: the program has to end by itself, with status 1 to tell a refusal from a
  // normal quit.
  const std::optional<int> ended = terminal.WaitForExit(WaitMs);
  ASSERT_TRUE(ended.has_value()) << "still running on a dumb terminal";
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 1) << "wait status " << *ended;
  EXPECT_NE(terminal.Output().find("dumb"), std::string::npos) << terminal.Output();
}

// Send acts on the terminal and PcKeys goes to the in-process run; a case passes when both lead to
// the same screen.
struct KeyCase {
  const char* Name;
  std::function<void(PtySession&)> Send;
  std::vector<uint16_t> PcKeys;
};

// Takes an int because VTERM_KEY_FUNCTION(n) is a sum, which C++ does not convert back to the enum
// by itself.
void Press(PtySession& terminal, int key, VTermModifier modifiers = VTERM_MOD_NONE) {
  terminal.PressKey(static_cast<VTermKey>(key), modifiers);
}

TEST(TerminalSession, KeysArriveAsThePcKeyboardSendsThem) {
  // The scan codes follow the PC's numbering: Shift-F1 is 0x54, so Shift-F3 is 0x56; Alt-F1 is
  // 0x68, so Alt-F10 is 0x71.
  const KeyCase cases[] = {
      {"PgDn", [](PtySession& t) { Press(t, VTERM_KEY_PAGEDOWN); }, {KeyPgDn}},
      {"End", [](PtySession& t) { Press(t, VTERM_KEY_END); }, {KeyEnd}},
      {"Ctrl-PgDn",
       [](PtySession& t) { Press(t, VTERM_KEY_PAGEDOWN, VTERM_MOD_CTRL); },
       {KeyCtrlPgDn}},
      {"Shift-F3",
       [](PtySession& t) { Press(t, VTERM_KEY_FUNCTION(3), VTERM_MOD_SHIFT); },
       {ScanKey(0x56)}},
      {"Alt-F10",
       [](PtySession& t) { Press(t, VTERM_KEY_FUNCTION(10), VTERM_MOD_ALT); },
       {ScanKey(0x71)}},
      {"F1", [](PtySession& t) { Press(t, VTERM_KEY_FUNCTION(1)); }, {KeyF1}},
      {"Alt-0 as Esc and 0",
       [](PtySession& t) { t.TypeChar('0', VTERM_MOD_ALT); },
       {KeyAltDigit(0)}},
      {"space", [](PtySession& t) { t.TypeChar(' '); }, {KeySpace}},
      {"f and its prompt's cursor", [](PtySession& t) { t.TypeChar('f'); }, {PlainKey('f')}},
      {"PgDn then Up",
       [](PtySession& t) {
         // Nothing waits between the two keys, so their sequences may reach the viewer together
         // and must still be split and taken in order.
         Press(t, VTERM_KEY_PAGEDOWN);
         Press(t, VTERM_KEY_UP);
       },
       {KeyPgDn, KeyUp}},
  };
  ExpectedScreen first(Program, {});
  for (const KeyCase& c : cases) {
    // A new program for each case, so that no key starts from where the one before it left the
    // page.
    PtySession terminal;
    terminal.Start(Program, {});
    ASSERT_TRUE(WaitForScreen(terminal, first))
        << c.Name << ": " << Differences(terminal, first.PC());
    ExpectedScreen after(Program, c.PcKeys);
    c.Send(terminal);
    EXPECT_TRUE(WaitForScreen(terminal, after)) << c.Name << ":\n"
                                                << Differences(terminal, after.PC());
  }
}

// Keys typed while a message stands are taken one by one as they come, as a
// PC's keyboard takes them: an Esc and a digit typed after it, both read
// once the message has gone, are not one Alt key.
TEST(TerminalSession, KeysTypedDuringAMessageStayApart) {
  const PackedProgram packed(
      "{title f}Messages\n1{x0F}abc  a link to nowhere\n2{link 2 two}  line two\n{#two}two\n");
  PtySession terminal;
  terminal.Start(packed.Path(), {});
  ExpectedScreen first(packed.Path(), {});
  ASSERT_TRUE(WaitForScreen(terminal, first)) << Differences(terminal, first.PC());
  terminal.TypeChar('1');
  ASSERT_TRUE(terminal.WaitUntil(
      [&] { return terminal.RowText(25).find("Invalid line number") != std::string::npos; },
      WaitMs));
  terminal.Send("\x1b");
  // The Esc read and taken as a key of its own: the message's wait goes on,
  // longer than the moment given to the rest of a sequence. Should the
  // message end first, the Esc quits at once and the 2 comes too late.
  terminal.WaitUntilReading(WaitMs, 100);
  terminal.TypeChar('2');
  const std::optional<int> ended = terminal.WaitForExit(WaitMs);
  ASSERT_TRUE(ended.has_value()) << "the Esc did not quit; row 25: " << terminal.RowText(25);
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended;
}

TEST(TerminalSession, BadColourLeavesItsMessageInTheShell) {
  PtySession terminal;
  terminal.ShowShellText("$ selfdoc 19\r\n");
  // 19 is the first number past the valid range of 0 to 18.
  terminal.Start(Program, {"19"});
  const std::optional<int> ended = terminal.WaitForExit(WaitMs);
  ASSERT_TRUE(ended.has_value()) << "still running";
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended;
  // Only the message: the terminal's screen was never taken over.
  EXPECT_EQ(terminal.Output(), "\r\nValid colours 0..18\r\n");
  // The prompt line leaves the cursor on row 2; the message's leading CR LF moves it to row 3, and
  // its closing one to row 4.
  EXPECT_EQ(terminal.RowText(1), "$ selfdoc 19");
  EXPECT_EQ(terminal.RowText(2), "");
  EXPECT_EQ(terminal.RowText(3), "Valid colours 0..18");
  EXPECT_EQ(terminal.CursorPos().row, 4);
  EXPECT_TRUE(InShellModes(terminal.Modes()));
}

// --help and --version as the one parameter answer as on any Linux program
// and take nothing over; any other word is a bad colour, as ever.
TEST(TerminalSession, HelpAndVersionAnswerInTheShell) {
  const struct {
    std::vector<std::string> Args;
    std::vector<std::string> Shown;  // in the output, in this order
  } cases[] = {
      {{"--help"},
       {"Usage: selfdoc [COLOUR]\r\n", "0 to 18", "Esc quits", "SELFDOC_LPT1", "NO_COLOR",
        "COLORTERM"}},
      {{"--version"}, {"selfdoc " SELFDOC_PROJECT_VERSION "\r\n"}},
      {{"-h"}, {"\r\nValid colours 0..18\r\n"}},
      {{"--HELP"}, {"\r\nValid colours 0..18\r\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.front());
    PtySession terminal;
    terminal.Start(Program, c.Args);
    const std::optional<int> ended = terminal.WaitForExit(WaitMs);
    ASSERT_TRUE(ended.has_value()) << "still running";
    EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended;
    size_t at = 0;
    for (const std::string& text : c.Shown) {
      at = terminal.Output().find(text, at);
      ASSERT_NE(at, std::string::npos) << text << " not in:\n" << terminal.Output();
    }
    if (c.Shown.size() == 1) {
      EXPECT_EQ(terminal.Output(), c.Shown.front());
    }
    EXPECT_TRUE(InShellModes(terminal.Modes()));
  }
}

// Signal is what the wait status must name, however Ask brings it about.
struct StopCase {
  const char* Name;
  int Signal;
  std::function<void(PtySession&)> Ask;
};

TEST(TerminalSession, StopRequestsGiveTheTerminalBack) {
  const StopCase cases[] = {
      {"SIGTERM", SIGTERM, [](PtySession& t) { kill(t.Child(), SIGTERM); }},
      {"SIGHUP", SIGHUP, [](PtySession& t) { kill(t.Child(), SIGHUP); }},
      {"Ctrl-C", SIGINT, [](PtySession& t) { t.TypeChar('c', VTERM_MOD_CTRL); }},
      {"SIGQUIT sent", SIGQUIT, [](PtySession& t) { kill(t.Child(), SIGQUIT); }},
      {"SIGUSR1", SIGUSR1, [](PtySession& t) { kill(t.Child(), SIGUSR1); }},
      {"SIGALRM", SIGALRM, [](PtySession& t) { kill(t.Child(), SIGALRM); }},
      // A fault ends the program at once, the terminal given back first.
      {"SIGSEGV", SIGSEGV, [](PtySession& t) { kill(t.Child(), SIGSEGV); }},
      {"SIGABRT", SIGABRT, [](PtySession& t) { kill(t.Child(), SIGABRT); }},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.Name);
    PtySession terminal;
    terminal.ShowShellText(ShellText);
    terminal.Start(Program, {});
    // The request must come after the viewer has drawn its page; sent sooner, it could end a
    // program that had not yet taken the terminal.
    ASSERT_TRUE(terminal.WaitUntil(
        [&] { return terminal.RowText(25).find("Esc: quit") != std::string::npos; }, WaitMs));
    c.Ask(terminal);
    const std::optional<int> ended = terminal.WaitForExit(WaitMs);
    ASSERT_TRUE(ended.has_value()) << "still running";
    // The program must die of the signal itself, so that its parent sees the true cause: for
    // SIGTERM, signal 15, an ordinary exit with 143 would fail.
    EXPECT_TRUE(WIFSIGNALED(*ended) && WTERMSIG(*ended) == c.Signal) << "wait status " << *ended;
    ExpectShellBack(terminal);
  }
}

}  // namespace
