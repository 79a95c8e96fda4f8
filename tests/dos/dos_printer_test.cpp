// A printer that takes its time, under the DOS program: the job waits for
// it with its own Esc check and tells a failed end, as the viewer on the
// stand-in PC does.
#include <gtest/gtest.h>

#include <string>

#include "dos/com_run.h"
#include "support/pc_keys.h"
#include "support/stalling_printer.h"
#include "support/viewer_run.h"

namespace {

TEST(DosPrinter, WaitsForTheJobAndEndsItOnEsc) {
  const struct {
    const char* Name;
    size_t Capacity;
    int EndLooks;
    bool FailsAtEnd;
    bool Esc;
    bool ResetWhileOpen;
    bool Failure;
  } cases[] = {
      {"stalls in the middle, Esc", 1000, 0, false, true, true, false},
      {"still at work after the close, Esc", 1000000, -1, false, true, false, false},
      {"fails at the end", 1000000, 20, true, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ComRun run(MakeBlock("fTitle\r" + NumberedLines(200)));
    StallingPrinter printer(c.Capacity, c.EndLooks, c.FailsAtEnd);
    run.PC().SetPrinter(&printer);
    run.Keys().Press('p').Press('p').Press('w').Press(KeyEnter).Press('n').Press('y');
    if (c.Esc) run.Keys().DuringWork(KeyEsc, 5000);
    EXPECT_EQ(run.Start(), -1);
    EXPECT_EQ(run.CPU().Fault(), "");
    EXPECT_TRUE(printer.Closed());
    EXPECT_EQ(printer.WasReset(), c.Esc);
    EXPECT_EQ(printer.ResetWhileOpen(), c.ResetWhileOpen);
    if (c.ResetWhileOpen) {
      EXPECT_EQ(printer.Received().size(), c.Capacity);
    }
    EXPECT_EQ(run.Calls().Bells(), c.Failure ? 1 : 0);
    EXPECT_EQ(run.RowTrimmed(25).substr(0, 7), " More..");
  }
}

}  // namespace
