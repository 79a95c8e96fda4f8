// The painter's bytes played into an emulated terminal: the screen they
// make must be the PC's, cell by cell, and they must be few.
#include "host/terminal_paint.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/terminal_look.h"

namespace {

constexpr int Columns = Frame::Columns;
constexpr int Rows = Frame::Rows;

TerminalCaps CapsOf(const char* name, bool utf8 = true, bool direct = false) {
  TerminalCaps caps;
  EXPECT_TRUE(ReadTerminalCaps(name, 1, utf8, direct, caps)) << name;
  return caps;
}

// The PC's screen: every cell a character and an attribute.
struct Screen {
  uint8_t Bytes[Columns * Rows * 2] = {};
  bool Monochrome = false;
  int CursorColumn = 1, CursorRow = 1;
  bool CursorVisible = false;

  Screen() { Fill(0x07); }
  void Fill(uint8_t attr) {
    for (int i = 0; i < Columns * Rows; ++i) {
      Bytes[2 * i] = ' ';
      Bytes[2 * i + 1] = attr;
    }
  }
  void Write(int column, int row, uint8_t attr, std::string_view text) {
    for (char c : text) {
      const int i = (row - 1) * Columns + column - 1;
      Bytes[2 * i] = static_cast<uint8_t>(c);
      Bytes[2 * i + 1] = attr;
      ++column;
    }
  }
  // Rows Top..Bottom move up one; Bottom becomes blank in Attr.
  void ScrollUp(int top, int bottom, uint8_t attr) {
    std::memmove(Bytes + (top - 1) * Columns * 2, Bytes + top * Columns * 2,
                 static_cast<size_t>((bottom - top) * Columns * 2));
    Write(1, bottom, attr, std::string(Columns, ' '));
  }
  void ScrollDown(int top, int bottom, uint8_t attr) {
    std::memmove(Bytes + top * Columns * 2, Bytes + (top - 1) * Columns * 2,
                 static_cast<size_t>((bottom - top) * Columns * 2));
    Write(1, top, attr, std::string(Columns, ' '));
  }
  Frame AsFrame() const {
    return Frame{Bytes, Monochrome, false, CursorColumn, CursorRow, CursorVisible};
  }
};

// A page as the viewer draws one: a title, text rows, a status row.
Screen Page(int firstLine) {
  Screen screen;
  screen.Fill(0x1E);
  screen.Write(1, 1, 0x70, " The title" + std::string(70, ' '));
  for (int row = 2; row <= 24; ++row)
    screen.Write(3, row, 0x1E, "line " + std::to_string(firstLine + row - 2) + " of the text");
  screen.Write(1, 25, 0x30, std::string(Columns, ' '));
  screen.Write(2, 25, 0x30, "F1: Help   More..   " + std::to_string(firstLine + 22));
  return screen;
}

class EmulatedTerminal {
 public:
  EmulatedTerminal(int columns = Columns, int rows = Rows) : vterm_(vterm_new(rows, columns)) {
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_reset(screen_, 1);
  }
  ~EmulatedTerminal() { vterm_free(vterm_); }
  void Play(const std::string& bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }
  VTermPos Cursor() const {
    VTermPos pos = {};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
    return pos;
  }
  VTermScreenCell CellAt(int column, int row) const {
    VTermScreenCell cell = {};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }

