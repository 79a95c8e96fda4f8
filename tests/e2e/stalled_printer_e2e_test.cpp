// The built viewer printing to a command that takes a few KiB and then stops
// reading: the job's message reaches the terminal at once, and Esc ends the
// job there and then.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

  for (const char* keys : {"p", "w", "13\r", "n"}) {
    for (const char* k = keys; *k != 0; ++k) terminal.TypeChar(static_cast<uint8_t>(*k));
    terminal.Pump(100);
  }
  terminal.TypeChar('y');
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_TRUE(
      terminal.WaitUntil([&] { return Shows(terminal, "PRINTING (press Esc to cancel)"); }, WaitMs))
      << "status row: " << terminal.RowText(25);
  // Long before the job could end (its command never finishes), with room
  // for a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(2000));
  // Still printing: the command stopped reading long before the end.
  terminal.Pump(300);
  ASSERT_TRUE(Shows(terminal, "PRINTING (press Esc to cancel)"));

  terminal.PressKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(terminal.WaitUntil([&] { return Shows(terminal, "More.."); }, 3000))
      << "status row: " << terminal.RowText(25);
  terminal.PressKey(VTERM_KEY_ESCAPE);
  const std::optional<int> ended = terminal.WaitForExit(WaitMs);
  ASSERT_TRUE(ended.has_value()) << "still running after Esc";
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended;
  ::unlink(viewer.c_str());
  ::rmdir(folder);
}

// The command has all the bytes but has not finished: Esc stops it and the
// reader is back on the page.
TEST(StalledPrinter, EscWhileTheCommandFinishesKeepsTheViewer) {
  PtySession terminal;
  terminal.Start(Program, {}, {"SELFDOC_LPT1=|sleep 30"});
  ASSERT_TRUE(terminal.WaitUntil([&] { return Shows(terminal, "More.."); }, WaitMs));
  for (const char* keys : {"p", "p", "w", "\r", "n"}) {
    for (const char* k = keys; *k != 0; ++k) terminal.TypeChar(static_cast<uint8_t>(*k));
    terminal.Pump(100);
  }
  terminal.TypeChar('n');
  ASSERT_TRUE(
      terminal.WaitUntil([&] { return Shows(terminal, "PRINTING (press Esc to cancel)"); }, WaitMs))
      << "status row: " << terminal.RowText(25);
  terminal.PressKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(terminal.WaitUntil([&] { return Shows(terminal, "More.."); }, 3000))
      << "status row: " << terminal.RowText(25);
  terminal.Pump(300);
  EXPECT_FALSE(terminal.WaitForExit(0).has_value()) << "the viewer ended with the job";
  terminal.PressKey(VTERM_KEY_ESCAPE);
  const std::optional<int> ended = terminal.WaitForExit(WaitMs);
  ASSERT_TRUE(ended.has_value()) << "still running after Esc";
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended;
}

}  // namespace
