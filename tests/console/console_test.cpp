// The console services on the stand-in PC: writes at the cursor, the text
// window, line insert and delete, the keyboard and the delay.
#include "console/console.h"

#include <gtest/gtest.h>

#include "console/bios_services.h"
#include "pc/machine.h"
#include "support/call_record.h"
#include "support/pc_keys.h"
#include "support/scripted_keys.h"

namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() : pc(DisplayKind::EgaVga, keys, clock), calls(pc) {
    pc.FillScreen(Cell{'.', 0x1E});
    pc.SetCursor(1, 1);
    StartConsole();
  }
  std::string Row(int row) {
    std::string text;
    for (int col = 1; col <= 80; ++col) text += static_cast<char>(pc.CellAt(col, row).Char);
    return text;
  }

  ScriptedKeys keys;
  FakeClock clock;
  Machine pc;
  CallRecord calls;
};

TEST_F(ConsoleTest, TakesTheAttributeUnderTheCursorLessBit7) {
  Machine other(DisplayKind::EgaVga, keys, clock);
  other.FillScreen(Cell{' ', 0x07});
  other.SetCursor(3, 4);
  other.Poke(0xB800, (3 * 80 + 2) * 2, 0xCE41);
  StartConsole();
  EXPECT_EQ(CurrentAttr, 0x4E);
  TextModeColour80();
  EXPECT_EQ(CurrentAttr, 0x4E);
  EXPECT_EQ(other.CellAt(4, 4), (Cell{' ', 0x07}));  // the mode switch cleared it
}

TEST_F(ConsoleTest, WritesAtTheCursorAndWrapsAtTheWindowEdge) {
  CurrentAttr = 0x2F;
  GotoXY(79, 1);
  WriteText("abc");
  EXPECT_EQ(pc.CellAt(79, 1), (Cell{'a', 0x2F}));
  EXPECT_EQ(pc.CellAt(80, 1), (Cell{'b', 0x2F}));
  EXPECT_EQ(pc.CellAt(1, 2), (Cell{'c', 0x2F}));
  EXPECT_EQ(WhereX(), 2);
  EXPECT_EQ(WhereY(), 2);
  WriteLineEnd();
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 3);
}

TEST_F(ConsoleTest, WritingPastTheBottomScrollsTheWindow) {
  GotoXY(1, 25);
  WriteText("last");
  WriteLineEnd();
  EXPECT_EQ(Row(24).substr(0, 4), "last");
  EXPECT_EQ(Row(25), std::string(80, ' '));
}

TEST_F(ConsoleTest, BellOnlyRings) {
  GotoXY(5, 5);
  WriteChar(7);
  EXPECT_EQ(calls.Bells(), 1);
  EXPECT_EQ(pc.CellAt(5, 5).Char, '.');
  EXPECT_EQ(WhereX(), 5);
}

TEST_F(ConsoleTest, InsertAndDeleteMoveOnlyTheWindowsRows) {
  for (int row = 1; row <= 25; ++row) {
    GotoXY(1, static_cast<uint8_t>(row));
    WriteChar(static_cast<uint8_t>('A' + row - 1));
  }
  CurrentAttr = 0x4F;
  SetWindow(1, 2, 80, 24);
  GotoXY(1, 1);
  DeleteLine();
  EXPECT_EQ(pc.CellAt(1, 1).Char, 'A');
  EXPECT_EQ(pc.CellAt(1, 2).Char, 'C');
  EXPECT_EQ(pc.CellAt(1, 23).Char, 'X');
  EXPECT_EQ(pc.CellAt(1, 24), (Cell{' ', 0x4F}));
  EXPECT_EQ(pc.CellAt(1, 25).Char, 'Y');
  InsertLine();
  EXPECT_EQ(pc.CellAt(1, 2), (Cell{' ', 0x4F}));
  EXPECT_EQ(pc.CellAt(1, 3).Char, 'C');
  EXPECT_EQ(pc.CellAt(1, 24).Char, 'X');
  EXPECT_EQ(pc.CellAt(1, 25).Char, 'Y');
  // A position outside the window leaves the cursor where it was.
  GotoXY(1, 24);
  EXPECT_EQ(WhereY(), 1);
}

TEST_F(ConsoleTest, TwoByteKeysComeAsZeroThenTheirCode) {
  keys.TypeAhead({KeyF1, PlainKey('a')});
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 59);
  EXPECT_EQ(ReadKey(), 'a');
}

TEST_F(ConsoleTest, DelayWaitsOnTheClock) {
  Delay(2000);
  EXPECT_EQ(clock.Elapsed(), 2000u);
}

// The machine waits only where the program says it does. The key check
// never waits, however often it is asked with nothing done in between, and
// finds a key that arrives while the program works; the idle call and the
// key read wait for a key (here the script is over, so the run stops); a
// time slice given away lasts until the timer's next tick.
TEST_F(ConsoleTest, OnlyTheDeclaredWaitsWait) {
  keys.DuringWork(PlainKey('w'), 50);
  for (int i = 0; i < 50; ++i) ASSERT_FALSE(KeyPressed()) << "check " << i;
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'w');
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(KeyPressed()) << "check " << i;
  EXPECT_EQ(clock.Elapsed(), 0u);

  Registers slice;
  slice.AX = ReleaseTimeSlice;
  Intr(MultiplexInterrupt, slice);
  EXPECT_EQ(slice.AL(), 0) << "the call is answered";
  EXPECT_EQ(clock.Elapsed(), 55u) << "the first tick comes after 54.9 ms";

  EXPECT_THROW(Idle(), RunStopped);
  EXPECT_THROW(ReadKey(), RunStopped);
}

}  // namespace
