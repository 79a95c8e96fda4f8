// The program on a processor older than the 386 it needs: it says so in one
// line and ends with exit code 1, having run nothing that processor lacks.
#include <gtest/gtest.h>

#include "console/dos_functions.h"
#include "dos/com_run.h"
#include "support/viewer_run.h"

namespace {

TEST(OlderCpu, IsToldInOneLineBeforeAny386Instruction) {
  for (const OlderCpu cpu : {OlderCpu::I8086, OlderCpu::I80286}) {
    SCOPED_TRACE(cpu == OlderCpu::I8086 ? "8086" : "286");
    ComRun run(MakeBlock("fTitle\rtext\r"));
    run.CPU().EmulateOlderCpu(cpu);
    EXPECT_EQ(run.Start(), 1);
    EXPECT_EQ(run.CPU().ConsoleOutput(), "This program needs a 386 or later\r\n");
    EXPECT_EQ(run.CPU().DosCalls(),
              (std::vector<DosCallMade>{{DosPrintString, ""}, {DosExit, ""}}));
    EXPECT_EQ(run.PC().CellAt(1, 1), (Cell{' ', 0x07}));
    EXPECT_TRUE(run.Calls().BiosCalls().empty());
  }
}

}  // namespace
