// A printer that stops taking bytes in the middle of a job: the reader sees
// the job's message while it waits, and Esc ends the job as at any other
// moment.
#include <gtest/gtest.h>

#include <string>

#include "pc/peripherals.h"
#include "printing/print_fixture.h"
#include "support/screen_log.h"
#include "support/scripted_keys.h"
#include "support/viewer_run.h"

namespace {

// Takes Capacity bytes, then waits until the watch gives up on it; with
// SlowClose its close waits the same way, as a print command that is still
// at work.
class StallingPrinter : public PrinterPort {
 public:
  explicit StallingPrinter(size_t capacity, bool slowClose = false)
      : capacity_(capacity), slowClose_(slowClose) {}

  uint8_t Status() override { return PrinterReadyStatus; }
  uint16_t Open() override {
    opened_ = true;
    return 0;
  }
  uint16_t Write(const uint8_t* data, uint16_t count, uint16_t& written,
                 OutputWatch& watch) override {
    written = 0;
    while (written < count && received_.size() < capacity_) received_ += data[written++];
    if (written == count) return 0;
    for (int wait = 0; wait < 100000; ++wait) {
      if (watch.CancelWanted()) {
        cancelled_ = true;
        written = count;
        return 0;
      }
    }
    return DosWriteFault;  // nobody cancelled: the test fails on the message
  }
  uint16_t Close(OutputWatch& watch) override {
    closed_ = true;
    closeCancelledAtOnce_ = watch.CancelWanted();
    if (!slowClose_ || closeCancelledAtOnce_) return 0;
    for (int wait = 0; wait < 100000; ++wait) {
      if (watch.CancelWanted()) {
        cancelled_ = true;
        return 0;
      }
    }
    return DosWriteFault;
  }

  const std::string& Received() const { return received_; }
  bool Cancelled() const { return cancelled_; }
  bool Closed() const { return opened_ && closed_; }
  bool CloseCancelledAtOnce() const { return closeCancelledAtOnce_; }

 private:
  size_t capacity_;
  bool slowClose_;
  std::string received_;
  bool opened_ = false, closed_ = false, cancelled_ = false, closeCancelledAtOnce_ = false;
};

TEST(StalledPrinter, ShowsTheJobAndEndsItOnEsc) {
  constexpr size_t Capacity = 1000;
  ViewerRun run(FileTitle + NumberedLines(200));
  StallingPrinter printer(Capacity);
  run.PC().SetPrinter(&printer);
  ScreenLog log(run.PC());
  PrintToPrinter(run.Keys());
  // Long after the bytes the printer takes: the key arrives while it waits.
  run.Keys().DuringWork(KeyEsc, 5000);
  EXPECT_EQ(run.Start(), -1);

  EXPECT_TRUE(printer.Cancelled());
  EXPECT_TRUE(printer.Closed());
  EXPECT_EQ(printer.Received().size(), Capacity);
  // Shown before the write that waited, and gone once the job ended.
  const Snapshot* printing = log.FirstShowing(1, 25, "  PRINTING (press Esc to cancel)  ");
  ASSERT_NE(printing, nullptr);
  EXPECT_EQ(log.FirstShowing(1, 25, "   PRINTER NOT READY"), nullptr);
  EXPECT_EQ(run.Calls().Bells(), 0);
  EXPECT_EQ(run.RowText(25).substr(0, 7), " More..");
}

// The bytes are all out and the printer is still at work when the reader
// gives up: the Esc ends the wait and the job, and nothing else.
TEST(StalledPrinter, EscWhileTheJobIsFinishingEndsOnlyTheJob) {
  ViewerRun run(FileTitle + NumberedLines(20));
  StallingPrinter printer(1000000, true);
  run.PC().SetPrinter(&printer);
  PrintToPrinter(run.Keys());
  run.Keys().DuringWork(KeyEsc, 5000);
  EXPECT_EQ(run.Start(), -1) << "the viewer ended instead of going back to the page";
  EXPECT_TRUE(printer.Cancelled());
  EXPECT_FALSE(printer.CloseCancelledAtOnce());
  EXPECT_EQ(run.Calls().Bells(), 0);
  EXPECT_EQ(run.RowText(25).substr(0, 7), " End   ");
}

// Esc taken by the job itself: the close does not wait for the printer.
TEST(StalledPrinter, AJobCancelledByEscIsNotWaitedFor) {
  ViewerRun run(FileTitle + NumberedLines(200));
  StallingPrinter printer(1000000, true);
  run.PC().SetPrinter(&printer);
  PrintToPrinter(run.Keys());
  run.Keys().DuringWork(KeyEsc, 20);
  EXPECT_EQ(run.Start(), -1);
  EXPECT_TRUE(printer.Closed());
  EXPECT_TRUE(printer.CloseCancelledAtOnce());
  EXPECT_LT(printer.Received().size(), 1000u);
}

}  // namespace
