// The index that start-up builds: body start, line table, permissions and
// menu positions, for well-formed and deliberately malformed blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/document_index.h"
#include "support/viewer_run.h"
#include "viewer/viewer_state.h"

namespace {

// State holds a pointer to the Block beside it, so a copied or moved Indexed would still point
// into the old one. Pass it by its unique_ptr.
struct Indexed {
  DocumentBlock Block;
  ViewerState State{};
};

// The state is large; keep it off the stack.
std::unique_ptr<Indexed> Index(const DocumentBlock& block) {
  auto result = std::make_unique<Indexed>();
  // The caller's block is copied first, because indexing writes permissions and the menu count
  // into the block it is given.
  result->Block = block;
  result->State.Block = &result->Block;
  BuildIndex(result->State);
  return result;
}

std::unique_ptr<Indexed> Index(const std::string& text) {
  return Index(MakeBlock(text));
}

// Lines count from 1, so entry 0 is skipped. The count may pass LastLine to show the entries that
// close the table.
std::vector<int> Starts(const Indexed& ix, int count) {
  std::vector<int> starts;
  for (int n = 1; n <= count; ++n) starts.push_back(ix.State.LineStart[n]);
  return starts;
}

// Positions count from 1: "pTitle" and its line end fill 1 to 7, so the body starts at 8. A first
// line with no flag is body itself and starts at 1.
TEST(BuildIndex, TitleFlagsSetPermissions) {
  const struct {
    const char* Doc;
    bool Print, File;
    int BodyStart;
  } cases[] = {
      {"pTitle\rbody\r", true, false, 8},
      {"fTitle\rbody\r", false, true, 8},
      {"#Title\rbody\r", false, false, 8},
      {"Plain\rbody\r", false, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Doc);
    auto ix = Index(c.Doc);
    EXPECT_EQ(bool(ix->Block.PrintAllowed), c.Print);
    EXPECT_EQ(bool(ix->Block.FileAllowed), c.File);
    EXPECT_EQ(ix->State.BodyStart, c.BodyStart);
    EXPECT_EQ(ix->State.DrawPos, c.BodyStart);
  }
}

TEST(BuildIndex, NoTitleKeepsTheStoredPermissions) {
  DocumentBlock block = MakeBlock("Plain\r");
  block.PrintAllowed = 1;
  block.FileAllowed = 1;
  auto ix = Index(block);
  EXPECT_TRUE(ix->Block.PrintAllowed);
  EXPECT_TRUE(ix->Block.FileAllowed);
}

TEST(BuildIndex, LineTableAndEndEntry) {
  {
    SCOPED_TRACE("ends with a line end");
    auto ix = Index("#T\rab\rc\r");  // body at 4: "ab" 4..6, "c" 7..8
    EXPECT_EQ(ix->State.LastLine, 2);
    EXPECT_EQ(ix->State.DocLast, 8);
    EXPECT_EQ(Starts(*ix, 4), (std::vector<int>{4, 7, 9, 0xFFF0}));
  }
  {
    SCOPED_TRACE("unterminated last line");
    auto ix = Index("ab\rcd");
    EXPECT_EQ(ix->State.LastLine, 2);
    // With no closing line end, the end entry is 5, the position of the last byte itself.
    EXPECT_EQ(Starts(*ix, 3), (std::vector<int>{1, 4, 5}));
  }
  {
    SCOPED_TRACE("only a title line");
    auto ix = Index("fTitle\r");
    EXPECT_EQ(ix->State.LastLine, 0);
  }
  {
    SCOPED_TRACE("no bytes at all");
    auto ix = Index("");
    // An empty text still counts as one line, whereas a text that is only a title line has none.
    EXPECT_EQ(ix->State.LastLine, 1);
    EXPECT_EQ(ix->State.BodyStart, 1);
  }
}

TEST(BuildIndex, MenuPicksAreTheFirstNineMarkersInLines1To99) {
  {
    SCOPED_TRACE("line 99 counts, line 100 does not");
    // The literals break after \x0F because a hex escape takes in every hex digit that follows;
    // "\x0F5" would not be the marker and then a 5.
    std::string doc;
    for (int n = 1; n <= 100; ++n)
      doc += (n >= 99 ? "1\x0F"
                        "5"
                      : "x") +
             std::string("\r");
    auto ix = Index(doc);
    EXPECT_EQ(ix->Block.MenuCount, 1);
    EXPECT_EQ(ix->State.MenuPos[1], ix->State.LineStart[99] + 1);
  }
  {
    SCOPED_TRACE("a tenth marker is not a pick");
    std::string doc;
    for (int n = 1; n <= 10; ++n)
      doc += std::to_string(n % 10) +
             "\x0F"
             "1\r";
    auto ix = Index(doc);
    EXPECT_EQ(ix->Block.MenuCount, 9);
    for (int pick = 1; pick <= 9; ++pick)
      EXPECT_EQ(ix->State.MenuPos[pick], ix->State.LineStart[pick] + 1);
  }
  {
    SCOPED_TRACE("a marker in the title line is no pick");
    auto ix = Index(
        "f1\x0F"
        "2\rbody\r");
    EXPECT_EQ(ix->Block.MenuCount, 0);
  }
}

TEST(BuildIndex, OffersPrintAndTheMenuAsTheIndexWillWithoutChangingTheBlock) {
  const std::string lines98 = [] {
    std::string text;
    for (int n = 0; n < 98; ++n) text += "x\r";
    return text;
  }();
  // A title flag overrules the stored print flag, as "#Title" with 1 stored shows, and either
  // permission, print or file, is enough to offer printing. A stored menu count stands when the
  // text has no marker.
  const struct {
    std::string Doc;
    uint8_t StoredPrint, StoredMenuCount;
    bool Print, Menu;
  } cases[] = {
      {"fTitle\r1\x0F"
       "2 menu\r",
       0, 0, true, true},
      {"pTitle\rtext\r", 0, 0, true, false},
      {"#Title\r1\x0F"
       "2\r",
       1, 0, false, true},
      {"no title\r", 0, 0, false, false},
      {"no title, stored flag\r", 1, 0, true, false},
      {"#T\r" + lines98 +
           "1\x0F"
           "2\r",
       0, 0, false, true},
      {"#T\r" + lines98 +
           "x\r1\x0F"
           "2\r",
       0, 0, false, false},
      {"f1\x0F"
       "2 in the title only\rtext\r",
       0, 0, true, false},
      {"#T\rno marker, but a stored count\r", 0, 2, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Doc.substr(0, 40));
    DocumentBlock block = MakeBlock(c.Doc);
    block.PrintAllowed = c.StoredPrint;
    block.MenuCount = c.StoredMenuCount;
    const DocumentBlock before = block;
    auto scratch = std::make_unique<ViewerState>();
    const ReaderOffers offers = OffersOf(IndexBlock(block, scratch->LineStart, scratch->MenuPos));
    EXPECT_EQ(offers.Print, c.Print);
    EXPECT_EQ(offers.Menu, c.Menu);
    EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0) << "the block changed";
    // The viewer itself agrees.
    auto ix = Index(block);
    EXPECT_EQ(ix->Block.PrintAllowed || ix->Block.FileAllowed, c.Print);
    EXPECT_EQ(ix->Block.MenuCount > 0, c.Menu);
  }
}

