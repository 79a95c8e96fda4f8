// Row 25: the key summary and the position fields.
#include <gtest/gtest.h>

#include "support/pc_keys.h"
#include "support/screen_match.h"
#include "support/viewer_run.h"

namespace {

// Builds the expected 80 characters of the row: 7 of more, a blank, 9 for the print key, 58 of
// fixed text, 4 of number and a closing blank. Both more and number must come already padded, or
// the later columns shift.
std::string Summary(bool print, const std::string& more, const std::string& number) {
  // The nine blanks match the length of "<P>rint, ", so "<F>ind" starts in the same column either
  // way.
  std::string row = more + " " + (print ? "<P>rint, " : std::string(9, ' ')) +
                    "<F>ind, <R>epeat, F1: Help, \x18/\x19,PgUp/Dn,Hm/End, Esc: quit " + number +
                    " ";
  return row;
}

TEST(StatusLine, LaysOutEveryColumn) {
  // The 23 and 24 line documents sit on either side of the page limit: 23 lines give End, 24 give
  // More. Even the 5 line document expects 23 as its number.
  const struct {
    const char* Name;
    std::string Doc;
    bool Print;
    std::string More;
    std::string Number;
  } cases[] = {
      {"printer only", "pT\r" + NumberedLines(30), true, " More..", "  23"},
      {"printer or file", "fT\r" + NumberedLines(30), true, " More..", "  23"},
      {"no printing", "#T\r" + NumberedLines(30), false, " More..", "  23"},
      {"no title", NumberedLines(30), false, " More..", "  23"},
      {"short document ends", "fT\r" + NumberedLines(5), true, " End   ", "  23"},
      {"exactly a page", NumberedLines(23), false, " End   ", "  23"},
      {"a page and a line", NumberedLines(24), false, " More..", "  23"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ViewerRun run(c.Doc);
    EXPECT_EQ(run.Start(), -1);
    EXPECT_EQ(run.RowText(25), Summary(c.Print, c.More, c.Number));
    EXPECT_TRUE(RowInAttr(run, 25, 0x70));
  }
}

TEST(StatusLine, LineNumberStandsRightAlignedEndingInColumn79) {
  ViewerRun run(NumberedLines(2000, ""));
  run.Keys().Press(KeyDown).Press(KeyEnd);
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.RowText(25).substr(70, 10), "quit 2000 ");
  EXPECT_EQ(run.RowText(25).substr(0, 7), " End   ");
}

TEST(StatusLine, PositionWriteKeepsTheRunningColour) {
  // The emphasis left open on the page must survive the status row write.
  ViewerRun run(NumberedLines(23) +
                "\x03"
                "more\rnext\r");
  // The first press brings up "more", the second "next", which has no colour code of its own and
  // can get 0x0E only from the line before.
  run.Keys().Press(KeyDown).Press(KeyDown);
  EXPECT_EQ(run.Start(), -1);
  EXPECT_TRUE(ShowsAt(run, 1, 24, "next", 0x0E));
}

}  // namespace
