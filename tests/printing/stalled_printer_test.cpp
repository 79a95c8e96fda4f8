// A printer that stops taking bytes in the middle of a job: the reader sees
// the job's message while it waits, and Esc ends the job as at any other
// moment.
#include <gtest/gtest.h>

#include <string>

#include "printing/print_fixture.h"
#include "support/screen_log.h"
#include "support/scripted_keys.h"
#include "support/stalling_printer.h"
#include "support/viewer_run.h"

namespace {

TEST(StalledPrinter, ShowsTheJobAndEndsItOnEsc) {
  constexpr size_t Capacity = 1000;
  ViewerRun run(FileTitle + NumberedLines(200));
  StallingPrinter printer(Capacity);
  run.PC().SetPrinter(&printer);
  ScreenLog log(run.PC());
  PrintToPrinter(run.Keys());
  // Long after the bytes the printer takes: the key arrives while the job
  // waits for it.
  run.Keys().DuringWork(KeyEsc, 5000);
  EXPECT_EQ(run.Start(), -1);

  EXPECT_TRUE(printer.ResetWhileOpen()) << "the printer was not told to drop the job";
  EXPECT_TRUE(printer.Closed());
  EXPECT_EQ(printer.Received().size(), Capacity);
  // Shown before the job waited, and gone once it ended.
  const Snapshot* printing = log.FirstShowing(1, 25, "  PRINTING (press Esc to cancel)  ");
  ASSERT_NE(printing, nullptr);
  EXPECT_EQ(log.FirstShowing(1, 25, "   PRINTER NOT READY"), nullptr);
  EXPECT_EQ(run.Calls().Bells(), 0);
  EXPECT_EQ(run.RowText(25).substr(0, 7), " More..");
}

// The bytes are all out and the printer is still at work: the job waits
// for its end and tells a failure then; the reader may give up first,
// which ends the wait and the job, and nothing else.
TEST(StalledPrinter, TheJobWaitsForThePrintersEnd) {
  const struct {
    const char* Name;
    int EndLooks;
    bool FailsAtEnd;
    bool EscWhileWaiting;
    bool Failure;
  } cases[] = {
      {"finishes", 50, false, false, false},
      {"fails at the end", 50, true, false, true},
      {"never finishes, the reader gives up", -1, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ViewerRun run(FileTitle + NumberedLines(20));
    StallingPrinter printer(1000000, c.EndLooks, c.FailsAtEnd);
    run.PC().SetPrinter(&printer);
    ScreenLog log(run.PC());
    PrintToPrinter(run.Keys());
    if (c.EscWhileWaiting) run.Keys().DuringWork(KeyEsc, 5000);
    EXPECT_EQ(run.Start(), -1) << "the viewer ended instead of going back to the page";
    EXPECT_TRUE(printer.Closed());
    EXPECT_GT(printer.LooksAtEnd(), c.EscWhileWaiting ? 0 : c.EndLooks)
        << "the job did not wait for the printer's end";
    EXPECT_EQ(printer.WasReset(), c.EscWhileWaiting);
    EXPECT_FALSE(printer.ResetWhileOpen());
    EXPECT_EQ(log.FirstShowing(1, 25, "   PRINTER NOT READY   ") != nullptr, c.Failure);
    EXPECT_EQ(run.Calls().Bells(), c.Failure ? 1 : 0);
    EXPECT_EQ(run.RowText(25).substr(0, 7), " End   ");
  }
}

// Esc taken by the job itself: it does not wait for the printer's end.
TEST(StalledPrinter, AJobCancelledByEscIsNotWaitedFor) {
  ViewerRun run(FileTitle + NumberedLines(200));
  StallingPrinter printer(1000000, -1);
  run.PC().SetPrinter(&printer);
  PrintToPrinter(run.Keys());
  run.Keys().DuringWork(KeyEsc, 20);
  EXPECT_EQ(run.Start(), -1);
  EXPECT_TRUE(printer.Closed());
  EXPECT_TRUE(printer.ResetWhileOpen());
  EXPECT_EQ(printer.LooksAtEnd(), 0);
  EXPECT_LT(printer.Received().size(), 1000u);
  EXPECT_EQ(run.RowText(25).substr(0, 7), " More..");
}

}  // namespace
