// The DOS program in a real DOS: DOSBox on a virtual display, typed at like
// a reader would. What it writes must be what the host build writes for the
// same keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "book/book_layer.h"
#include "console/pc_palette.h"
#include "dos/com_machine.h"
#include "support/byte_match.h"
#include "support/pc_keys.h"
#include "support/temp_dir.h"
#include "support/viewer_run.h"

namespace {

struct Step {
  uint16_t Key;
  const char* XdotoolName;
};
// Prints the whole document with its style bytes to OUT.TXT.
const std::vector<Step> SaveWhole = {
    {'p', "p"}, {'f', "f"},      {'w', "w"}, {'y', "y"}, {'O', "O"}, {'U', "U"},
    {'T', "T"}, {'.', "period"}, {'T', "T"}, {'X', "X"}, {'T', "T"}, {KeyEnter, "Return"},
};

std::vector<Step> Then(std::vector<Step> first, const std::vector<Step>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// A book's parts as the DOS program reads them from its own file; the host
// build reads the same bytes.
std::string BookFile;
bool ReadBookFile(uint32_t offset, uint8_t* to, uint16_t length) {
  if (offset > BookFile.size() || length > BookFile.size() - offset) return false;
  std::memcpy(to, BookFile.data() + offset, length);
  return true;
}

// The host build's run of Program (its block, and its book if it is one).
struct HostRun {
  explicit HostRun(const std::string& program) : run(FirstBlock(program)) {
    if (book) {
      EXPECT_TRUE(OpenBook(ReadBookFile, static_cast<uint32_t>(BookFile.size())));
    }
  }
  ~HostRun() {
    if (book) CloseBook();
  }
  DocumentBlock FirstBlock(const std::string& program) {
    const ComProgram file = ProgramFile(program);
    book = file.Exe.has_value();
    BookFile = book ? ReadFile(program) : std::string();
    DocumentBlock block{};
    std::memcpy(&block, file.Image.data() + BuiltProgram().BlockAddress - ComMachine::LoadOffset,
                sizeof block);
    return block;
  }
  bool book = false;
  ViewerRun run;
};

// The host's screen after the first Count steps, as the session waits for
// it in DOSBox's captures: a row a line, each cell the colours it shows as
// FOREGROUND/BACKGROUND in hex, or -/BACKGROUND where its character draws
// nothing; then "cursor COLUMN ROW" (0 0 when it is hidden), a cell that
// blinks.
std::string HostScreenAfter(const std::string& program, const std::vector<Step>& steps,
                            size_t count) {
  TempDir folder;
  ScopedDirectory inside(folder.Root());
  HostRun host(program);
  ViewerRun& run = host.run;
  for (size_t i = 0; i < count; ++i) run.Keys().Press(steps[i].Key);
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

// The keys typed in DOSBox at Program, each once its screen shows the host
// build's; the file they save must be the host build's too.
void ExpectSameSession(const std::string& program, const std::vector<Step>& steps,
                       const std::string& screenshot = SELFDOC_DOSBOX_SCREENSHOT) {
  TempDir host;
  {
    HostRun run(program);
    for (const Step& step : steps) run.run.Keys().Press(step.Key);
    run.run.Keys().Press(KeyEsc);
    ScopedDirectory inside(host.Root());
    EXPECT_EQ(run.run.Start(), 0);
  }
  const std::string expected = ReadFile(host.Path("OUT.TXT"));
  ASSERT_FALSE(expected.empty());

  TempDir dos;
  std::filesystem::create_directory(dos.Path("screens"));
  for (size_t count = 0; count <= steps.size(); ++count)
    WriteFile(dos.Path("screens/" + std::to_string(count)), HostScreenAfter(program, steps, count));
  std::string command = std::string(SELFDOC_DOSBOX_SESSION) + " " + program + " " + dos.Root() +
                        " " + screenshot + " OUT.TXT";
  for (const Step& step : steps) command += std::string(" ") + step.XdotoolName;
  ASSERT_EQ(std::system(("timeout 400 " + command).c_str()), 0) << command;
  EXPECT_TRUE(SameBytes(expected, ReadFile(dos.Path("c/OUT.TXT"))));
}

TEST(DosBox, PagesPrintsToAFileAndQuits) {
  ExpectSameSession(SELFDOC_COM_PROGRAM, Then({{KeyPgDn, "Next"}, {KeyPgDn, "Next"}}, SaveWhole));
}

// A book's .EXE reads its parts from its own file: the part keys (which
// only the 101-key keyboard's BIOS calls give) and a save of the whole book.
TEST(DosBox, ABookMovesThroughItsPartsAndSavesThemAll) {
  TempDir folder;
  const std::string exe = folder.Path("GPL3.EXE");
  ASSERT_EQ(std::system(
                (std::string(SELFDOC_PACK) +
                 " -q --plain --allow file --target dos /usr/share/common-licenses/GPL-3 -o " + exe)
                    .c_str()),
            0);
  ExpectSameSession(exe,
                    Then({{KeyAltPgDn, "alt+Next"},
                          {KeyAltPgDn, "alt+Next"},
                          {KeyAltPgUp, "alt+Prior"},
                          {KeyPgDn, "Next"}},
                         SaveWhole),
                    folder.Path("first_page.png"));
}

}  // namespace
