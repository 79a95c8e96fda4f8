// Device names typed as the print file's name under DOS: the devices the
// viewer does not take are refused before DOS hears of them, so that DOS
// never writes the document onto the screen or a port; the ones it takes
// reach DOS by their own bare names, whatever was typed around them.
#include <gtest/gtest.h>

#include "dos/com_run.h"
#include "host/host_printer.h"
#include "support/pc_keys.h"
#include "support/screen_log.h"
#include "support/temp_dir.h"
#include "support/viewer_run.h"

namespace {

// The names the program asked DOS to open or create.
std::vector<std::string> NamesAsked(ComRun& run) {
  std::vector<std::string> names;
  for (const DosCallMade& call : run.CPU().DosCalls())
    if (!call.Name.empty()) names.push_back(call.Name);
  return names;
}

TEST(DosDeviceNames, OnlyFittedDevicesAndFilesReachDos) {
  const std::vector<std::string> none;
  const struct {
    const char* Name;
    std::vector<std::string> Asked;  // what DOS is asked to open or create
    bool NotFound = Asked.empty();
  } cases[] = {
      {"CON", none},
      {"con:", none},
      {"AUX", none},
      {"COM1", none},
      {"com4", none},
      {"LPT2", none},
      {"LPT3:", none},
      {"con.txt", none},
      {"aux.txt", none},
      {"COM1.TXT", none},
      {"sub\\con.txt", none},
      {"A*B.TXT", none},
      {"BAD?.TXT", none},
      // A device is never a file that is there already: only its creation.
      {"NUL", {"NUL"}},
      {"nul.txt", {"NUL"}},
      {"OUT.TXT", {"OUT.TXT", "OUT.TXT"}},
      // Folders are no files: not there to be overwritten, nor to be made.
      {".", {".", "."}, true},
      {"..", {"..", ".."}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const ScopedDirectory inside(dir.Root());
    ComRun run(MakeBlock("fTitle\rtext\r"));
    ScreenLog log(run.PC());
    run.Keys().Press('p').Press('f').Press('s').Press('n').Type(c.Name).Press(KeyEnter);
    EXPECT_EQ(run.Start(), -1);

    EXPECT_EQ(NamesAsked(run), c.Asked);
    EXPECT_EQ(log.FirstShowing(1, 25, "File not found") != nullptr, c.NotFound);
    EXPECT_EQ(log.FirstShowing(1, 25, "File already exists"), nullptr);
    EXPECT_EQ(run.Calls().Bells(), 0);
    // The page is still the viewer's: the title row stands as drawn.
    EXPECT_EQ(run.RowTrimmed(1), "Title");
  }
}

// However the printer is named, it is the printer: its status is asked
// first, and DOS gets the one name LPT1.
TEST(DosDeviceNames, ThePrinterNamedAsAFileIsCheckedAndOpenedAsLpt1) {
  for (const bool ready : {false, true})
    for (const char* name : {"LPT1", "LPT1:", "PRN", "prn.txt"}) {
      SCOPED_TRACE(std::string(name) + (ready ? " ready" : " not ready"));
      TempDir dir;
      const ScopedDirectory inside(dir.Root());
      ComRun run(MakeBlock("fTitle\rtext\r"));
      HostPrinter printer(ready ? dir.Path("lpt1.out") : "");
      printer.InstallOn(run.PC());
      ScreenLog log(run.PC());
      run.Keys().Press('p').Press('f').Press('s').Press('n').Type(name).Press(KeyEnter);
      EXPECT_EQ(run.Start(), -1);

      EXPECT_EQ(NamesAsked(run),
                ready ? std::vector<std::string>{"LPT1"} : std::vector<std::string>{});
      EXPECT_EQ(log.FirstShowing(1, 25, "   PRINTER NOT READY   ") != nullptr, !ready);
      EXPECT_EQ(run.Calls().Bells(), ready ? 0 : 1);
      EXPECT_EQ(log.FirstShowing(1, 25, "File not found"), nullptr);
      if (ready) {
        EXPECT_EQ(ReadFile(dir.Path("lpt1.out")), "text\r\n");
      }
    }
}

}  // namespace
