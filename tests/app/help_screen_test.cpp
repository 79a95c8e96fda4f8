// F1: the help box over the page, its texts by document, and the way back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pc_keys.h"
#include "support/screen_log.h"
#include "support/screen_match.h"
#include "support/viewer_run.h"

namespace {

// With a width of 50 the box covers screen columns 15 to 64, and its shadow starts one column to
// the left, at 14.
constexpr int BoxLeft = 15;
constexpr int BoxWidth = 50;
constexpr char Shade = '\xB2';

// Row and Column are screen positions counted from 1; Title picks the title attribute over the
// box's own.
struct GuideLine {
  int Row;
  int Column;
  bool Title;
  std::string Text;
};

// The texts expected in the box. Print permission changes only the ending of the print line, which
// stands even for a document that may not print; the menu decides what rows 14, 16 and 17 say. The
// order of the lines is free, as each carries its own position.
std::vector<GuideLine> Guide(bool file, bool menu) {
  std::vector<GuideLine> lines = {
      {4, 36, true, "- Help -"},
      {5, 18, true, "This program was created at Quillmere BBS. "},
      {8, 20, false, std::string("<P>rint : to send text to printer") + (file ? " OR file" : "")},
      {10, 20, false, "<F>ind  : find text within the document"},
      {12, 20, false, "<R>epeat: repeat last find operation"},
      {19, 19, false, "Colors: run program with parameter of 0..18"},
      {20, 31, false, "for different colors"},
      {22, 26, true, "- Press any key to exit help -"},
  };
  if (menu) {
    lines.push_back({14, 20, false, "Alt-0   : move to main menu"});
    lines.push_back({16, 20, false, "Alt-1 .. Alt-9 : move directly to main"});
    lines.push_back({17, 37, false, "menu picks"});
  } else {
    lines.push_back({14, 20, false, "Home    : go to start of document"});
    lines.push_back({16, 20, false, "End     : go to end of document"});
  }
  return lines;
}

TEST(Help, BoxShadowAndTextsByDocumentAndDisplay) {
  const struct {
    const char* Name;
    std::string Title;
    bool Menu;
    DisplayKind Kind;
    int Attr;
    int TitleAttr;
  } cases[] = {
      {"printer or file, with menu", "fGuide\r", true, DisplayKind::EgaVga, 0x1F, 0x1E},
      {"printer only, no menu", "pGuide\r", false, DisplayKind::EgaVga, 0x1F, 0x1E},
      {"no printing, no title", "", false, DisplayKind::Cga, 0x1F, 0x1E},
      {"monochrome, file and menu", "fGuide\r", true, DisplayKind::Monochrome, 0x0F, 0x0E},
      {"monochrome, no printing", "#Guide\r", false, DisplayKind::Monochrome, 0x0F, 0x0E},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string body;
    // Thirty lines of 80 letters fill the page to its edges, so a cell that the box or shadow
    // misses shows a letter.
    for (int n = 1; n <= 30; ++n) body += std::string(80, static_cast<char>('a' + n % 26)) + "\r";
    // The literal is split after \x0F because a hex escape takes in every hex digit that follows,
    // and the 5 would become part of it.
    if (c.Menu)
      body =
          "menu 1\x0F"
          "5\r" +
          body;
    ViewerRun run(c.Title + body, c.Kind);
    run.Keys().Press(KeyF1);
    EXPECT_EQ(run.Start(), -1);  // waiting with the box up

    const bool file = c.Title.size() > 0 && c.Title[0] == 'f';
    // Twenty-six rows let the screen's row numbers from 1 serve as indexes, with row 0 idle. Cells
    // that no text reaches stay blanks in the box's attribute and are compared as well.
    std::vector<std::string> box(26, std::string(BoxWidth, ' '));
    std::vector<std::vector<int>> attrs(26, std::vector<int>(BoxWidth, c.Attr));
    for (const GuideLine& line : Guide(file, c.Menu))
      for (size_t i = 0; i < line.Text.size(); ++i) {
        // Column 36 becomes index 36 - 15 = 21 in the box's row.
        box[line.Row][line.Column - BoxLeft + i] = line.Text[i];
        attrs[line.Row][line.Column - BoxLeft + i] = line.Title ? c.TitleAttr : c.Attr;
      }
    for (int row = 3; row <= 22; ++row)
      for (int i = 0; i < BoxWidth; ++i)
        EXPECT_EQ(run.At(BoxLeft + i, row),
                  (Cell{static_cast<uint8_t>(box[row][i]), static_cast<uint8_t>(attrs[row][i])}))
            << "row " << row << " column " << BoxLeft + i;
    // The shadow is the box moved one column left and one row down, so only column 14 and row 23
    // of it can be seen.
    for (int row = 4; row <= 22; ++row) EXPECT_TRUE(ShowsAt(run, 14, row, {Shade}, 0x70));
    EXPECT_TRUE(ShowsAt(run, 14, 23, std::string(BoxWidth, Shade), 0x70));
    // Around the box and its shadow the page shows on.
    EXPECT_NE(run.At(14, 3).Char, Shade);
    // The shadow's bottom row ends at column 63, one short of the box's right edge.
    EXPECT_NE(run.At(64, 23).Char, Shade);
    EXPECT_NE(run.At(65, 10).Attr, c.Attr);
    EXPECT_FALSE(run.PC().CursorVisible());
  }
}

TEST(Help, AnyKeyClosesItAndTheSamePageComesBack) {
  const struct {
    const char* Name;
    void (*Script)(ScriptedKeys&);
  } cases[] = {
      {"a letter", [](ScriptedKeys& k) { k.Press('x'); }},
      {"an arrow, which is not acted on", [](ScriptedKeys& k) { k.Press(KeyDown); }},
      {"keys typed ahead are dropped, Esc too",
       [](ScriptedKeys& k) {
         k.TypeAhead({KeyDown, KeyPgDn, 'f', KeyEsc});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ViewerRun run("#The title\r" + NumberedLines(100, "L"));
    run.Keys().Press(KeyPgDn).Press(KeyF1);
    c.Script(run.Keys());
    EXPECT_EQ(run.Start(), -1);
    EXPECT_EQ(run.State().LineNo, 45);
    // Page down keeps the old bottom line, 23, as the new top one: row 2 shows L23 and row 24
    // shows L45.
    for (int row = 2; row <= 24; ++row)
      EXPECT_EQ(run.RowTrimmed(row), "L" + std::to_string(row + 21));
    // Row 12 lay under the box, so the normal attribute across its full width shows that nothing
    // of the box remains.
    EXPECT_TRUE(RowInAttr(run, 12, 0x07));
    EXPECT_EQ(run.RowTrimmed(1), "The title");
    EXPECT_EQ(run.RowText(25).substr(0, 7), " More..");
    EXPECT_EQ(run.RowText(25).substr(75, 4), "  45");
    EXPECT_FALSE(run.PC().CursorVisible());
  }
}

// Closing the box draws the page anew from the document. The found line keeps its place in row 12,
// but the colour the find gave it is not restored.
TEST(Help, RedrawRemovesTheFindHighlight) {
  ViewerRun run(NumberedLines(100, "L"));
  run.Keys().Press('f').Type("L30").Press(KeyEnter).Press(KeyF1).Press(KeySpace);
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.RowTrimmed(12), "L30");
  EXPECT_TRUE(RowInAttr(run, 12, 0x07));
}

}  // namespace
