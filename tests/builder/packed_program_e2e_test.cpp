// Programs built by selfdoc-pack, run in a pseudo-terminal and read back as
// the author's terminal shows them.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <sstream>

#include "builder/builder_testing.h"
#include "builder/pack_command.h"
#include "e2e/pty_session.h"
#include "e2e/terminal_look.h"

namespace {

// Runs packed programs in a pseudo-terminal and checks the screen they draw, the keys they answer
// and the files they leave. Two tests pack inside the test process and start the result; the
// others start the builder with --run and point TMPDIR at a scratch folder, whose contents tell
// whether the preview was cleaned up. The program draws in its own time, so a test waits for the
// expected screen before it sends a key or a signal. WaitMs is the limit of each such wait.
constexpr int WaitMs = 10000;

std::string Source() {
  std::string source =
      "{title f}Packed in a test\n"
      "Line one with {b}bold{/b} and ╔═╗\n"
      "{link 1 far} goes far\n";
  for (int line = 3; line < 40; ++line) source += "filler " + std::to_string(line) + "\n";
  return source + "{#far}The far line\n";
}

bool ShowsTheDocument(const PtySession& terminal) {
  // The title takes row 1, so body line n starts out on row n + 1: "filler 3" is on row 4. Of the
  // link's markup only its label, 1, is shown.
  return terminal.RowText(1) == "Packed in a test" &&
         terminal.RowText(2) == "Line one with bold and ╔═╗" &&
         terminal.RowText(3) == "1 goes far" && terminal.RowText(4) == "filler 3";
}

void ExpectEndsWithEsc(PtySession& terminal) {
  terminal.PressKey(VTERM_KEY_ESCAPE);
  // A failed ASSERT leaves only this helper, and the calling test goes on. The value is a raw wait
  // status, so WIFEXITED has to hold before WEXITSTATUS means anything; death by a signal fails
  // here too.
  const std::optional<int> ended = terminal.WaitForExit(WaitMs);
  ASSERT_TRUE(ended.has_value()) << "still running after Esc";
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended;
}

TEST(PackedProgram, ShowsItsDocumentAndFollowsItsLinks) {
  ScratchFolder folder;
  folder.Write("doc.sdoc", Source());
  std::ostringstream out, err;
  ASSERT_EQ(RunPackCommand(
                {"-q", "--stub", SELFDOC_VIEWER, folder.File("doc.sdoc"), "-o", folder.File("doc")},
                PackPlaces{}, out, err),
            0)
      << err.str();

  PtySession terminal;
  terminal.Start(folder.File("doc"), {});
  ASSERT_TRUE(terminal.WaitUntil([&] { return ShowsTheDocument(terminal); }, WaitMs))
      << "row 1: " << terminal.RowText(1) << "\nrow 2: " << terminal.RowText(2);
  // The key is the link's label. Following it brings the target line to row 2, the first one under
  // the title.
  terminal.TypeChar('1');
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.RowText(2) == "The far line"; }, WaitMs))
      << "row 2: " << terminal.RowText(2);
  ExpectEndsWithEsc(terminal);
}

// A book's parts come from the program's own file as the reader moves.
TEST(PackedProgram, ReadsTheBookAfterItsProgram) {
  ScratchFolder folder;
  std::ostringstream out, err;
  // Needs the GPL-3 text installed at this path. Its length makes a book of four parts, a count
  // the checks below depend on.
  ASSERT_EQ(RunPackCommand({"-q", "--plain", "--title", "Licence", "--stub", SELFDOC_VIEWER,
                            "/usr/share/common-licenses/GPL-3", "-o", folder.File("licence")},
                           PackPlaces{}, out, err),
            0)
      << err.str();
  PtySession terminal;
  terminal.Start(folder.File("licence"), {});
  const auto shows = [&](const std::string& titleEnd, const std::string& top) {
    return terminal.RowText(1).ends_with(titleEnd) && terminal.RowText(2) == top;
  };
  ASSERT_TRUE(terminal.WaitUntil(
      [&] {
        return shows("(1/4)",
                     "Contents of the book; Alt-PgDn shows the next part, Alt-PgUp the previous");
      },
      WaitMs))
      << "row 1: " << terminal.RowText(1) << "\nrow 2: " << terminal.RowText(2);
  terminal.PressKey(VTERM_KEY_PAGEDOWN, VTERM_MOD_ALT);
  ASSERT_TRUE(terminal.WaitUntil([&] { return shows("(2/4)", "Part 2 of 4"); }, WaitMs))
      << "row 1: " << terminal.RowText(1) << "\nrow 2: " << terminal.RowText(2);
  terminal.TypeChar('1');
  // Only the title row is checked: the link has to lead back to part 1, wherever in it the reader
  // lands.
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.RowText(1).ends_with("(1/4)"); }, WaitMs))
      << "row 1: " << terminal.RowText(1);
  ExpectEndsWithEsc(terminal);
}

