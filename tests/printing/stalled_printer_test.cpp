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

// Takes Capacity bytes, then waits until the watch gives up on it.
class StallingPrinter : public PrinterPort {
 public:
  explicit StallingPrinter(size_t capacity) : capacity_(capacity) {}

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
  uint16_t Close(OutputWatch&) override {
    closed_ = true;
    return 0;
  }

  const std::string& Received() const { return received_; }
  bool Cancelled() const { return cancelled_; }
  bool Closed() const { return opened_ && closed_; }

 private:
  size_t capacity_;
  std::string received_;
  bool opened_ = false, closed_ = false, cancelled_ = false;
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
  EXPECT_EQ(run.PC().Bells(), 0);
  EXPECT_EQ(run.RowText(25).substr(0, 7), " More..");
}

}  // namespace