 private:
  VTerm* vterm_;
  VTermScreen* screen_;
};

// Where the emulated screen differs from the PC's; empty when they agree.
std::string Differences(const EmulatedTerminal& terminal, const Screen& pc, ColourDepth depth) {
  std::ostringstream report;
  int shown = 0;
  for (int row = 1; row <= Rows; ++row) {
    for (int column = 1; column <= Columns; ++column) {
      const int i = (row - 1) * Columns + column - 1;
      const Look want =
          ExpectedLook(pc.Bytes[2 * i], pc.Bytes[2 * i + 1], pc.Monochrome, false, depth);
      const Look got = ShownLook(terminal.CellAt(column, row));
      const bool same = want == got;
      if (same || ++shown > 5) continue;
      report << "row " << row << " column " << column << ": expected " << Describe(want)
             << ", shown " << Describe(got) << "\n";
    }
  }
  return report.str();
}

struct TerminalType {
  const char* Name;
  bool Direct;
  ColourDepth Depth;
};
constexpr TerminalType TerminalTypes[] = {
    {"xterm-256color", true, ColourDepth::Direct},
    {"xterm-256color", false, ColourDepth::Palette256},
    {"rxvt-unicode", false, ColourDepth::Sixteen},
    {"linux", false, ColourDepth::Eight},
    {"screen-256color", false, ColourDepth::Palette256},
    {"vt100", false, ColourDepth::None},
};

TEST(TerminalPainter, ShowsWhatTheBufferHoldsOnEveryTerminal) {
  for (const TerminalType& type : TerminalTypes) {
    SCOPED_TRACE(type.Name);
    const TerminalCaps caps = CapsOf(type.Name, true, type.Direct);
    ASSERT_EQ(caps.Depth, type.Depth);
    TerminalPainter painter(caps, Columns, Rows);
    EmulatedTerminal terminal;
    std::vector<Screen> steps;
    steps.push_back(Page(1));
    steps.push_back(Page(2));  // one line down
    steps.push_back(Page(1));  // and up again
    steps.push_back(Page(24));
    // Every attribute at once: far more combinations than an 8-colour
    // terminal has colour pairs, all of them on the screen together.
    Screen all;
    for (int attr = 0; attr < 256; ++attr)
      all.Write(1 + (attr % 16) * 5, 2 + attr / 16, static_cast<uint8_t>(attr), "Ab\xb2\xcd ");
    steps.push_back(all);
    Screen glyphs;
    for (int ch = 0; ch < 256; ++ch) glyphs.Bytes[2 * (Columns + ch)] = static_cast<uint8_t>(ch);
    steps.push_back(glyphs);
    for (size_t step = 0; step < steps.size(); ++step) {
      Screen& pc = steps[step];
      pc.Monochrome = type.Depth == ColourDepth::None;
      std::string out;
      painter.Paint(pc.AsFrame(), out);
      terminal.Play(out);
      EXPECT_EQ(Differences(terminal, pc, type.Depth), "") << "step " << step;
    }
  }
}

// A painter on xterm and the emulated screen its bytes go to.
struct PaintedXterm {
  TerminalCaps Caps = CapsOf("xterm-256color");
  TerminalPainter Painter{Caps, Columns, Rows};
  EmulatedTerminal Terminal;

  // The bytes of one presentation, which must bring the screen to Pc.
  std::string operator()(const Screen& pc) {
    std::string out;
    Painter.Paint(pc.AsFrame(), out);
    Terminal.Play(out);
    EXPECT_EQ(Differences(Terminal, pc, Caps.Depth), "");
    return out;
  }
};

TEST(TerminalPainter, SendsOnlyWhatChanged) {
  PaintedXterm paint;
  Screen pc = Page(1);
  const size_t firstScreen = paint(pc).size();
  EXPECT_EQ(paint(pc), "") << "the same screen again";

  // One line down: one scroll and one line, then the status number.
  pc.ScrollUp(2, 24, 0x1E);
  pc.Write(3, 24, 0x1E, "line 24 of the text");
  pc.Write(22, 25, 0x30, "24");
  std::string out = paint(pc);
  EXPECT_LT(out.size(), 90u) << out;
  EXPECT_NE(out.find("line 24 of the text"), std::string::npos);
  EXPECT_EQ(out.find("line 23"), std::string::npos) << "a row that only moved was drawn again";

  // And up: the same, the other way; the region set for the first scroll
  // is not set again.
  pc.ScrollDown(2, 24, 0x1E);
  pc.Write(3, 2, 0x1E, "line 1 of the text");
  pc.Write(22, 25, 0x30, "23");
  out = paint(pc);
  EXPECT_LT(out.size(), 80u) << out;
  EXPECT_EQ(out.find("\x1b[2;24r"), std::string::npos) << "the scroll region was set again";

  // The status number alone: a move and two digits, its colours in force.
  pc.Write(22, 25, 0x30, "99");
  out = paint(pc);
  EXPECT_LE(out.size(), 12u) << out;

  // A new page costs less than the first screen.
  EXPECT_LT(paint(Page(24)).size(), firstScreen);
}

// Another program had the terminal while the viewer was stopped and set
// the scroll region back to the whole screen: the next scroll must set it
// again, or the title and status rows would move with the text.
TEST(TerminalPainter, AStopForgetsTheScrollRegion) {
  PaintedXterm paint;
  paint(Page(1));
  paint(Page(2));
  paint.Painter.Invalidate();
  paint.Terminal.Play("\x1b[r\x1b[m\x1b[2J");
  paint(Page(2));
  paint(Page(3));
  paint(Page(2));
}

// Reverse video swaps a pair of colours in a few bytes, but a console that
// shows bold as a bright foreground brightens before the swap: a bold cell
// is never drawn that way.
TEST(TerminalPainter, ReverseVideoOnlyWithoutBold) {
  const struct {
    const char* Name;
    uint8_t Second;  // the attribute after 0x14, red on blue
    bool Reversed;
  } cases[] = {
      {"blue on red", 0x41, true},
      {"bright blue on red: bold on eight colours", 0x49, false},
  };
  const TerminalCaps caps = CapsOf("linux");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TerminalPainter painter(caps, Columns, Rows);
    EmulatedTerminal terminal;
    Screen pc;
    pc.Write(1, 1, 0x14, "ab");
    pc.Write(3, 1, c.Second, "cd");
    std::string out;
    painter.Paint(pc.AsFrame(), out);
    terminal.Play(out);
    EXPECT_EQ(Differences(terminal, pc, caps.Depth), "");
    const bool reversed =
        out.find("[7m") != std::string::npos || out.find(";7m") != std::string::npos ||
        out.find("[7;") != std::string::npos || out.find(";7;") != std::string::npos;
    EXPECT_EQ(reversed, c.Reversed) << out;
  }
}

