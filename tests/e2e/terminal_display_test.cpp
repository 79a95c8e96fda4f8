// The built viewer in terminals of other sizes, colour depths and
// character sets, and suspended by the user's shell.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "e2e/expected_screen.h"
#include "e2e/pty_session.h"
#include "support/pc_keys.h"

namespace {

const std::string Program = SELFDOC_PROGRAM;
const std::string ShellText = "shell text\r\n$ selfdoc\r\n";

// Rows 1..Count joined by blanks: the words of a wrapped notice.
std::string Words(const PtySession& terminal, int count) {
  std::string text;
  for (int row = 1; row <= count; ++row) text += (row > 1 ? " " : "") + terminal.RowText(row);
  return text;
}

bool ShowsShellText(const PtySession& terminal) {
  return terminal.RowText(1) == "shell text" && terminal.RowText(2) == "$ selfdoc" &&
         terminal.CursorVisible() &&
         (terminal.Modes().c_lflag & (ECHO | ICANON)) == (ECHO | ICANON);
}

TEST(TerminalDisplay, ResizedSmallerSaysWhatItNeedsAndComesBack) {
  PtySession terminal;
  terminal.Start(Program, {});
  ExpectedScreen first(Program, {});
  ASSERT_TRUE(WaitForScreen(terminal, first)) << Differences(terminal, first.PC());

  terminal.Resize(60, 20);
  const std::string notice =
      "This document needs a window of at least 80 x 25; this one is 60 x 20. Esc quits.";
  ASSERT_TRUE(terminal.WaitUntil([&] { return Words(terminal, 2) == notice; }, WaitMs))
      << "rows 1-2: " << Words(terminal, 2);
  // Keys other than Esc are dropped while the page cannot show, each with
  // a bell: a print answered blind would write a file nobody saw asked for.
  const int bells = terminal.Bells();
  for (const char* key : {"\x1b[F", "p"}) {
    terminal.Send(key);
    ASSERT_TRUE(terminal.WaitUntilIdle(WaitMs));
  }
  EXPECT_EQ(terminal.Bells(), bells + 2);
  EXPECT_EQ(Words(terminal, 2), notice);

  terminal.Resize(80, 25);
  EXPECT_TRUE(WaitForScreen(terminal, first)) << Differences(terminal, first.PC());
  terminal.Send("\x1b[6~");
  ExpectedScreen paged(Program, {KeyPgDn});
  EXPECT_TRUE(WaitForScreen(terminal, paged)) << Differences(terminal, paged.PC());

  // Larger: the PC's screen at the top left, the rest the terminal's blank.
  terminal.Resize(100, 30);
  ASSERT_TRUE(terminal.WaitUntilIdle(WaitMs));
  EXPECT_EQ(Differences(terminal, paged.PC()), "");
  for (const VTermPos pos :
       {VTermPos{1, 81}, VTermPos{12, 100}, VTermPos{26, 1}, VTermPos{30, 100}}) {
    const VTermScreenCell cell = terminal.CellAt(pos.col, pos.row);
    EXPECT_TRUE(cell.chars[0] == 0 || cell.chars[0] == ' ')
        << "row " << pos.row << " col " << pos.col;
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) << "row " << pos.row << " col " << pos.col;
  }
  terminal.Send("\x1b");
  EXPECT_TRUE(terminal.WaitForExit(WaitMs).has_value());
  // The shell gets the whole of the window it has now to scroll in.
  EXPECT_NE(terminal.Output().rfind("\x1b[1;30r"), std::string::npos);
}

// Esc, which the notice offers, quits at once; the keys waiting before it
// are dropped.
TEST(TerminalDisplay, EscQuitsWhileTheWindowIsTooSmall) {
  PtySession terminal;
  terminal.Start(Program, {});
  ExpectedScreen first(Program, {});
  ASSERT_TRUE(WaitForScreen(terminal, first)) << Differences(terminal, first.PC());
  terminal.Resize(80, 24);
  ASSERT_TRUE(terminal.WaitUntil(
      [&] { return Words(terminal, 2).find("Esc quits") != std::string::npos; }, WaitMs));
  terminal.Send("p");
  terminal.Send("\x1b");
  const std::optional<int> ended = terminal.WaitForExit(WaitMs);
  ASSERT_TRUE(ended.has_value()) << "still running after Esc";
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended;
}

struct DepthCase {
  const char* Term;
  const char* ColourTerm;
  std::vector<std::string> Params;
  ColourDepth Depth;
};

