// The one-line input field: its key table, the first-key rule, and what it
// leaves behind on the screen and in the console.
#include "viewer/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "document/stored_values.h"
#include "screen/cursor.h"
#include "screen/screen_writer.h"
#include "support/pc_keys.h"
#include "support/screen_log.h"
#include "support/viewer_run.h"
#include "viewer/colour_schemes.h"

namespace {

// The prompt "Send to file: " fills columns 1 to 14, so the field starts right behind it. A longer
// prompt would need this number changed too.
constexpr int FieldColumn = 15;
constexpr int FieldAttr = 0x1F;
// Differs from the field's colour, the prompt's and NormalAttr, so a cell or a current colour left
// as it was can be told from one the editor has set.
constexpr int OldAttr = 0x4E;
// What stands on row 25 from the field's column on before the call.
const std::string OldCells(20, 'z');

struct Edited {
  std::string Text;
  // Neither 0 nor 1, the two answers the tests expect, so a call that never sets it fails them.
  uint16_t Accepted = 9;
  std::vector<Snapshot> Shots;  // one before each key
  std::vector<Cell> Row25;
  bool CursorVisible;
  uint8_t AttrAfter;

  // Reads the row as it stood after the call, not at a wait. Row25 counts from 0 and screen
  // columns from 1, hence the - 1.
  std::string FieldText(int cells) const {
    std::string text;
    for (int i = 0; i < cells; ++i) text += static_cast<char>(Row25[FieldColumn - 1 + i].Char);
    return text;
  }
};

// EditLine alone on a fresh PC, after a prompt at column 1 of row 25, with
// the keys of Keys and then Last.
Edited Edit(const std::string& initial, int maxLength, bool insert,
            const std::vector<uint16_t>& keys, uint16_t last = KeyEnter) {
  DocumentBlock block = MakeBlock("");
  ScriptedKeys script;
  for (uint16_t key : keys) script.Press(key);
  script.Press(last);
  FakeClock clock;
  Machine pc(DisplayKind::EgaVga, script, clock);
  // Must be in place before Run, because a snapshot is taken only at the moment of a wait and
  // cannot be had later.
  ScreenLog log(pc);
  // These two live outside this function, so they are set for each call; otherwise a case could
  // start with what the one before it left.
  InsertMode = insert;
  NormalAttr = 0x07;
  Edited result;
  // 0 means the body returned by itself. The last key therefore has to end the edit: another wait
  // would find the script done, and the run would stop with -1 instead.
  EXPECT_EQ(pc.Run([&] {
    StartConsole();
    DetectDisplay();
    StartCursor();
    WriteAt(1, 25, 0x1E, "Send to file: ");
    WriteAt(FieldColumn, 25, OldAttr,
            ShortString<20>(TextRef(reinterpret_cast<const uint8_t*>(OldCells.data()), 20)));
    // Set after the writes and just before the call, so that AttrAfter shows what EditLine did to
    // the current colour and not what the set-up left.
    CurrentAttr = OldAttr;
    const ShortString<255> text = EditLine(block.FieldChars, FieldColumn, 25,
                                           TextRef(reinterpret_cast<const uint8_t*>(initial.data()),
                                                   static_cast<uint8_t>(initial.size())),
                                           static_cast<uint8_t>(maxLength), result.Accepted);
    // The returned string ends with the lambda, so its characters are copied out here, by length,
    // as a ShortString carries its own count.
    result.Text.assign(text.Chars, text.Chars + text.Length);
  }),
            0);
  result.Shots = log.Shots();
  for (int column = 1; column <= 80; ++column) result.Row25.push_back(pc.CellAt(column, 25));
  result.CursorVisible = pc.CursorVisible();
  result.AttrAfter = CurrentAttr;
  return result;
}

struct KeyCase {
  const char* Name;
  std::string Initial;
  int MaxLength;
  bool Insert;
  std::vector<uint16_t> Keys;
  std::string Result;
  int Cursor;  // the cursor's index in the text before Enter
};

TEST(EditLine, KeyTableAndFirstKeyRule) {
  // Two cases traced. Overwriting "abcd" in 6 cells: End puts the cursor at 5, X lands there and
  // moves it to 6, Y fills cell 6 and the cursor has nowhere further to go, so Z replaces Y:
  // "abcdXZ". On the full "abcdef", End stands on the f at 6, not behind it, so Backspace takes
  // the e before it and leaves "abcdf" with the cursor at 5.
  const KeyCase cases[] = {
      {"first printable key replaces the text", "OUTFILE", 28, true, {'A'}, "A", 2},
      {"End first keeps it", "OUTFILE", 28, true, {KeyEnd, 'A'}, "OUTFILEA", 9},
      {"Backspace first removes the last character",
       "OUTFILE",
       28,
       true,
       {KeyBackspace, 'X', 'Y'},
       "OUTFILXY",
       9},
      {"an ignored first key still ends the rule", "OUTFILE", 28, true, {'~', 'A'}, "OUTFILEA", 9},
      {"tilde, TAB, DEL, control and high codes are never typed",
       "ab",
       28,
       true,
       {KeyEnd, '~', 0x0F09, 0x7F, 0x01, 0xE9, 0x80},
       "ab",
       3},
      {"space and the closing brace are typed", "ab", 28, true, {KeyEnd, ' ', '}'}, "ab }", 5},
      {"Home then insert at the front", "abcd", 6, true, {KeyHome, 'X'}, "Xabcd", 2},
      {"Left twice then insert", "abcd", 6, true, {KeyLeft, KeyLeft, 'X'}, "abXcd", 4},
      {"Left and Backspace stop at the first cell",
       "abcd",
       6,
       true,
       {KeyHome, KeyLeft, KeyBackspace, 'X'},
       "Xabcd",
       2},
      {"Right stops after the last character",
       "abcd",
       6,
       true,
       {KeyHome, KeyRight, KeyRight, KeyRight, KeyRight, KeyRight, KeyRight, 'X'},
       "abcdX",
       6},
      {"Del at the cursor", "abcd", 6, true, {KeyHome, KeyDel}, "bcd", 1},
      {"Del after the last character changes nothing", "abcd", 6, true, {KeyDel}, "abcd", 5},
      {"Backspace in the middle", "abcd", 6, true, {KeyLeft, KeyBackspace}, "abd", 3},
      {"Backspace empties the field",
       "ab",
       6,
       true,
       {KeyBackspace, KeyBackspace, KeyBackspace},
       "",
       1},
      {"overwrite from the front", "abcd", 6, false, {KeyHome, 'X', 'Y'}, "XYcd", 3},
      {"overwrite after the end grows, then keeps replacing the last cell",
       "abcd",
       6,
       false,
       {KeyEnd, 'X', 'Y', 'Z'},
       "abcdXZ",
       6},
      {"a full field in insert mode takes nothing",
       "abcdef",
       6,
       true,
       {KeyHome, 'X', KeyEnd, 'Y'},
       "abcdef",
       6},
      {"End on a full field stands on its last character",
       "abcdef",
       6,
       true,
       {KeyEnd, KeyBackspace},
       "abcdf",
       5},
      {"Right stops on the last cell of a full field",
       "abcdef",
       6,
       false,
       {KeyHome, KeyRight, KeyRight, KeyRight, KeyRight, KeyRight, KeyRight, KeyRight, 'X'},
       "abcdeX",
       6},
      {"Ins switches to overwrite", "abcd", 6, true, {KeyIns, KeyHome, 'X'}, "Xbcd", 2},
      {"other keys do nothing", "abcd", 6, true, {KeyUp, KeyF1, ScanKey(0x3C), 0x0A}, "abcd", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Edited e = Edit(c.Initial, c.MaxLength, c.Insert, c.Keys);
    EXPECT_EQ(e.Text, c.Result);
    EXPECT_EQ(e.Accepted, 1);
    // The field shows the text padded to its length, in its own colour.
    EXPECT_EQ(e.FieldText(c.MaxLength), (c.Result + std::string(80, ' ')).substr(0, c.MaxLength));
    for (int i = 0; i < c.MaxLength; ++i)
      EXPECT_EQ(e.Row25[FieldColumn - 1 + i].Attr, FieldAttr) << "cell " << i + 1;
    // An assertion that stops the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(e.Shots.empty());
    // The last snapshot is the wait that Enter answers, so the case's own keys have already acted.
    // Index 9 is column 15 + 9 - 1 = 23.
    EXPECT_EQ(e.Shots.back().CursorColumn, FieldColumn + c.Cursor - 1);
    EXPECT_EQ(e.Shots.back().CursorRow, 25);
  }
}

TEST(EditLine, StartsAfterTheTextOrOnTheLastCell) {
  const struct {
    std::string Initial;
    int MaxLength;
    // The text's length plus one, but no more than MaxLength: "ab" in 5 cells gives 3, while
    // "abcd" and "abcde" both give 5.
    int Cursor;
  } cases[] = {{"", 5, 1}, {"ab", 5, 3}, {"abcd", 5, 5}, {"abcde", 5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Initial);
    const Edited e = Edit(c.Initial, c.MaxLength, true, {});
    // Enter is the only key, so there is one wait, and it shows the field before anything was
    // typed.
    ASSERT_EQ(e.Shots.size(), 1u);
    const Snapshot& first = e.Shots.front();
    EXPECT_EQ(first.CursorColumn, FieldColumn + c.Cursor - 1);
    EXPECT_TRUE(first.CursorVisible);
    // Exactly MaxLength cells are drawn; the old row shows on after them.
    EXPECT_EQ(first.At(FieldColumn + c.MaxLength - 1, 25).Attr, FieldAttr);
    // A field of 5 covers columns 15 to 19: column 20 must still hold its old z, and column 14 the
    // prompt's closing blank.
    EXPECT_EQ(first.At(FieldColumn + c.MaxLength, 25), (Cell{'z', OldAttr}));
    EXPECT_EQ(first.At(FieldColumn - 1, 25), (Cell{' ', 0x1E}));
  }
}

TEST(EditLine, EscGivesBackTheInitialTextAndLeavesTheFieldAsEdited) {
  // The n replaces the whole initial text by the first-key rule, so the field holds "new" when Esc
  // comes. The returned text goes back to "OUTFILE", but the cells are not redrawn.
  const Edited e = Edit("OUTFILE", 28, true, {'n', 'e', 'w'}, KeyEsc);
  EXPECT_EQ(e.Text, "OUTFILE");
  EXPECT_EQ(e.Accepted, 0);
  EXPECT_EQ(e.FieldText(8), "new     ");
}

TEST(EditLine, EndsWithTheCursorHiddenAndTheNormalColour) {
  // Both ways out must tidy up alike. The snapshots show the cursor on at the waits, so finding it
  // hidden afterwards is the work of the ending.
  for (uint16_t last : {KeyEnter, KeyEsc}) {
    const Edited e = Edit("abc", 5, true, {KeyLeft}, last);
    EXPECT_FALSE(e.CursorVisible);
    EXPECT_EQ(e.AttrAfter, 0x07);
    for (const Snapshot& shot : e.Shots) EXPECT_TRUE(shot.CursorVisible);
  }
}

// The keys a platform hands the field rather than keeping them: the ones
// its table acts on, by BIOS key word.
TEST(LineEditor, TakesTheKeysOfItsTable) {
  // The high byte is the scan code and the low byte the character. 0x1E61 is taken for its
  // character, a; 0x4B00 has no character and is taken for its scan code, Left. 0x297E, the tilde,
  // is refused although it can be printed, as it is in EditLine.
  const struct {
    uint16_t Word;
    bool Taken;
  } cases[] = {
      {0x1E61, true},  {0x2B7D, true},  {0x3920, true},  {0x1C0D, true},  {0x011B, true},
      {0x0E08, true},  {0x2308, true},  {0x4B00, true},  {0x4D00, true},  {0x4700, true},
      {0x4F00, true},  {0x5300, true},  {0x5200, true},  {0x297E, false}, {0x0F09, false},
      {0x5000, false}, {0x2000, false}, {0x9B00, false}, {0x0082, false}, {0x3B00, false},
  };
  static constexpr DocumentBlock delivered = MakeDeliveredBlock();
  for (const auto& c : cases)
    EXPECT_EQ(FieldTakesKey(delivered.FieldChars, c.Word), c.Taken) << std::hex << c.Word;
}

}  // namespace