TEST(BuildIndex, MalformedBlocksStayInsideTheTextAndTheTable) {
  {
    SCOPED_TRACE("DocLength 0");
    DocumentBlock block = MakeBlock("abc\r");
    SetDocLength(block, 0);
    auto ix = Index(block);
    EXPECT_EQ(ix->State.DocLast, 0);
    EXPECT_EQ(ix->State.LastLine, 1);
  }
  {
    SCOPED_TRACE("DocLength beyond the text area");
    DocumentBlock block = MakeBlock("abc\r");
    SetDocLength(block, 60000);
    auto ix = Index(block);
    EXPECT_EQ(ix->State.DocLast, 10000);
    EXPECT_EQ(ix->State.LastLine, 2);  // "abc" and the blanks after it
  }
  {
    SCOPED_TRACE("title flag with no line end");
    auto ix = Index("fNo line end here");
    // The title takes the whole text, so the body starts one past its end and is a single empty
    // line.
    EXPECT_EQ(ix->State.BodyStart, ix->State.DocLast + 1);
    EXPECT_EQ(ix->State.LastLine, 1);
  }
  {
    SCOPED_TRACE("more line ends than the table holds");
    auto ix = Index(std::string(10000, '\r'));
    // Each line is one byte long, so line n starts at n. The count stops at 6998 and leaves the
    // last entries for the end of the table.
    EXPECT_EQ(ix->State.LastLine, 6998);
    EXPECT_EQ(ix->State.LineStart[6998], 6998);
    EXPECT_EQ(ix->State.LineStart[7000], 0xFFF0);
  }
  {
    SCOPED_TRACE("too many lines, the last unterminated");
    auto ix = Index(std::string(9999, '\r') + "x");
    // At most 6999, so that the entry after the last line, read next, is 7000 at the highest.
    EXPECT_LE(ix->State.LastLine, 6999);
    EXPECT_EQ(ix->State.LineStart[ix->State.LastLine + 1],
              ix->State.LineStart[ix->State.LastLine] + 1);
  }
}

TEST(BuildIndex, MalformedBlocksRunSafely) {
  // The whole viewer, paged through, on blocks that break the rules.
  for (uint16_t length : {0, 1, 10001, 10002, 65535}) {
    DocumentBlock block = MakeBlock(std::string(9000, '\r') + "\x0F");
    SetDocLength(block, length);
    block.LeftMargin = 255;
    ViewerRun run(block);
    for (int i = 0; i < 3; ++i) run.Keys().Press(0x5100).Press(0x4F00).Press(0x4800).Press(0x5000);
    EXPECT_EQ(run.Start(), -1);
    EXPECT_EQ(run.Calls().StrayAccesses(), 0u);
  }
}

}  // namespace