TEST(TerminalDisplay, ColoursInEachDepth) {
  const DepthCase cases[] = {
      {"xterm-256color", "truecolor", {}, ColourDepth::Direct},
      {"xterm-256color", "24bit", {"7"}, ColourDepth::Direct},
      {"xterm-256color", "", {"3"}, ColourDepth::Palette256},
      {"rxvt-unicode", "", {"12"}, ColourDepth::Sixteen},
      {"linux", "", {}, ColourDepth::Eight},
      {"linux", "", {"18"}, ColourDepth::Eight},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(std::string(c.Term) + " " + c.ColourTerm +
                 (c.Params.empty() ? "" : " scheme " + c.Params[0]));
    PtySession terminal;
    terminal.Start(Program, c.Params,
                   {std::string("TERM=") + c.Term, std::string("COLORTERM=") + c.ColourTerm});
    ExpectedScreen first(Program, {}, DisplayKind::EgaVga, c.Params);
    ASSERT_TRUE(WaitForScreen(terminal, first, c.Depth))
        << Differences(terminal, first.PC(), c.Depth);
    // The help box brings the fixed colours of the interface.
    ExpectedScreen help(Program, {KeyF1}, DisplayKind::EgaVga, c.Params);
    terminal.Send("\x1bOP");
    EXPECT_TRUE(WaitForScreen(terminal, help, c.Depth))
        << Differences(terminal, help.PC(), c.Depth);
  }
}

struct GlyphCase {
  const char* Locale;
  const char* Row;
};

TEST(TerminalDisplay, GlyphsWithAndWithoutUtf8) {
  const PackedProgram packed("{title f}Glyphs\n\u263a \u2191 \u2193 \u2593 \u2550\n");
  const GlyphCase cases[] = {
      {"C.UTF-8", "\u263a \u2191 \u2193 \u2593 \u2550"},
      // The line-drawing set's checkerboard and line; ASCII for the rest.
      {"C", "o ^ v \u2592 \u2500"},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(c.Locale);
    PtySession terminal;
    terminal.Start(packed.Path(), {},
                   {std::string("LANG=") + c.Locale, std::string("LC_ALL=") + c.Locale});
    EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.RowText(2) == c.Row; }, WaitMs))
        << "row 2: " << terminal.RowText(2);
  }
}

TEST(TerminalDisplay, CtrlZGivesTheShellItsTerminalAndFgBringsTheScreenBack) {
  PtySession terminal;
  terminal.ShowShellText(ShellText);
  terminal.StartAsJob(Program, {});
  ExpectedScreen first(Program, {KeyDown});
  terminal.Send("\x1b[B");
  ASSERT_TRUE(WaitForScreen(terminal, first)) << Differences(terminal, first.PC());

  terminal.TypeChar('z', VTERM_MOD_CTRL);
  ASSERT_TRUE(
      terminal.WaitUntil([&] { return terminal.Stopped() && ShowsShellText(terminal); }, WaitMs))
      << "row 1: " << terminal.RowText(1);
  terminal.Foreground();
  EXPECT_TRUE(WaitForScreen(terminal, first)) << Differences(terminal, first.PC());

  // Stopped from outside, other text drawn meanwhile, then continued; again
  // and again, each stop landing wherever the redraw before it left the
  // program, even just before it waits for a key.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("stop " + std::to_string(round + 1));
    kill(terminal.Child(), SIGSTOP);
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Stopped(); }, WaitMs));
    terminal.ShowShellText("\x1b[2J\x1b[Hsomething else");
    terminal.Foreground();
    ASSERT_TRUE(WaitForScreen(terminal, first)) << Differences(terminal, first.PC());
  }

  terminal.Send("\x1b");
  const std::optional<int> ended = terminal.WaitForExit(WaitMs);
  ASSERT_TRUE(ended.has_value()) << "still running after Esc";
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended;
}

TEST(TerminalDisplay, TheWheelScrollsWithoutMouseTracking) {
  PtySession terminal;
  terminal.Start(Program, {});
  ExpectedScreen first(Program, {});
  ASSERT_TRUE(WaitForScreen(terminal, first)) << Differences(terminal, first.PC());
  EXPECT_NE(terminal.Output().find("\x1b[?1007h"), std::string::npos)
      << "alternate scroll is not on";
  for (const char* tracking : {"\x1b[?1000h", "\x1b[?1002h", "\x1b[?1003h", "\x1b[?1006h"})
    EXPECT_EQ(terminal.Output().find(tracking), std::string::npos)
        << "mouse tracking " << tracking + 2;
  // The wheel arrives as the cursor keys of the keypad mode in force.
  ExpectedScreen down(Program, {KeyDown, KeyDown});
  terminal.Send("\x1bOB\x1bOB");
  EXPECT_TRUE(WaitForScreen(terminal, down)) << Differences(terminal, down.PC());
  terminal.Send("\x1b");
  ASSERT_TRUE(terminal.WaitForExit(WaitMs).has_value());
  const std::string& out = terminal.Output();
  EXPECT_GT(out.rfind("\x1b[?1007l"), out.rfind("\x1b[?1007h")) << "alternate scroll left on";
}

}  // namespace