TEST(PackedProgram, RunPreviewsInTheTerminalAndCleansUp) {
  // The source gets a folder of its own, since doc.sdoc in temp would be counted among the
  // preview's files.
  ScratchFolder folder, temp;
  folder.Write("doc.sdoc", Source());
  PtySession terminal;
  terminal.Start(SELFDOC_PACK, {"--run", "--stub", SELFDOC_VIEWER, folder.File("doc.sdoc")},
                 {"TMPDIR=" + temp.Path()});
  ASSERT_TRUE(terminal.WaitUntil([&] { return ShowsTheDocument(terminal); }, WaitMs))
      << "row 1: " << terminal.RowText(1) << "\nrow 2: " << terminal.RowText(2);
  EXPECT_EQ(temp.Names().size(), 1u) << "the preview's folder";
  ExpectEndsWithEsc(terminal);
  // Means something only after the wait for the exit above, because until then the copy is still
  // in use.
  EXPECT_TRUE(temp.Names().empty()) << "the preview was not removed";
}

// Stopped from outside (a closed window, a supervisor): the preview ends
// with the builder and its copy is removed all the same.
TEST(PackedProgram, PreviewStoppedFromOutsideCleansUp) {
  for (const int number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(number);
    ScratchFolder folder, temp;
    folder.Write("doc.sdoc", Source());
    PtySession terminal;
    terminal.Start(SELFDOC_PACK, {"--run", "--stub", SELFDOC_VIEWER, folder.File("doc.sdoc")},
                   {"TMPDIR=" + temp.Path()});
    ASSERT_TRUE(terminal.WaitUntil([&] { return ShowsTheDocument(terminal); }, WaitMs));
    ::kill(terminal.Child(), number);
    // Any kind of ending will do here, whereas ExpectEndsWithEsc asks for exit status 0.
    ASSERT_TRUE(terminal.WaitForExit(WaitMs).has_value()) << "the builder is still running";
    EXPECT_TRUE(temp.Names().empty()) << "the preview was not removed";
  }
}

// A man page rendered to text, piped in as `man tally | selfdoc-pack
// --plain --run -` would: the overstrikes show as emphasis, the characters
// the code page lacks as its own, and the keys still come from the terminal.
TEST(PackedProgram, PreviewsAManPageFromAPipe) {
  ScratchFolder temp;
  PtySession terminal;
  // The child is the shell, which exits with the status of the pipeline's last command, so the
  // final check still sees the builder's own.
  terminal.Start("/bin/sh",
                 {"-c", std::string("cat ") + SELFDOC_MAN_FIXTURE + " | " + SELFDOC_PACK +
                            " --run --plain --stub " + SELFDOC_VIEWER + " -"},
                 {"TMPDIR=" + temp.Path()});
  const auto shows = [&] {
    return terminal.RowText(1) == "standard input" && terminal.RowText(4) == "NAME" &&
           terminal.RowText(5) == "       tally - count the words of text files" &&
           terminal.RowText(17) == "              pad       the counts      to N columns" &&
           terminal.RowText(20) == "       Copyright (C) 2026 the tally authors.";
  };
  ASSERT_TRUE(terminal.WaitUntil(shows, WaitMs))
      << "row 1: " << terminal.RowText(1) << "\nrow 5: " << terminal.RowText(5)
      << "\nrow 17: " << terminal.RowText(17);
  // As shown: a cell drawn in reverse video shows its colours swapped.
  const auto sameColour = [&](int column, int row, int otherColumn, int otherRow) {
    return ShownLook(terminal.CellAt(column, row)).Style.Foreground ==
           ShownLook(terminal.CellAt(otherColumn, otherRow)).Style.Foreground;
  };
  // Bold "NAME" and underlined "OPTION" in the emphasis colour, the words
  // around them not.
  EXPECT_FALSE(sameColour(1, 4, 1, 2));
  // Columns and rows count from 1. Column 1 of row 4 is the N of NAME, and column 18 of row 8 lies
  // within OPTION, whose bracket is at column 14.
  EXPECT_TRUE(sameColour(1, 4, 18, 8));
  // Seven blanks open row 5, so column 8 is the t of tally. Column 1 of row 2 serves as the sample
  // of ordinary text.
  EXPECT_TRUE(sameColour(8, 5, 1, 2));
  EXPECT_TRUE(sameColour(14, 8, 1, 2)) << "the [ before OPTION";
  ExpectEndsWithEsc(terminal);
  EXPECT_TRUE(temp.Names().empty()) << "the preview was not removed";
}

}  // namespace
