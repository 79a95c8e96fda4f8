// The DOS program in a real DOS: DOSBox on a virtual display, typed at like
// a reader would. What it writes must be what the host build writes for the
// same keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "console/pc_palette.h"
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

// The host's screen after the first Count steps, as the session waits for
// it in DOSBox's captures: a row a line, each cell the colours it shows as
// FOREGROUND/BACKGROUND in hex, or -/BACKGROUND where its character draws
// nothing; then "cursor COLUMN ROW" (0 0 when it is hidden), a cell that
// blinks.
std::string HostScreenAfter(const DocumentBlock& block, size_t count) {
  TempDir folder;
  ScopedDirectory inside(folder.Root());
  ViewerRun run(block);
  for (size_t i = 0; i < count; ++i) run.Keys().Press(Steps[i].Key);
  EXPECT_EQ(run.Start(), -1) << "the viewer ended after " << count << " steps";
  std::string screen;
  char colours[32];
  for (int row = 1; row <= Machine::Rows; ++row) {
    for (int column = 1; column <= Machine::Columns; ++column) {
      const Cell cell = run.At(column, row);
      // Blinking is off: bit 7 brightens the background.
      const uint32_t foreground = PcPalette[cell.Attr & 0x0F],
                     background = PcPalette[cell.Attr >> 4];
      const bool blank =
          cell.Char == ' ' || cell.Char == 0 || cell.Char == 0xFF || foreground == background;
      if (cell.Char == 0xDB)
        std::snprintf(colours, sizeof colours, "-/%06X", foreground);
      else if (blank)
        std::snprintf(colours, sizeof colours, "-/%06X", background);
      else
        std::snprintf(colours, sizeof colours, "%06X/%06X", foreground, background);
      screen += colours;
      screen += column < Machine::Columns ? ' ' : '\n';
    }
  }
  const bool shown = run.PC().CursorVisible();
  screen += "cursor " + std::to_string(shown ? run.PC().CursorColumn() : 0) + " " +
            std::to_string(shown ? run.PC().CursorRow() : 0) + "\n";
  return screen;
}

TEST(DosBox, PagesPrintsToAFileAndQuits) {
  const DocumentBlock block = DocumentOf(SELFDOC_COM_PROGRAM);

  TempDir host;
  ViewerRun run(block);
  for (const Step& step : Steps) run.Keys().Press(step.Key);
  run.Keys().Press(KeyEsc);
  {
    ScopedDirectory inside(host.Root());
    EXPECT_EQ(run.Start(), 0);
  }
  const std::string expected = ReadFile(host.Path("OUT.TXT"));
  ASSERT_FALSE(expected.empty());

  TempDir dos;
  std::filesystem::create_directory(dos.Path("screens"));
  for (size_t count = 0; count <= std::size(Steps); ++count)
    WriteFile(dos.Path("screens/" + std::to_string(count)), HostScreenAfter(block, count));
  std::string command = std::string(SELFDOC_DOSBOX_SESSION) + " " + SELFDOC_COM_PROGRAM + " " +
                        dos.Root() + " " + SELFDOC_DOSBOX_SCREENSHOT + " OUT.TXT";
  for (const Step& step : Steps) command += std::string(" ") + step.XdotoolName;
  ASSERT_EQ(std::system(("timeout 400 " + command).c_str()), 0) << command;
  EXPECT_TRUE(SameBytes(expected, ReadFile(dos.Path("c/OUT.TXT"))));
}

}  // namespace