TEST(TerminalPainter, TheCursorAndALargerTerminal) {
  const TerminalCaps caps = CapsOf("xterm-256color");
  TerminalPainter painter(caps, 100, 30);
  EmulatedTerminal terminal(100, 30);
  terminal.Play("\x1b[42m\x1b[2J");  // whatever was there before
  Screen pc = Page(1);
  pc.CursorVisible = true;
  pc.CursorColumn = 7;
  pc.CursorRow = 25;
  std::string out;
  painter.Paint(pc.AsFrame(), out);
  terminal.Play(out);
  EXPECT_EQ(Differences(terminal, pc, caps.Depth), "");
  // Beyond the PC's screen: the terminal's own blank.
  for (const VTermPos pos : {VTermPos{0, 85}, VTermPos{27, 3}, VTermPos{29, 99}}) {
    const VTermScreenCell cell = terminal.CellAt(pos.col + 1, pos.row + 1);
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) << "row " << pos.row << " col " << pos.col;
  }
  const VTermPos cursor = terminal.Cursor();
  EXPECT_EQ(cursor.row, 24);
  EXPECT_EQ(cursor.col, 6);
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos) << "cursor not shown";
}

struct GlyphCase {
  uint8_t Byte;
  const char* Bytes;  // as sent without UTF-8
};

TEST(TerminalPainter, WithoutUtf8LineDrawingAndStandIns) {
  const GlyphCase cases[] = {
      {0x01, "o"},
      {0x18, "^"},
      {0x19, "v"},
      {0xB2,
       "\x1b(0"
       "a"},
      {0xCD,
       "\x1b(0"
       "q"},
      {0x82, "e"},
      {0xE1, "B"},
      {'A', "A"},
  };
  const TerminalCaps caps = CapsOf("xterm-256color", false);
  for (const GlyphCase& c : cases) {
    TerminalPainter painter(caps, Columns, Rows);
    Screen pc;
    pc.Monochrome = true;
    std::string out;
    painter.Paint(pc.AsFrame(), out);
    pc.Write(40, 12, 0x07, std::string(1, static_cast<char>(c.Byte)));
    out.clear();
    painter.Paint(pc.AsFrame(), out);
    EXPECT_EQ(out, std::string("\x1b[12;40H") + c.Bytes) << "byte " << int{c.Byte};
  }
  // And the set is left before the next plain character.
  TerminalPainter painter(caps, Columns, Rows);
  Screen pc;
  pc.Monochrome = true;
  pc.Write(1, 1, 0x07,
           "\xcd"
           "A");
  std::string out;
  painter.Paint(pc.AsFrame(), out);
  EXPECT_NE(out.find("\x1b(0q\x1b(BA"), std::string::npos) << out;
}

}  // namespace
