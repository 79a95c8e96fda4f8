// DOS's critical errors and Ctrl-Break while the program runs: its own
// handlers answer them, so DOS neither asks Abort, Retry, Fail over the
// viewer nor ends the program without its shutdown. The harness raises
// them from its DOS in the middle of a call; it also fails a run that
// leaves DOS's own handlers in place or does not give them back at its end.
#include <gtest/gtest.h>

#include "console/dos_functions.h"
#include "console/pc_keyboard.h"
#include "dos/com_run.h"
#include "host/host_printer.h"
#include "support/pc_keys.h"
#include "support/screen_log.h"
#include "support/temp_dir.h"
#include "support/viewer_run.h"

namespace {

constexpr uint8_t WriteProtected = 0x00;
constexpr uint8_t OutOfPaper = 0x09;
constexpr uint8_t WriteFault = 0x0A;

TEST(DosCriticalError, FailsTheCallAndTheViewerSaysSoAndGoesOn) {
  const struct {
    const char* Name;
    bool ToPrinter;
    uint8_t Function;
    uint8_t Code;
    bool FailAllowed;
    const char* Message;
    int Bells;
  } cases[] = {
      {"a write-protected disk", false, DosCreate, WriteProtected, true, "File not found", 0},
      {"a disk that fails a write", false, DosWrite, WriteFault, true, "Out of disk space", 1},
      {"a printer out of paper", true, DosWrite, OutOfPaper, true, "   PRINTER NOT READY", 1},
      {"a write where DOS allows no Fail", false, DosWrite, WriteFault, false, "Out of disk space",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const ScopedDirectory inside(dir.Root());
    ComRun run(MakeBlock("fTitle\rtext\r"));
    HostPrinter printer(dir.Path("lpt1"));
    printer.InstallOn(run.PC());
    ScreenLog log(run.PC());
    if (c.ToPrinter)
      run.Keys().Press('p').Press('p').Press('s').Press('n');
    else
      run.Keys().Press('p').Press('f').Press('s').Press('n').Press(KeyEnter);
    // The viewer goes on: a page down, then Esc ends it as always.
    run.Keys().Press(KeyPgDn).Press(KeyEsc);
    run.CPU().RaiseCriticalError(c.Function, c.Code, c.FailAllowed);
    EXPECT_EQ(run.Start(), 0);
    const Snapshot* shown = log.FirstShowing(1, 25, c.Message);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->BellsBefore, c.Bells);
    EXPECT_EQ(shown->At(1, 25).Attr, 0xF0);
    EXPECT_EQ(run.RowTrimmed(1), "");
  }
}

// What Esc leaves: the screen blank, the cursor home and shown, blinking.
void ExpectShutDown(ComRun& run) {
  for (int row = 1; row <= Machine::Rows; ++row) EXPECT_EQ(run.RowTrimmed(row), "") << row;
  EXPECT_EQ(run.PC().CellAt(1, 1), (Cell{' ', 0x07}));
  EXPECT_EQ(run.PC().CursorColumn(), 1);
  EXPECT_EQ(run.PC().CursorRow(), 1);
  EXPECT_TRUE(run.PC().CursorVisible());
  EXPECT_TRUE(run.PC().BlinkEnabled());
}

// DOS saw Ctrl-Break during the print file's write: the write is made all
// the same, and the next key read ends the program through its shutdown.
TEST(DosCtrlBreak, SeenByDosEndsTheProgramAtTheNextKeyRead) {
  TempDir dir;
  const ScopedDirectory inside(dir.Root());
  ComRun run(MakeBlock("fTitle\rtext\r"));
  run.Keys().Press('p').Press('f').Press('w').Press('n').Press(KeyEnter).Press(KeyDown);
  run.CPU().RaiseBreak(DosWrite);
  EXPECT_EQ(run.Start(), 0);
  EXPECT_EQ(ReadFile(dir.Path("OUTFILE")), "text\r\n");
  ExpectShutDown(run);
}

}  // namespace
