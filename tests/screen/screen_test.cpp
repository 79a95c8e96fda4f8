// The screen writer, display detection, blinking and the cursor and key
// reader, on each kind of display.
#include <gtest/gtest.h>

#include "console/bios_services.h"
#include "console/console.h"
#include "pc/machine.h"
#include "screen/cursor.h"
#include "screen/screen_writer.h"
#include "support/call_record.h"
#include "support/pc_keys.h"
#include "support/scripted_keys.h"

namespace {

// Members are built in the order declared here, whatever the initialiser list says. The keys and
// the clock come first because the machine is handed both, and the record comes last because it
// wraps the machine; destruction runs the other way round. The three start calls sit in the body,
// so they run once all four members exist.
struct Started {
  explicit Started(DisplayKind kind) : pc(kind, keys, clock), calls(pc) {
    StartConsole();
    DetectDisplay();
    StartCursor();
  }
  ScriptedKeys keys;
  FakeClock clock;
  Machine pc;
  CallRecord calls;
};

TEST(DetectDisplay, DecidesSegmentAndSnowByTheAdapter) {
  const struct {
    DisplayKind Kind;
    uint16_t Segment;
    int Snow;
    bool Colour, EgaVga;
  } cases[] = {
      {DisplayKind::Monochrome, 0xB000, 0, false, false},
      {DisplayKind::Cga, 0xB800, 1, true, false},
      {DisplayKind::EgaVga, 0xB800, 0, true, true},
  };
  for (const auto& c : cases) {
    // A fresh machine and a new detection for each case, so the globals checked below come from
    // this adapter and not from the case before.
    Started s(c.Kind);
    EXPECT_EQ(VideoSegment, c.Segment);
    EXPECT_EQ(SnowCheck, c.Snow);
    EXPECT_EQ(IsColourDisplay(), c.Colour);
    EXPECT_EQ(IsEgaVga(), c.EgaVga);
  }
}

TEST(WriteAt, StoresCellsWithoutTouchingCursorOrCurrentAttr) {
  Started s(DisplayKind::EgaVga);
  GotoXY(10, 10);
  CurrentAttr = 0x33;
  // Three characters from column 79 fill columns 79 and 80 and run on into column 1 of row 4: the
  // text follows the buffer's cell order and is not cut at the right edge.
  WriteAt(79, 3, 0x1A, "xyz");
  EXPECT_EQ(s.pc.CellAt(79, 3), (Cell{'x', 0x1A}));
  EXPECT_EQ(s.pc.CellAt(80, 3), (Cell{'y', 0x1A}));
  EXPECT_EQ(s.pc.CellAt(1, 4), (Cell{'z', 0x1A}));
  EXPECT_EQ(s.pc.CursorColumn(), 10);
  EXPECT_EQ(s.pc.CursorRow(), 10);
  EXPECT_EQ(CurrentAttr, 0x33);
  // Counted from the start of the record, so start-up must not have polled the CGA status port on
  // this display either.
  EXPECT_EQ(s.calls.StatusPortReads(), 0u);
}

TEST(WriteAt, OnCgaEveryStoreWaitsForARetraceWithInterruptsOff) {
  Started s(DisplayKind::Cga);
  // Taken after start-up so that the differences below belong to WriteAt alone. An empty string
  // stores no cell and must not wait for a retrace at all.
  const uint64_t readsBefore = s.calls.StatusPortReads();
  WriteAt(1, 1, 0x07, "");
  EXPECT_EQ(s.calls.StatusPortReads(), readsBefore);
  WriteAt(1, 1, 0x07, "abcd");
  // Each cell: at least one read that saw the display and one that saw the
  // retrace begin.
  EXPECT_GE(s.calls.StatusPortReads() - readsBefore, 8u);
  EXPECT_TRUE(s.pc.InterruptsEnabled());
  EXPECT_EQ(s.pc.CellAt(4, 1), (Cell{'d', 0x07}));
}

TEST(CellStores, TheConsolesStoresKeepTheRetraceRuleToo) {
  const struct {
    const char* Name;
    void (*Operation)();
    // The fewest cells the operation has to store. Rows 2 to 24 are 23 rows of 80, or 1840 cells,
    // which on the CGA makes at least 3680 status reads.
    uint64_t Stores;
  } cases[] = {
      {"a character", [] { WriteChar('x'); }, 1},
      {"a line inserted in rows 2..24", [] { InsertLine(); }, 23 * 80},
      {"a line deleted in rows 2..24", [] { DeleteLine(); }, 23 * 80},
      {"a line end on the bottom row scrolls",
       [] {
         // Rows count from the window's top, so row 23 here is screen row 24, the last of the
         // window, and the line end has nowhere to go without scrolling.
         GotoXY(1, 23);
         WriteLineEnd();
       },
       23 * 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const DisplayKind kind : {DisplayKind::Cga, DisplayKind::EgaVga}) {
      Started s(kind);
      SetWindow(1, 2, 80, 24);
      // Read after the window is set, so that neither start-up nor SetWindow adds to the
      // operation's count.
      const uint64_t readsBefore = s.calls.StatusPortReads();
      c.Operation();
      const uint64_t reads = s.calls.StatusPortReads() - readsBefore;
      // Each store: a read that saw the display and one that saw a retrace.
      if (kind == DisplayKind::Cga)
        EXPECT_GE(reads, 2 * c.Stores);
      else
        EXPECT_EQ(reads, 0u);
      EXPECT_TRUE(s.pc.InterruptsEnabled());
    }
  }
}

TEST(MakeAttr, PacksForegroundAndBackground) {
  EXPECT_EQ(MakeAttr(10, 1), 0x1A);
  EXPECT_EQ(MakeAttr(7, 0), 0x07);
  EXPECT_EQ(MakeAttr(15, 8), 0x8F);
  EXPECT_EQ(MakeAttr(0, 7), 0x70);
  EXPECT_EQ(MakeAttr(0, 15), 0xF0);
  // The background goes into the high four bits and the result is cut to a byte: 17 shifted left
  // by four is 0x110, which leaves 0x10, and foreground 1 makes it 0x11.
  EXPECT_EQ(MakeAttr(1, 17), 0x11);
}

TEST(Replicate, GivesCountCopies) {
  EXPECT_EQ(Replicate(' ', 0).Length, 0);
  const auto blanks = Replicate(' ', 80);
  EXPECT_EQ(blanks.Length, 80);
  for (uint8_t i = 0; i < 80; ++i) EXPECT_EQ(blanks.Chars[i], ' ');
  EXPECT_EQ(Replicate(0xB2, 255).Length, 255);
}

TEST(Blink, MonochromeAndUnknownTypesTouchNothing) {
  for (uint8_t type : {1, 0, 4, 255}) {
    Started s(DisplayKind::EgaVga);
    // Start-up may make BIOS calls of its own, so the count is compared with this one and not with
    // zero. Port writes are held to none at all, start-up included.
    const size_t calls = s.calls.BiosCalls().size();
    BlinkOff(type);
    BlinkOn(type);
    EXPECT_TRUE(s.calls.PortWrites().empty());
    EXPECT_EQ(s.calls.BiosCalls().size(), calls);
  }
}

TEST(Cursor, ShapesByDisplay) {
  for (DisplayKind kind : {DisplayKind::Monochrome, DisplayKind::EgaVga}) {
    Started s(kind);
    const bool mono = kind == DisplayKind::Monochrome;
    CursorOn();
    EXPECT_EQ(s.pc.CursorStart(), mono ? 12 : 6);
    EXPECT_EQ(s.pc.CursorEnd(), mono ? 13 : 7);
    EXPECT_TRUE(s.pc.CursorVisible());
    CursorOff();
    // A start line of 14 with an end line of 0 is how the cursor is hidden: the start lies below
    // the end, and the machine reports it as not visible.
    EXPECT_EQ(s.pc.CursorStart(), 14);
    EXPECT_EQ(s.pc.CursorEnd(), 0);
    EXPECT_FALSE(s.pc.CursorVisible());
  }
}

TEST(Cursor, PositionIsRelativeToTheWindow) {
  Started s(DisplayKind::EgaVga);
  SetWindow(1, 2, 80, 24);
  SetCursorPos(1, 1);
  // The machine reports screen rows while the free functions count from the window's corner, so
  // row 1 of a window starting at row 2 is screen row 2.
  EXPECT_EQ(s.pc.CursorRow(), 2);
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CursorColumn(), 1);
  SetWindow(1, 1, 80, 25);
}

TEST(GetKey, ReportsTwoByteKeysAndIdlesWhileWaiting) {
  Started s(DisplayKind::EgaVga);
  s.keys.Press(KeyF1).Press(PlainKey('a'));
  // KeyF1 is the word 0x3B00. Its low byte is 0, so GetKey gives the scan code instead, 0x3B or
  // 59, and sets ExtendedKey; the plain key after it must clear the flag again.
  EXPECT_EQ(GetKey(), 59);
  EXPECT_TRUE(ExtendedKey);
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_FALSE(ExtendedKey);
  int idleCalls = 0;
  for (const auto& call : s.calls.BiosCalls()) idleCalls += call.Number == DosIdleInterrupt;
  EXPECT_GE(idleCalls, 2);
  // Both scripted keys are used up, so a further wait ends the run by an exception instead of
  // hanging the test.
  EXPECT_THROW(GetKey(), RunStopped);
}

}  // namespace
