// How soon the built viewer shows a print job to a printer command that
// takes 4 KiB and then reads no more, and how soon Esc gives the page back:
// from the key that starts the job to "PRINTING" on the status row, and
// from Esc to "More.." again; medians and the slowest of repeated runs, in
// an 80 x 25 pseudo-terminal.
// Usage: stalled_printer_bench [RUNS]
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "builder/program_file.h"
#include "builder/program_image.h"
#include "e2e/pty_session.h"
#include "support/viewer_run.h"

namespace {

constexpr int WaitMs = 30000;

double NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The viewer with a document of a thousand lines, far more than a pipe
// holds once laid out in pages of one line.
bool PackViewer(const std::string& path) {
  std::vector<uint8_t> image;
  std::string problem;
  size_t offset = 0;
  if (!ReadWholeFile(SELFDOC_PROGRAM, image, problem) || !LocateBlock(image, offset, problem)) {
    fprintf(stderr, "%s\n", problem.c_str());
    return false;
  }
  const DocumentBlock block = MakeBlock("pStalling printer\r" + NumberedLines(1000));
  std::memcpy(image.data() + offset, &block, sizeof block);
  return ReplaceFile(path, image, 0755, problem);
}

bool Shows(const PtySession& terminal, const char* text) {
  return terminal.RowText(PtySession::Rows).find(text) != std::string::npos;
}

// One run: the milliseconds to the job's message and back to the page.
bool Run(const std::string& viewer, double& toJob, double& toPage) {
  PtySession terminal;
  terminal.Start(viewer, {},
                 {"SELFDOC_LPT1=|dd bs=1024 count=4 of=/dev/null 2>/dev/null; sleep 60"});
  if (!terminal.WaitUntil([&] { return Shows(terminal, "More.."); }, WaitMs)) return false;
  for (const char* keys : {"p", "w", "13\r", "n"}) {
    for (const char* k = keys; *k != 0; ++k) terminal.TypeChar(static_cast<uint8_t>(*k));
    if (!terminal.WaitUntilIdle(WaitMs)) return false;
  }
  double start = NowMs();
  terminal.TypeChar('y');
  if (!terminal.WaitUntil([&] { return Shows(terminal, "PRINTING"); }, WaitMs)) return false;
  toJob = NowMs() - start;
  if (!terminal.WaitUntilStalled(WaitMs)) return false;
  start = NowMs();
  terminal.PressKey(VTERM_KEY_ESCAPE);
  if (!terminal.WaitUntil([&] { return Shows(terminal, "More.."); }, WaitMs)) return false;
  toPage = NowMs() - start;
  terminal.PressKey(VTERM_KEY_ESCAPE);
  return terminal.WaitForExit(WaitMs).has_value();
}

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  printf("%-34s median %7.1f ms, slowest %7.1f ms\n", what, ms[ms.size() / 2], ms.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? atoi(argv[1]) : 11;
  char folder[] = "/tmp/sdstallbenchXXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string viewer = std::string(folder) + "/stall";
  if (!PackViewer(viewer)) return 1;
  std::vector<double> toJob, toPage;
  for (int run = 0; run < runs; ++run) {
    double job = 0, page = 0;
    if (!Run(viewer, job, page)) {
      fprintf(stderr, "run %d: the viewer did not answer\n", run + 1);
      return 1;
    }
    toJob.push_back(job);
    toPage.push_back(page);
  }
  unlink(viewer.c_str());
  rmdir(folder);
  printf("stalled printer, %d runs\n", runs);
  Report("key to the job's message", toJob);
  Report("Esc to the page again", toPage);
  return 0;
}
