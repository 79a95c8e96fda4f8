// The DOS program in a real DOS: DOSBox on a virtual display, typed at like
// a reader would. What it writes must be what the host build writes for the
// same keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "dos/com_machine.h"
#include "support/byte_match.h"
#include "support/pc_keys.h"
#include "support/temp_dir.h"
#include "support/viewer_run.h"

namespace {

// Pages twice, prints the whole document with its style bytes to OUT.TXT.
struct Step {
  uint16_t Key;
  const char* XdotoolName;
};
constexpr Step Steps[] = {
    {KeyPgDn, "Next"}, {KeyPgDn, "Next"}, {'p', "p"}, {'f', "f"},           {'w', "w"},
    {'y', "y"},        {'O', "O"},        {'U', "U"}, {'T', "T"},           {'.', "period"},
    {'T', "T"},        {'X', "X"},        {'T', "T"}, {KeyEnter, "Return"},
};

TEST(DosBox, PagesPrintsToAFileAndQuits) {
  const DocumentBlock block = DocumentOf(SELFDOC_COM_PROGRAM);

  TempDir host;
  ViewerRun run(block);
  for (const Step& step : Steps) run.Keys().Press(step.Key);
  run.Keys().Press(KeyEsc);
  {
    const std::string here = std::filesystem::current_path();
    std::filesystem::current_path(host.Root());
    EXPECT_EQ(run.Start(), 0);
    std::filesystem::current_path(here);
  }
  const std::string expected = ReadFile(host.Path("OUT.TXT"));
  ASSERT_FALSE(expected.empty());

  TempDir dos;
  std::string command = std::string(SELFDOC_DOSBOX_SESSION) + " " + SELFDOC_COM_PROGRAM + " " +
                        dos.Root() + " " + SELFDOC_DOSBOX_SCREENSHOT + " OUT.TXT";
  for (const Step& step : Steps) command += std::string(" ") + step.XdotoolName;
  ASSERT_EQ(std::system(("timeout 180 " + command).c_str()), 0) << command;
  EXPECT_TRUE(SameBytes(expected, ReadFile(dos.Path("c/OUT.TXT"))));
}

}  // namespace
