// The page position after each movement key, at the edges of the document.
#include <gtest/gtest.h>

#include <vector>

#include "support/pc_keys.h"
#include "support/screen_match.h"
#include "support/viewer_run.h"

namespace {

// Runs Keys on a document of Lines numbered lines; gives the bottom row's
// line number and the line shown on the top text row (0 when blank).
struct Position {
  int LineNo;
  int Top;
};

int ShownLine(const ViewerRun& run, int row) {
  const std::string text = run.RowTrimmed(row);
  return text.empty() ? 0 : std::stoi(text.substr(1));
}

Position After(int lines, std::vector<uint16_t> keys) {
  ViewerRun run(NumberedLines(lines, "L"));
  for (uint16_t key : keys) run.Keys().Press(key);
  EXPECT_EQ(run.Start(), -1);
  return {run.State().LineNo, ShownLine(run, 2)};
}

struct MoveCase {
  const char* Name;
  int Lines;
  std::vector<uint16_t> Keys;
  int LineNo;
  int Top;
};

TEST(Movement, ArithmeticAtTheEdges) {
  const MoveCase cases[] = {
      {"first page", 100, {}, 23, 1},
      {"down", 100, {KeyDown}, 24, 2},
      {"down on the last page does nothing", 100, {KeyEnd, KeyDown}, 100, 78},
      {"up from 24 back to the first page", 100, {KeyDown, KeyUp}, 23, 1},
      {"up on the first page does nothing", 100, {KeyUp}, 23, 1},
      {"page down: old bottom line on top", 100, {KeyPgDn}, 45, 23},
      {"page down to exactly the end", 45, {KeyPgDn}, 45, 23},
      {"page down one short of a full page", 44, {KeyPgDn}, 44, 22},
      {"page down on the last page does nothing", 100, {KeyEnd, KeyPgDn}, 100, 78},
      {"page up from 46 shows lines 2..24", 100, {KeyDown, KeyPgDn}, 46, 24},
      {"page up from 46", 100, {KeyDown, KeyPgDn, KeyPgUp}, 24, 2},
      {"page up from 45 shows the first page", 100, {KeyPgDn, KeyPgUp}, 23, 1},
      {"page up on the first page redraws it", 100, {KeyPgUp}, 23, 1},
      {"home", 100, {KeyPgDn, KeyPgDn, KeyHome}, 23, 1},
      {"end", 100, {KeyEnd}, 100, 78},
      {"end of a 24-line document", 24, {KeyEnd}, 24, 2},
      {"short document: down does nothing", 10, {KeyDown}, 23, 1},
      {"short document: page down does nothing", 23, {KeyPgDn}, 23, 1},
      {"short document: end does nothing", 23, {KeyEnd}, 23, 1},
      {"short document: up does nothing", 5, {KeyUp}, 23, 1},
      {"space scrolls like down", 100, {KeySpace, KeySpace}, 25, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Position p = After(c.Lines, c.Keys);
    EXPECT_EQ(p.LineNo, c.LineNo);
    EXPECT_EQ(p.Top, c.Top);
  }
}

TEST(Movement, EveryAliasActsLikeItsKey) {
  const struct {
    const char* Name;
    uint16_t Alias;
    uint16_t Key;
  } cases[] = {
      {"Alt-D", KeyAltD, KeyDown},         {"Alt-F9", ScanKey(0x70), KeyDown},
      {"Alt-F1", ScanKey(0x68), KeyUp},    {"Alt-F10", ScanKey(0x71), KeyPgDn},
      {"Alt-F2", ScanKey(0x69), KeyPgUp},  {"Ctrl-F10", ScanKey(0x67), KeyHome},
      {"Ctrl-PgUp", KeyCtrlPgUp, KeyHome}, {"Alt-F8", ScanKey(0x6F), KeyEnd},
      {"Ctrl-PgDn", KeyCtrlPgDn, KeyEnd},  {"Shift-F3", ScanKey(0x56), KeyEnd},
      {"space", KeySpace, KeyDown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // From a middle page, so every movement has room to act.
    const Position viaAlias = After(200, {KeyPgDn, KeyPgDn, c.Alias});
    const Position viaKey = After(200, {KeyPgDn, KeyPgDn, c.Key});
    EXPECT_EQ(viaAlias.LineNo, viaKey.LineNo);
    EXPECT_EQ(viaAlias.Top, viaKey.Top);
    EXPECT_NE(viaKey.LineNo, 67);  // the key did move the page
  }
}

TEST(Movement, KeysThatDoNothing) {
  // Plain 0, P without permission, letters, the arrows that only the editor
  // uses: none of them touches the screen.
  for (uint16_t key : {PlainKey('0'), PlainKey('p'), PlainKey('x'), KeyLeft, KeyRight, KeyIns,
                       KeyDel, KeyEnter, ScanKey(0x3C)}) {
    ViewerRun run(NumberedLines(100, "L"));
    run.Keys().Press(KeyDown).Press(key);
    EXPECT_EQ(run.Start(), -1);
    EXPECT_EQ(run.State().LineNo, 24);
    EXPECT_EQ(run.RowTrimmed(2), "L2");
    EXPECT_EQ(run.RowText(25).substr(8, 9), std::string(9, ' '));
  }
}

TEST(Movement, ScrollMovesTheRowsAndDrawsOneLine) {
  ViewerRun run(NumberedLines(100, "L"));
  run.Keys().Press(KeyDown);
  EXPECT_EQ(run.Start(), -1);
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(ShownLine(run, row), row);
  // Rows 1 and 25 stay: the title row and the status row.
  EXPECT_EQ(run.RowText(25).substr(0, 7), " More..");
  EXPECT_EQ(run.RowText(25).substr(75, 4), "  24");
}

TEST(Movement, UpRedrawsTheTopRowInTheNormalColour) {
  // Line 2 opens an emphasis; after Down and Up the top row starts afresh.
  ViewerRun run("L1\rL2 \x03on\r" + NumberedLines(40, "M"));
  run.Keys().Press(KeyDown).Press(KeyDown).Press(KeyUp);
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.RowTrimmed(2), "L2 on");
  EXPECT_TRUE(ShowsAt(run, 1, 2, "L2 ", 0x07));
  EXPECT_TRUE(ShowsAt(run, 4, 2, "on", 0x0E));
}

}  // namespace
