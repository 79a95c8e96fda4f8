// Every open, write and close of a print job made to fail in turn, on the
// disk and on the printer: each time the reader is told, what got out stays
// as it was written, and the viewer goes on working — the next job comes
// out whole.
#include <gtest/gtest.h>

#include <string>

#include "support/memory_devices.h"
#include "support/pc_keys.h"
#include "support/run_checks.h"
#include "support/screen_log.h"
#include "support/viewer_run.h"

namespace {

enum class Target { File, Printer };

// Long enough for several disk buffers, tabs and styles on the way, and
// with a page of two lines, several printer pages.
const std::string Document = "fFaults\r" + NumberedLines(26, "A line with\ta tab, ") +
                             "\x06"
                             "bold\x05 and the end\r";

void PrintJob(ScriptedKeys& keys, Target target, const std::string& file) {
  keys.Press(PlainKey('p'));
  if (target == Target::File) {
    keys.Press(PlainKey('f')).Press(PlainKey('w')).Press(PlainKey('y'));
    keys.Type(file).Press(KeyEnter);
  } else {
    keys.Press(PlainKey('p')).Press(PlainKey('w'));
    for (int i = 0; i < 2; ++i) keys.Press(KeyBackspace);
    keys.Type("14").Press(KeyEnter).Press(PlainKey('n')).Press(PlainKey('y'));
  }
}

struct JobRun {
  int ExitCode = 0;
  std::string FirstJob, SecondJob;
  int Calls = 0;
  bool Failed = false;
  bool LeftOpen = false;
  int PageMoved = 0;
  std::string StatusRow;
  // The first failure message on row 25 and whether the bell rang first.
  std::string Message;
  bool BellFirst = false;
};

const char* const Messages[] = {"Out of disk space", "File not found", "   PRINTER NOT READY   "};

// A job, a page down, and a second job, with Plan on the target's device.
JobRun RunJobs(Target target, FaultPlan plan) {
  ViewerRun run(Document);
  MemoryDisk disk(target == Target::File ? plan : FaultPlan{});
  MemoryPrinter printer(target == Target::Printer ? plan : FaultPlan{});
  run.PC().SetFiles(&disk);
  run.PC().SetPrinter(&printer);
  ScreenLog log(run.PC());
  PrintJob(run.Keys(), target, "FIRST");
  run.Keys().Press(KeyDown);
  PrintJob(run.Keys(), target, "SECOND");

  JobRun result;
  result.ExitCode = run.Start();
  if (target == Target::File) {
    result.FirstJob = disk.Files["FIRST"];
    result.SecondJob = disk.Files["SECOND"];
    result.Calls = disk.Faults().Calls();
    result.Failed = disk.Faults().Failed();
    result.LeftOpen = disk.OpenHandles() != 0;
  } else {
    result.FirstJob = printer.Jobs.size() == 2 ? printer.Jobs.front() : "";
    result.SecondJob = printer.Jobs.empty() ? "" : printer.Jobs.back();
    result.Calls = printer.Faults().Calls();
    result.Failed = printer.Faults().Failed();
    result.LeftOpen = printer.IsOpen();
  }
  result.PageMoved = run.State().LineNo - 23;
  result.StatusRow = CheckStatusRow(run.PC(), run.State());
  for (const Snapshot& shot : log.Shots())
    for (const char* message : Messages)
      if (result.Message.empty() && shot.RowText(25).rfind(message, 0) == 0) {
        result.Message = message;
        result.BellFirst = shot.BellsBefore > 0;
      }
  return result;
}

struct FaultCase {
  const char* Name;
  Target On;
  Fault Kind;
};

class PrintFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(PrintFaults, EachCallFailingInTurn) {
  const FaultCase& c = GetParam();
  const JobRun clean = RunJobs(c.On, {});
  ASSERT_EQ(clean.Message, "");
  ASSERT_FALSE(clean.FirstJob.empty());
  ASSERT_EQ(clean.SecondJob, clean.FirstJob);
  // The calls of the first job: it and the second make the same calls.
  const int jobCalls = clean.Calls / 2;
  ASSERT_GT(jobCalls, 3);
  const std::string expected =
      c.On == Target::File ? "Out of disk space" : "   PRINTER NOT READY   ";
  for (int call = 1; call <= jobCalls; ++call) {
    SCOPED_TRACE("call " + std::to_string(call) + " of " + std::to_string(jobCalls) + " fails");
    const JobRun r = RunJobs(c.On, {call, c.Kind});
    ASSERT_TRUE(r.Failed);
    EXPECT_EQ(r.ExitCode, -1);
    // The file cannot be made at all: the dialog says so, without the bell.
    if (c.On == Target::File && call == 1) {
      EXPECT_EQ(r.Message, "File not found");
      EXPECT_FALSE(r.BellFirst);
    } else {
      EXPECT_EQ(r.Message, expected);
      EXPECT_TRUE(r.BellFirst);
    }
    EXPECT_EQ(clean.FirstJob.compare(0, r.FirstJob.size(), r.FirstJob), 0)
        << "what got out is not what was sent:\n"
        << r.FirstJob;
    if (call == jobCalls) {
      EXPECT_EQ(r.FirstJob, clean.FirstJob) << "a close lost bytes";
    }
    EXPECT_FALSE(r.LeftOpen);
    EXPECT_EQ(r.PageMoved, 1);
    EXPECT_EQ(r.SecondJob, clean.FirstJob);
    EXPECT_EQ(r.StatusRow, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PrintFaults,
    testing::Values(FaultCase{"DiskFull", Target::File, Fault::DiskFull},
                    FaultCase{"DiskIoError", Target::File, Fault::IoError},
                    FaultCase{"PrinterIoError", Target::Printer, Fault::IoError},
                    FaultCase{"PrinterCommandQuits", Target::Printer, Fault::CommandQuits},
                    FaultCase{"PrinterGone", Target::Printer, Fault::DeviceGone}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.Name); });

}  // namespace
