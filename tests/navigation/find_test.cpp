// F asks for a text and shows its first match on the middle row, painted;
// R goes on from the last match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation/page_lines.h"
#include "support/pc_keys.h"
#include "support/screen_log.h"
#include "support/screen_match.h"
#include "support/viewer_run.h"

namespace {

constexpr int N = 0x07;
constexpr int H = 0x0E;
constexpr int Match = 0x1A;
constexpr int NotFoundMs = 2000;
const char* const NotFound = "    NOT FOUND   ";

std::string Searched() {
  return std::string(SearchText.Chars, SearchText.Chars + SearchText.Length);
}

// F, the text, Enter, then the further keys.
void Find(ViewerRun& run, const std::string& text, std::vector<uint16_t> then = {}) {
  run.Keys().Press('f').Type(text).Press(KeyEnter);
  for (uint16_t key : then) run.Keys().Press(key);
}

// Cells Column.. of Row are Text in the match colour, and the cells on
// either side are not.
::testing::AssertionResult PaintedAt(const ViewerRun& run, int column, int row,
                                     const std::string& text, int attr = Match) {
  auto result = ShowsAt(run, column, row, text, attr);
  if (!result) return result;
  for (int side : {column - 1, column + static_cast<int>(text.size())})
    if (side >= 1 && side <= 80 && run.At(side, row).Attr == attr)
      return ::testing::AssertionFailure()
             << "column " << side << " of row " << row << " is painted too";
  return ::testing::AssertionSuccess();
}

TEST(Find, MatchIsPlacedAndPaintedInItsOwnCase) {
  const struct {
    const char* Name;
    DisplayKind Kind;
    std::string Typed;
    int Attr;
  } cases[] = {
      {"lower case finds capitals", DisplayKind::EgaVga, "intro", Match},
      {"upper case too", DisplayKind::EgaVga, "INTRO", Match},
      {"monochrome match colour", DisplayKind::Monochrome, "iNtRo", 0x70},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ViewerRun run(PageLines(60, {{30, "L30 Introduction"}}), c.Kind);
    Find(run, c.Typed);
    EXPECT_EQ(run.Start(), -1);
    EXPECT_EQ(ShownLine(run, 2), 20);
    EXPECT_TRUE(PaintedAt(run, 5, 12, "Intro", c.Attr));
    EXPECT_TRUE(ShowsAt(run, 10, 12, "duction", N));
    EXPECT_EQ(Searched(), c.Typed);
    EXPECT_EQ(run.State().LineCounter, 30);
    // The status row: key summary back, position of the new page.
    EXPECT_TRUE(ShowsAt(run, 1, 25, " More..", 0x70));
    EXPECT_EQ(run.RowText(25).substr(75, 4), "  42");
  }
}

TEST(Find, LineOfTheMatchStandsOnRow12OrThePageStartsAtLine1) {
  const struct {
    int Line;
    int Top;
    int Row;
  } cases[] = {{1, 1, 2},   {5, 1, 6},    {10, 1, 11}, {11, 1, 12},
               {12, 2, 12}, {30, 20, 12}, {60, 50, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    ViewerRun run(PageLines(60, {{c.Line, "L" + std::to_string(c.Line) + " needle"}}));
    Find(run, "needle");
    EXPECT_EQ(run.Start(), -1);
    EXPECT_EQ(ShownLine(run, 2), c.Top);
    EXPECT_EQ(ShownLine(run, c.Row), c.Line);
    const int column = 3 + static_cast<int>(std::to_string(c.Line).size());
    EXPECT_TRUE(PaintedAt(run, column, c.Row, "needle"));
  }
}

TEST(Find, ScanRuleDecidesWhatMatches) {
  const struct {
    const char* Name;
    std::string Line;  // line 3 of the document
    std::string Typed;
    bool Found;
  } cases[] = {
      {"AAB is not found in AAAB", "L3 AAAB", "aab", false},
      {"AAB in XAAB", "L3 XAAB", "aab", true},
      {"AAB in AAB", "L3 AAB", "aab", true},
      {"a style code inside a word keeps the match", "L3 In\x03tro", "intro", true},
      {"hidden target digits are passed over",
       "L3 go 3\x0F"
       "42 on",
       "42", false},
      {"so are those of two links in a row",
       "L3 x\x0F"
       "12\x0F"
       "34y",
       "34", false},
      {"codes 128 and up compare unchanged", "L3 \x82t\x82", "et", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ViewerRun run(PageLines(30, {{3, c.Line}}));
    ScreenLog log(run.PC());
    Find(run, c.Typed);
    EXPECT_EQ(run.Start(), -1);
    EXPECT_EQ(log.FirstShowing(1, 25, NotFound) == nullptr, c.Found);
    EXPECT_EQ(run.State().FoundPos, c.Found ? run.State().FoundPos : 0);
  }
}

TEST(Find, FirstByteOfTheBodyIsComparedAndTheTitleIsNot) {
  ViewerRun run("#Xy in the title\rXyz\r" + PageLines(5));
  Find(run, "xy");
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.State().FoundPos, 19);
  EXPECT_TRUE(PaintedAt(run, 1, 2, "Xy"));
}

TEST(Find, HighlightColumnsFollowTheRendererLayout) {
  const struct {
    const char* Name;
    std::string Line;
    int Margin;
    std::string Typed;
    int Column;
    std::string Painted;
  } cases[] = {
      {"one character at the start of a line", "xL", 0, "x", 1, "x"},
      {"after the margin", "xL", 4, "x", 5, "x"},
      {"a TAB before the match takes 8 columns", "a\tbcd", 0, "cd", 11, "cd"},
      {"a style code before it takes none",
       "a\x03"
       "bc\x04"
       "d",
       0, "cd", 3, "cd"},
      {"style codes inside the match are not cells",
       "ab\x06"
       "c\x05"
       "d",
       2, "bcd", 4, "bcd"},
      {"a hidden link before it takes none",
       "3\x0F"
       "12 word",
       0, "word", 3, "word"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    DocumentBlock block = MakeBlock("L1\r" + c.Line + "\r" + PageLines(5));
    block.LeftMargin = static_cast<uint8_t>(c.Margin);
    ViewerRun run(block);
    Find(run, c.Typed);
    EXPECT_EQ(run.Start(), -1);
    EXPECT_TRUE(PaintedAt(run, c.Column, 3, c.Painted));
  }
}

TEST(Find, MatchAcrossALinkPaintsOnlyWhatTheReaderSees) {
  // The reader sees "see 3 here": the link's target 42 is hidden, so the
  // match "3 h" is painted on three neighbouring cells.
  ViewerRun run(PageLines(40, {{5,
                                "L5 see 3\x0F"
                                "42 here"}}));
  Find(run, "3 h");
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.RowTrimmed(6), "L5 see 3 here");
  EXPECT_TRUE(PaintedAt(run, 8, 6, "3 h"));
}

// A document whose last byte is no line end does not show that byte; a
// match ending on it is painted only where the page shows it.
TEST(Find, MatchOnTheUndrawnLastBytePaintsOnlyWhatTheRowShows) {
  ViewerRun run(PageLines(3) + "xyz");
  Find(run, "yz");
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.RowTrimmed(5), "xy");
  EXPECT_TRUE(PaintedAt(run, 2, 5, "y"));
}

TEST(Find, MatchPastColumn80IsPaintedOnlyUpToIt) {
  ViewerRun run(PageLines(40, {{3, std::string(70, '.') + "\tmatch"}}));
  Find(run, "match");
  EXPECT_EQ(run.Start(), -1);
  // The TAB takes columns 71..78, so only "ma" is on the row; the rest of
  // the match does not spill onto the row below.
  EXPECT_TRUE(PaintedAt(run, 79, 4, "ma"));
  EXPECT_TRUE(ShowsAt(run, 1, 5, "L4 ", N));
}

TEST(Find, StyledTextKeepsItsColoursAroundTheMatch) {
  ViewerRun run(PageLines(40, {{3,
                                "L3 \x03"
                                "bold word\x04 plain"}}));
  Find(run, "word");
  EXPECT_EQ(run.Start(), -1);
  EXPECT_TRUE(ShowsAt(run, 4, 4, "bold ", H));
  EXPECT_TRUE(PaintedAt(run, 9, 4, "word"));
  EXPECT_TRUE(ShowsAt(run, 13, 4, " plain", N));
}

TEST(Repeat, GoesOnAfterTheLastMatchUntilNothingIsLeft) {
  ViewerRun run(PageLines(60, {{3, "L3 foo"}, {50, "L50 xfoo"}}));
  ScreenLog log(run.PC());
  Find(run, "FOO", {'r', 'R', 'r'});
  EXPECT_EQ(run.Start(), -1);
  // Line 3 first, then 50; the two repeats after it find nothing.
  EXPECT_EQ(ShownLine(run, 2), 40);
  EXPECT_TRUE(PaintedAt(run, 6, 12, "foo"));
  EXPECT_EQ(run.State().LineCounter, 50);
  const Snapshot* notFound = log.FirstShowing(1, 25, NotFound);
  ASSERT_NE(notFound, nullptr);
  EXPECT_EQ(notFound->At(1, 25).Attr, 0xF0);
  EXPECT_EQ(run.Time().Elapsed(), 2u * NotFoundMs);
  EXPECT_EQ(run.Calls().Bells(), 0);
  // The page and its highlight stay on the last match.
  EXPECT_EQ(run.State().FoundPos, run.State().LineStart[50] + 7);
}

TEST(Repeat, NeedsAConfirmedEntry) {
  const struct {
    const char* Name;
    std::vector<uint16_t> Keys;
    std::string Search;
  } cases[] = {
      {"R before any Find", {'r'}, ""},
      {"Esc in the prompt", {'f', 'L', '4', '0', KeyEsc, 'r'}, ""},
      {"Enter on an empty field", {'f', KeyEnter, 'r'}, ""},
      {"Esc keeps the text of the last entry",
       {'f', 'L', '9', KeyEnter, 'f', 'x', KeyEsc, 'r'},
       "L9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ViewerRun run(PageLines(60));
    for (uint16_t key : c.Keys) run.Keys().Press(key);
    EXPECT_EQ(run.Start(), -1);
    EXPECT_EQ(Searched(), c.Search);
    // L9 was found once, by the first Find; nothing moved afterwards.
    EXPECT_EQ(ShownLine(run, 2), 1);
    EXPECT_EQ(run.Time().Elapsed(), 0u);
  }
}

TEST(Repeat, BeforeAnyMatchSearchesTheWholeBodyButNotTheTitle) {
  // A confirmed Find that matched nothing, then a link that puts 30 in the
  // search text: R starts at the first body byte, past the title's 30.
  ViewerRun run("#T30\r30 first\r" + PageLines(40, {{2,
                                                     "L2 4\x0F"
                                                     "30"}}));
  Find(run, "zzz", {'4', 'r'});
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.State().FoundPos, 7);
  EXPECT_EQ(run.State().LineCounter, 1);
  EXPECT_TRUE(PaintedAt(run, 1, 2, "30"));
}

TEST(Repeat, SearchesForTheDigitsOfAFollowedLink) {
  ViewerRun run(PageLines(60, {{2,
                                "L2 4\x0F"
                                "42"},
                               {50, "L50 x42"}}));
  Find(run, "L2", {'4', 'r'});
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(Searched(), "42");
  // From the end of "L2" on: the hidden 42 is passed over, L42 matches.
  EXPECT_EQ(run.State().LineCounter, 42);
  EXPECT_TRUE(PaintedAt(run, 2, 12, "42"));
}

TEST(Find, PromptOffersTheLastTextWithTheCursorAfterIt) {
  ViewerRun run(PageLines(60));
  ScreenLog log(run.PC());
  Find(run, "L7");
  run.Keys().Press('f');
  EXPECT_EQ(run.Start(), -1);
  const Snapshot& prompt = log.Shots().back();
  EXPECT_EQ(prompt.RowText(25).substr(0, 6 + 28), "Find: L7" + std::string(26, ' '));
  EXPECT_EQ(prompt.At(1, 25).Attr, 0x1E);
  EXPECT_EQ(prompt.At(7, 25).Attr, 0x1F);
  EXPECT_EQ(prompt.At(34, 25).Attr, 0x1F);
  EXPECT_EQ(prompt.At(35, 25).Attr, 0x70);
  EXPECT_TRUE(prompt.CursorVisible);
  EXPECT_EQ(prompt.CursorColumn, 9);
  EXPECT_EQ(prompt.CursorRow, 25);
  // Between keys of the main loop the cursor is hidden.
  EXPECT_FALSE(log.Shots().front().CursorVisible);
}

TEST(Find, InsertModeIsKeptForTheWholeRun) {
  ViewerRun run(PageLines(60));
  run.Keys().Press('f').Press(KeyIns).Type("L12").Press(KeyEnter);
  run.Keys().Press('f').Press(KeyHome).Type("X").Press(KeyEnter);
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(Searched(), "X12");

  // A new run starts in insert mode again.
  ViewerRun next(PageLines(60));
  next.Keys().Press('f').Type("L12").Press(KeyHome).Type("X").Press(KeyEnter);
  EXPECT_EQ(next.Start(), -1);
  EXPECT_EQ(Searched(), "XL12");
}

TEST(Find, ScanStopsAtTheEndOfTheTextArea) {
  // The blank after the document can end a match, but only when there is
  // one inside the text area.
  for (int length : {9999, 10000}) {
    SCOPED_TRACE(length);
    std::string doc = PageLines(3);
    doc += std::string(length - doc.size() - 1, '.') + "q";
    ViewerRun run(doc);
    ScreenLog log(run.PC());
    Find(run, "q ");
    EXPECT_EQ(run.Start(), -1);
    EXPECT_EQ(log.FirstShowing(1, 25, NotFound) == nullptr, length == 9999);
  }
}

}  // namespace
