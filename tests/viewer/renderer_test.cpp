// The page: how markup becomes cells, and how colour runs on down the rows.
#include <gtest/gtest.h>

#include "support/pc_keys.h"
#include "support/screen_match.h"
#include "support/viewer_run.h"

namespace {

constexpr int N = 0x07;  // normal
constexpr int H = 0x0E;  // highlight

TEST(Renderer, TabIsEightBlanksWhereverItStands) {
  // A tab is a fixed run of blanks, not a jump to the next stop: the b lands in column 10, where
  // stops every eight columns would put it in column 9.
  ViewerRun run("a\tb\r\t\tc\r" + std::string(74, 'x') + "\tZ\r");
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.RowTrimmed(2), "a        b");
  EXPECT_EQ(run.RowTrimmed(3), std::string(16, ' ') + "c");
  // A tab at column 75 fills columns 75..80 and ends the line.
  EXPECT_EQ(run.RowText(4), std::string(74, 'x') + std::string(6, ' '));
}

TEST(Renderer, StyleCodesTakeNoRoomAndRunOnAcrossRows) {
  // Bold on in line 1, never closed until line 3; line 4 plain.
  ViewerRun run("one \x06two\rthree\rfo\x05ur\rfive\r");
  EXPECT_EQ(run.Start(), -1);
  EXPECT_TRUE(ShowsAt(run, 1, 2, "one ", N));
  EXPECT_TRUE(ShowsAt(run, 5, 2, "two", H));
  // The blanks that fill up the row take the colour in force at the end of its text: 7 columns of
  // text, 73 of highlight.
  EXPECT_TRUE(ShowsAt(run, 8, 2, std::string(73, ' '), H));
  EXPECT_TRUE(ShowsAt(run, 1, 3, "three", H));
  EXPECT_TRUE(ShowsAt(run, 1, 4, "fo", H));
  EXPECT_TRUE(ShowsAt(run, 3, 4, "ur", N));
  EXPECT_TRUE(ShowsAt(run, 1, 5, "five", N));
}

TEST(Renderer, EveryStyleCodeSwitchesTheColour) {
  // All nine pairs are tried, so an off code need not belong to the on code it ends.
  for (char on : {'\x03', '\x06', '\x10'})
    for (char off : {'\x04', '\x05', '\x11'}) {
      ViewerRun run(std::string("a") + on + "b" + off + "c\r");
      EXPECT_EQ(run.Start(), -1);
      EXPECT_TRUE(ShowsAt(run, 1, 2, "a", N));
      EXPECT_TRUE(ShowsAt(run, 2, 2, "b", H));
      EXPECT_TRUE(ShowsAt(run, 3, 2, "c", N));
    }
}

TEST(Renderer, LinkTargetsAreHidden) {
  // The 0x0F and the digits after it vanish, while the digit before it stays: the 42 and the 5 are
  // hidden, the 3 and the 7 shown.
  ViewerRun run(
      "See 3\x0F"
      "42 and 7\x03\x0F"
      "5x\rOnly\x03\x04 codes\r\x03\x06\r");
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.RowTrimmed(2), "See 3 and 7x");
  // The 0x03 in front of the marker still counts, so the x after the hidden 5 is highlighted.
  EXPECT_TRUE(ShowsAt(run, 12, 2, "x", H));
  EXPECT_EQ(run.RowTrimmed(3), "Only codes");
  EXPECT_EQ(run.RowText(4), std::string(80, ' '));
}

TEST(Renderer, ShortDocumentLeavesBlankRowsInTheRunningColour) {
  ViewerRun run("a\rb \x03open\r");
  EXPECT_EQ(run.Start(), -1);
  for (int row = 4; row <= 24; ++row) {
    EXPECT_EQ(run.RowText(row), std::string(80, ' '));
    EXPECT_TRUE(RowInAttr(run, row, H));
  }
  // LineNo belongs to the bottom text row, so it is 23 on the first page even when the document
  // has two lines.
  EXPECT_EQ(run.State().LineNo, 23);
}

TEST(Renderer, LeftMarginComesBeforeEveryLine) {
  DocumentBlock block = MakeBlock("ab\r\tc\r");
  block.LeftMargin = 5;
  ViewerRun run(block);
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.RowTrimmed(2), "     ab");
  // The tab counts from the margin: 5 + 8 blanks put the c in column 14.
  EXPECT_EQ(run.RowTrimmed(3), std::string(13, ' ') + "c");
}

TEST(Renderer, OverwideMarginStaysOnItsRow) {
  DocumentBlock block = MakeBlock("ab\rcd\r");
  block.LeftMargin = 200;
  ViewerRun run(block);
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.RowText(2), std::string(80, ' '));
  // If drawn without a limit, 200 blanks from row 24 would cover the status row and end 40 cells
  // past the screen. This check and the next would notice.
  EXPECT_EQ(run.RowText(25).substr(16, 7), " <F>ind");
  EXPECT_EQ(run.Calls().StrayAccesses(), 0u);
}

TEST(Renderer, WideLineShowsEightyColumnsAndKeepsToOneRow) {
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += static_cast<char>('0' + i % 10);
  // The bold that closes beyond column 80 still ends the emphasis.
  ViewerRun run(wide.substr(0, 78) +
                "\x06"
                "ab" +
                wide.substr(0, 10) +
                "\x05"
                "!\rnext\r");
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.RowText(2), wide.substr(0, 78) + "ab");
  EXPECT_TRUE(ShowsAt(run, 79, 2, "ab", H));
  EXPECT_TRUE(ShowsAt(run, 1, 3, "next", N));
  // Only "\r" ends a line, so the 91 visible characters of the first one are not wrapped into a
  // second.
  EXPECT_EQ(run.State().LastLine, 2);
}

TEST(Renderer, LastByteOfTheDocumentIsNeverDrawn) {
  // The X is that last byte. A text has to end in "\r" for its last character to show.
  ViewerRun run("one\rtwoX");
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.RowTrimmed(3), "two");
}

TEST(Renderer, CharactersShowAsTheirOwnCodes) {
  ViewerRun run("~1\x01\x7F\xB0\xDB\xFF\r");
  EXPECT_EQ(run.Start(), -1);
  // RowTrimmed cuts only 0x20, so the closing 0xFF is kept although it looks blank on a PC screen.
  EXPECT_EQ(run.RowTrimmed(2), "~1\x01\x7F\xB0\xDB\xFF");
}

}  // namespace
