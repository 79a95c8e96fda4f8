// The built .COM file itself: small enough for its place on disk, with the
// stack clear of its data in the deepest scenario.
#include <gtest/gtest.h>

#include "dos/com_run.h"
#include "host/host_printer.h"
#include "support/pc_keys.h"
#include "support/temp_dir.h"
#include "support/viewer_run.h"

namespace {

constexpr size_t MaxProgramBytes = 32 * 1024;

// Bounds the file's size from both sides: an empty read would pass the upper limit, so it has to
// fail first.
TEST(ComProgram, FitsIn32KiB) {
  const std::string program = ReadFile(SELFDOC_COM_PROGRAM);
  ASSERT_FALSE(program.empty());
  EXPECT_LE(program.size(), MaxProgramBytes);
  // Ties the size measured on disk to the image that the emulated runs load; lengths are compared,
  // not bytes.
  EXPECT_EQ(program.size(), BuiltProgram().Image.size());
}

TEST(ComProgram, KeepsItsStackClearOfItsData) {
  TempDir dir;
  ComRun run(MakeBlock("fTitle\r" + NumberedLines(200)));
  HostPrinter printer(dir.Path("lpt1"));
  printer.InstallOn(run.PC());
  run.Keys().Press(KeyF1).Press(KeyDown).Press('f').Type("line 150").Press(KeyEnter);
  run.Keys().Press('p').Press('p').Press('w').Press(KeyEnter).Press('y').Press('y');
  run.Keys().Press(KeySpace).Press(KeyEsc);
  // A result of -1 is a run still waiting once the script is used up, so the closing Esc does not
  // end the program here.
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.CPU().Fault(), "");
  EXPECT_FALSE(ReadFile(dir.Path("lpt1")).empty());
  // The stack grows down towards the data, so its lowest point in the whole run is what counts;
  // landing exactly on the margin fails too.
  EXPECT_GT(run.CPU().LowestStack(), BuiltProgram().DataEnd + ComMachine::StackMargin);
}

// The program keeps of DOS's memory what its code, data and stack take, and
// starts wherever that much is free; with less it says so and ends.
TEST(ComProgram, AsksDosForTheMemoryItNeedsAndNoMore) {
  const uint16_t needed = static_cast<uint16_t>((BuiltProgram().StackTop + 15) / 16);
  const struct {
    uint16_t Free;  // paragraphs from the program's prefix on
    int Exit;
  } cases[] = {{0x0E00, -1}, {needed, -1}, {static_cast<uint16_t>(needed - 1), 1}, {0x9000, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Free);
    ComRun run(MakeBlock("fTitle\rtext\r"));
    run.CPU().SetMemoryEnd(static_cast<uint16_t>(ComMachine::ProgramSegment + c.Free));
    EXPECT_EQ(run.Start(), c.Exit);
    if (c.Exit == 1) {
      EXPECT_EQ(run.CPU().ConsoleOutput(), "Not enough memory\r\n");
      EXPECT_EQ(run.PC().CellAt(1, 1), (Cell{' ', 0x07}));
    } else {
      EXPECT_EQ(run.RowTrimmed(1), "Title");
      EXPECT_EQ(run.CPU().MemoryEnd(), ComMachine::ProgramSegment + needed);
    }
  }
}

}  // namespace
