// Digit keys follow the links on the page; Alt keys jump along the menu.
#include <gtest/gtest.h>

#include <vector>

#include "navigation/page_lines.h"
#include "support/pc_keys.h"
#include "support/screen_log.h"
#include "support/screen_match.h"
#include "support/viewer_run.h"

namespace {

// Drives the whole viewer with scripted keys over documents of numbered lines and checks which
// line ends up on row 2. A link in these documents is a digit, a 0x0F marker and the digits of a
// target line. Digit keys search the page on screen, while Alt keys use the markers found in the
// document, whatever page is showing. Cases that jump, or stay put silently, share ExpectJumps;
// bad targets have their own test, because they ring and show a message. SearchText is checked as
// well, since following a link leaves the target's digits there.
struct JumpCase {
  const char* Name;
  std::string Doc;
  std::vector<uint16_t> Keys;
  int Top;             // line on row 2 afterwards
  std::string Search;  // SearchText afterwards
};

void ExpectJumps(const JumpCase& c, const DocumentBlock& block) {
  SCOPED_TRACE(c.Name);
  ViewerRun run(block);
  for (uint16_t key : c.Keys) run.Keys().Press(key);
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(ShownLine(run, 2), c.Top);
  EXPECT_EQ(run.State().LineNo, c.Top + 22);
  EXPECT_EQ(std::string(SearchText.Chars, SearchText.Chars + SearchText.Length), c.Search);
  EXPECT_EQ(run.Calls().Bells(), 0);
}

TEST(FollowLink, FirstLinkWithTheLabelOnThePage) {
  const JumpCase cases[] = {
      {"upper of two links with one label",
       PageLines(60, {{3,
                       "L3 4\x0F"
                       "30"},
                      {5,
                       "L5 4\x0F"
                       "40"}}),
       {'4'},
       30,
       "30"},
      {"left of two on one line",
       PageLines(60, {{3,
                       "L3 4\x0F"
                       "30 4\x0F"
                       "40"}}),
       {'4'},
       30,
       "30"},
      {"style codes between label and marker",
       PageLines(60, {{2,
                       "L2 \x03"
                       "7\x04\x06\x0F"
                       "44\x05"}}),
       {'7'},
       44,
       "44"},
      {"a digit that only precedes other text is no label",
       PageLines(60, {{2,
                       "L2 7 \x0F"
                       "44"}}),
       {'7'},
       1,
       ""},
      {"label on the row below the page",
       PageLines(60, {{24,
                       "L24 5\x0F"
                       "50"}}),
       {'5'},
       1,
       ""},
      {"the same label scrolled onto row 24",
       PageLines(60, {{24,
                       "L24 5\x0F"
                       "50"}}),
       {KeyDown, '5'},
       50,
       "50"},
      {"a hidden target digit counts when a marker follows it",
       PageLines(60, {{2,
                       "L2 1\x0F"
                       "38\x0F"
                       "45"}}),
       {'8'},
       45,
       "45"},
      {"28 of 30 digits are kept: leading zeros name line 5",
       PageLines(60, {{2, "L2 6\x0F" + std::string(27, '0') + "599"}}),
       {'6'},
       5,
       std::string(27, '0') + "5"},
  };
  for (const auto& c : cases) ExpectJumps(c, MakeBlock(c.Doc));
}

TEST(FollowLink, ScanStopsAtTheEndOfAShortDocument) {
  // A page of 10 lines and 13 blank rows; beyond the document the text area
  // holds what would be a link.
  const std::string doc = PageLines(10);
  // The link is laid into the block as ordinary text first; shortening the length afterwards
  // leaves its bytes in place but outside the document.
  DocumentBlock block = MakeBlock(doc +
                                  "9\x0F"
                                  "2\r");
  SetDocLength(block, static_cast<uint16_t>(doc.size() + 1));
  ExpectJumps({"blank rows below the document", doc, {'9'}, 1, ""}, block);
}

TEST(GotoLine, InvalidTargetRingsAndLeavesThePage) {
  // Search is what the digit reader had collected when the target was refused. A target that
  // starts with a letter or style code leaves it empty, while 0, 65537 and 61 are read in full and
  // refused for their value, the document having 60 lines.
  const struct {
    const char* Name;
    std::string Target;
    std::string Search;
  } cases[] = {
      {"a letter", "x12", ""},
      {"zero", "0", "0"},
      {"65537, which 16 bits would read as 1", "65537", "65537"},
      {"30 digits", std::string(30, '1'), std::string(28, '1')},
      {"past the last line", "61", "61"},
      {"a style code before the digits",
       "\x03"
       "12",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ViewerRun run(PageLines(60, {{2, "L2 3\x0F" + c.Target}}));
    ScreenLog log(run.PC());
    run.Keys().Press(KeyDown).Press('3');
    EXPECT_EQ(run.Start(), -1);
    EXPECT_EQ(run.Calls().Bells(), 1);
    const Snapshot* shown = log.FirstShowing(1, 25, "Invalid line number ");
    ASSERT_NE(shown, nullptr);
    // The bell has to ring before the message is on screen.
    EXPECT_EQ(shown->BellsBefore, 1);
    EXPECT_EQ(shown->At(1, 25).Attr, 0xF0);
    // This is the time of the whole run, so nothing but the message may wait.
    EXPECT_EQ(run.Time().Elapsed(), 2000u);
    EXPECT_EQ(std::string(SearchText.Chars, SearchText.Chars + SearchText.Length), c.Search);
    // The page stays, and the key summary is back on the status row.
    EXPECT_EQ(ShownLine(run, 2), 2);
    EXPECT_EQ(run.State().LineNo, 24);
    EXPECT_TRUE(ShowsAt(run, 18, 25, "<F>ind, <R>epeat, ", 0x70));
  }
}

TEST(GotoMenu, PicksFollowTheFirstNineMarkers) {
  const std::string menu = PageLines(60, {{2,
                                           "L2 1\x0F"
                                           "30"},
                                          {3,
                                           "L3 2\x0F"
                                           "40"},
                                          {4,
                                           "L4 3\x0F"
                                           "50"}});
  const JumpCase cases[] = {
      {"Alt-1", menu, {KeyAltDigit(1)}, 30, "30"},
      {"Alt-3 from a later page", menu, {KeyEnd, KeyAltDigit(3)}, 50, "50"},
      {"Shift-F6 is Alt-2", menu, {ScanKey(0x59)}, 40, "40"},
      {"Alt-5 with three picks", menu, {KeyAltDigit(5)}, 1, ""},
      {"Alt-9 with three picks", menu, {KeyAltDigit(9)}, 1, ""},
      {"no menu", PageLines(60), {KeyAltDigit(1), KeyAltDigit(0)}, 1, ""},
  };
  for (const auto& c : cases) ExpectJumps(c, MakeBlock(c.Doc));
}

TEST(GotoMenu, MainMenuPutsItsFirstLinkOnRow9) {
  // Row 9 is seven below row 2, so the top line is the menu line less 7, but not below 1: 20 gives
  // 13, 9 gives 2, and 8 and 5 both give 1.
  const struct {
    int MenuLine;
    int Top;  // 0: the page does not move from line 38
  } cases[] = {{20, 13}, {5, 1}, {8, 1}, {9, 2}, {58, 51}, {59, 0}, {60, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.MenuLine);
    ViewerRun run(PageLines(60, {{c.MenuLine, "L" + std::to_string(c.MenuLine) +
                                                  " 1\x0F"
                                                  "2"}}));
    run.Keys().Press(KeyEnd).Press(KeyAltDigit(0));
    EXPECT_EQ(run.Start(), -1);
    const int top = c.Top == 0 ? 38 : c.Top;
    EXPECT_EQ(ShownLine(run, 2), top);
    EXPECT_EQ(ShownLine(run, c.MenuLine - top + 2), c.MenuLine);
  }
}

}  // namespace
