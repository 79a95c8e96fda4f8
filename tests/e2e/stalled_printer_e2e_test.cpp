// The built viewer printing to a command that takes a few KiB and then stops
// reading: the job's message reaches the terminal at once, and Esc ends the
// job there and then. And to a named pipe whose reader leaves: the job
// fails, the viewer stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "builder/program_file.h"
#include "builder/program_image.h"
#include "e2e/pty_session.h"
#include "support/viewer_run.h"

namespace {

const std::string Program = SELFDOC_PROGRAM;
constexpr int WaitMs = 10000;

// The viewer with Text as its document, written to Path.
void PackViewer(const std::string& text, const std::string& path) {
  std::vector<uint8_t> image;
  std::string problem;
  size_t offset = 0;
  ASSERT_TRUE(ReadWholeFile(Program, image, problem)) << problem;
  ASSERT_TRUE(LocateBlock(image, offset, problem)) << problem;
  const DocumentBlock block = MakeBlock(text);
  std::memcpy(image.data() + offset, &block, sizeof block);
  ASSERT_TRUE(ReplaceFile(path, image, 0755, problem)) << problem;
}

bool Shows(const PtySession& terminal, const std::string& text) {
  return terminal.RowText(25).find(text) != std::string::npos;
}

// Types Keys, each answered before the next: the dialog waits for a key.
void Answer(PtySession& terminal, const char* keys) {
  for (const char* k = keys; *k != 0; ++k) terminal.TypeChar(static_cast<uint8_t>(*k));
  ASSERT_TRUE(terminal.WaitUntilIdle(WaitMs)) << "after " << keys;
}

// Esc on the page ends the viewer as it should.
void QuitsAtEsc(PtySession& terminal) {
  terminal.PressKey(VTERM_KEY_ESCAPE);
  const std::optional<int> ended = terminal.WaitForExit(WaitMs);
  ASSERT_TRUE(ended.has_value()) << "still running after Esc";
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended;
}

TEST(StalledPrinter, ShowsTheJobAtOnceAndEscEndsIt) {
  char folder[] = "/tmp/sdstallXXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string viewer = std::string(folder) + "/stall";
  // A page of 13 lines holds one document line: about 100 bytes a line,
  // far more than a pipe holds.
  PackViewer("pStalling printer\r" + NumberedLines(1000), viewer);
  PtySession terminal;
  terminal.Start(viewer, {},
                 {"SELFDOC_LPT1=|dd bs=1024 count=4 of=/dev/null 2>/dev/null; sleep 60"});
  ASSERT_TRUE(terminal.WaitUntil([&] { return Shows(terminal, "More.."); }, WaitMs));

  for (const char* keys : {"p", "w", "13\r", "n"}) ASSERT_NO_FATAL_FAILURE(Answer(terminal, keys));
  terminal.TypeChar('y');
  // Shown while the job stands, which it does for good (its command never
  // finishes); how soon is the benchmark's.
  ASSERT_TRUE(
      terminal.WaitUntil([&] { return Shows(terminal, "PRINTING (press Esc to cancel)"); }, WaitMs))
      << "status row: " << terminal.RowText(25);
  // Still printing once the command's pipe is full: it stopped reading
  // long before the end.
  ASSERT_TRUE(terminal.WaitUntilStalled(WaitMs)) << "status row: " << terminal.RowText(25);
  ASSERT_TRUE(Shows(terminal, "PRINTING (press Esc to cancel)"));

  terminal.PressKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(terminal.WaitUntil([&] { return Shows(terminal, "More.."); }, WaitMs))
      << "status row: " << terminal.RowText(25);
  QuitsAtEsc(terminal);
  ::unlink(viewer.c_str());
  ::rmdir(folder);
}

// The command has all the bytes but has not finished: Esc stops it and the
// reader is back on the page.
TEST(StalledPrinter, EscWhileTheCommandFinishesKeepsTheViewer) {
  PtySession terminal;
  terminal.Start(Program, {}, {"SELFDOC_LPT1=|sleep 30"});
  ASSERT_TRUE(terminal.WaitUntil([&] { return Shows(terminal, "More.."); }, WaitMs));
  for (const char* keys : {"p", "p", "w", "\r", "n"})
    ASSERT_NO_FATAL_FAILURE(Answer(terminal, keys));
  terminal.TypeChar('n');
  ASSERT_TRUE(
      terminal.WaitUntil([&] { return Shows(terminal, "PRINTING (press Esc to cancel)"); }, WaitMs))
      << "status row: " << terminal.RowText(25);
  terminal.PressKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(terminal.WaitUntil([&] { return Shows(terminal, "More.."); }, WaitMs))
      << "status row: " << terminal.RowText(25);
  // Back at its key wait (what it printed is not counted): it stays.
  EXPECT_TRUE(terminal.WaitUntilReading(WaitMs, PtySession::KeyWaitMs))
      << "the viewer ended with the job";
  EXPECT_FALSE(terminal.WaitForExit(0).has_value()) << "the viewer ended with the job";
  QuitsAtEsc(terminal);
}

// The reader is there for the readiness check and gone before the first
// write: the write fails (no signal ends the viewer), and the job ends as a
// printer that is not ready does.
TEST(StalledPrinter, ANamedPipeWhoseReaderLeavesDuringTheDialog) {
  char folder[] = "/tmp/sdpipeXXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string fifo = std::string(folder) + "/lpt1";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Not inherited: the viewer holding a reader of its own would never see
  // this one leave.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  PtySession terminal;
  terminal.Start(Program, {}, {"SELFDOC_LPT1=" + fifo});
  ASSERT_TRUE(terminal.WaitUntil([&] { return Shows(terminal, "More.."); }, WaitMs));
  for (const char* keys : {"p", "p", "w"}) ASSERT_NO_FATAL_FAILURE(Answer(terminal, keys));
  // Asked for the page length: the printer was found ready.
  ASSERT_TRUE(terminal.WaitUntil([&] { return Shows(terminal, "page length"); }, WaitMs))
      << "status row: " << terminal.RowText(25);
  ::close(reader);
  const int bells = terminal.Bells();
  for (const char* keys : {"\r", "n"}) ASSERT_NO_FATAL_FAILURE(Answer(terminal, keys));
  terminal.TypeChar('n');
  ASSERT_TRUE(terminal.WaitUntil([&] { return Shows(terminal, "PRINTER NOT READY"); }, WaitMs))
      << "status row: " << terminal.RowText(25);
  EXPECT_EQ(terminal.Bells(), bells + 1);
  ASSERT_TRUE(terminal.WaitUntil([&] { return Shows(terminal, "More.."); }, WaitMs))
      << "status row: " << terminal.RowText(25);
  QuitsAtEsc(terminal);
  // Why, said once the terminal is the shell's again: the last thing written.
  const std::string reason =
      "selfdoc: printer: " + fifo + ": its reader stopped reading the job\r\n";
  const std::string& output = terminal.Output();
  EXPECT_TRUE(output.size() >= reason.size() &&
              output.compare(output.size() - reason.size(), reason.size(), reason) == 0)
      << output.substr(output.size() > 200 ? output.size() - 200 : 0);
  ::unlink(fifo.c_str());
  ::rmdir(folder);
}

}  // namespace
