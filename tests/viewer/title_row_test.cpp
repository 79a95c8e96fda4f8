// The title row: the title line's characters as they are, in 79 columns.
#include <gtest/gtest.h>

#include <string>

#include "support/screen_match.h"
#include "support/viewer_run.h"

namespace {

// A tab is always eight blanks, not a move to the next stop: "a", tab, "b" puts the b in column
// 10. After 75 letters only four of the eight fit up to column 79, and column 80 stays blank,
// which makes the five blanks expected.
TEST(Title, EdgeCases) {
  const std::string row80(80, ' ');
  const struct {
    const char* Name;
    std::string Doc;
    std::string Row1;
  } cases[] = {
      {"tab takes eight columns", "#a\tb\rx\r", "a        b" + std::string(70, ' ')},
      {"style codes and markers show as characters",
       "#\x03\x0F"
       "12\rx\r",
       "\x03\x0F"
       "12" +
           std::string(76, ' ')},
      {"empty title is a bar of blanks", "p\rx\r", row80},
      {"80 columns show 79", "#" + std::string(79, 'a') + "Z\rx\r", std::string(79, 'a') + " "},
      {"a tab near the end stops at column 79", "#" + std::string(75, 'a') + "\tQ\rx\r",
       std::string(80, 'a').substr(0, 75) + std::string(5, ' ')},
      {"no title line leaves row 1 blank", "Plain\rx\r", row80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ViewerRun run(c.Doc);
    // The script is empty, so the run stops at the first wait, with the first page on the screen.
    EXPECT_EQ(run.Start(), -1);
    EXPECT_EQ(run.RowText(1), c.Row1);
  }
}

TEST(Title, OverlongTitleNeverRunsIntoTheTextRows) {
  std::string title;
  for (int i = 0; i < 300; ++i) title += static_cast<char>('A' + i % 26);
  // The f marks the title line and is not shown, so row 1 starts with the title's own A.
  ViewerRun run("f" + title + "\rBody line\r");
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.RowText(1), title.substr(0, 79) + " ");
  EXPECT_TRUE(RowInAttr(run, 1, 0x70));
  EXPECT_EQ(run.RowTrimmed(2), "Body line");
  EXPECT_TRUE(RowInAttr(run, 2, 0x07));
}

}  // namespace
