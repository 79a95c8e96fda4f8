// Device names typed as the print file's name under DOS: the devices the
// viewer does not take are refused before DOS hears of them, so that DOS
// never writes the document onto the screen or a port.
#include <gtest/gtest.h>

#include <algorithm>

#include "dos/com_run.h"
#include "support/pc_keys.h"
#include "support/screen_log.h"
#include "support/temp_dir.h"
#include "support/viewer_run.h"

namespace {

bool AskedFor(ComRun& run, const std::string& name) {
  const std::vector<DosCallMade>& calls = run.CPU().DosCalls();
  return std::any_of(calls.begin(), calls.end(),
                     [&](const DosCallMade& call) { return call.Name == name; });
}

TEST(DosDeviceNames, DevicesNotFittedAreNoFileAndReachNoDosCall) {
  const struct {
    const char* Name;
    bool Fitted;
  } cases[] = {
      {"CON", false},  {"con:", false},  {"AUX", false}, {"COM1", false},   {"com4", false},
      {"LPT2", false}, {"LPT3:", false}, {"NUL", true},  {"con.txt", true}, {"OUT.TXT", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const ScopedDirectory inside(dir.Root());
    ComRun run(MakeBlock("fTitle\rtext\r"));
    ScreenLog log(run.PC());
    run.Keys().Press('p').Press('f').Press('s').Press('n').Type(c.Name).Press(KeyEnter);
    EXPECT_EQ(run.Start(), -1);

    EXPECT_EQ(AskedFor(run, c.Name), c.Fitted);
    EXPECT_EQ(log.FirstShowing(1, 25, "File not found") != nullptr, !c.Fitted);
    // NUL is there to be overwritten, as on DOS; no refused name is asked about.
    if (!c.Fitted) {
      EXPECT_EQ(log.FirstShowing(1, 25, "File already exists"), nullptr);
    }
    EXPECT_EQ(run.Calls().Bells(), 0);
    // The page is still the viewer's: the title row stands as drawn.
    EXPECT_EQ(run.RowTrimmed(1), "Title");
  }
}

}  // namespace
