#include "e2e/expected_screen.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "builder/pack_command.h"
#include "builder/program_file.h"
#include "builder/program_image.h"
#include "e2e/terminal_look.h"

DocumentBlock DocumentOf(const std::string& program) {
  std::vector<uint8_t> image;
  std::string problem;
  size_t offset = 0;
  DocumentBlock block{};
  if (!ReadWholeFile(program, image, problem) || !LocateBlock(image, offset, problem)) {
    ADD_FAILURE() << program << ": " << problem;
    return block;
  }
  // Copied out rather than cast in place, as the offset need not suit the block's alignment.
  std::memcpy(&block, image.data() + offset, sizeof block);
  return block;
}

PackedProgram::PackedProgram(const std::string& source) {
  // mkdtemp writes the real name over the X's, so this has to be a writable array.
  char folder[] = "/tmp/selfdoc-e2e-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    ADD_FAILURE() << "no scratch folder";
    return;
  }
  folder_ = folder;
  path_ = folder_ + "/doc";
  const std::string sourcePath = folder_ + "/doc.sdoc";
  FILE* file = fopen(sourcePath.c_str(), "w");
  if (file == nullptr) {
    ADD_FAILURE() << sourcePath;
    return;
  }
  fputs(source.c_str(), file);
  fclose(file);
  std::ostringstream out, err;
  EXPECT_EQ(RunPackCommand({"-q", "--stub", SELFDOC_PROGRAM, sourcePath, "-o", path_}, PackPlaces{},
                           out, err),
            0)
      << err.str();
}

PackedProgram::~PackedProgram() {
  // folder_ is set only once mkdtemp has succeeded, so an empty one leaves nothing to remove. The
  // files go before the folder because rmdir takes only an empty one.
  if (folder_.empty()) return;
  unlink(path_.c_str());
  unlink((folder_ + "/doc.sdoc").c_str());
  rmdir(folder_.c_str());
}

std::string Differences(const PtySession& terminal, const Machine& pc, ColourDepth depth) {
  std::ostringstream report;
  int count = 0;
  for (int row = 1; row <= Machine::Rows; ++row) {
    for (int column = 1; column <= Machine::Columns; ++column) {
      const Cell cell = pc.CellAt(column, row);
      const Look expected = ExpectedLook(cell.Char, cell.Attr, pc.Kind() == DisplayKind::Monochrome,
                                         pc.BlinkEnabled(), depth);
      const Look shown = ShownLook(terminal.CellAt(column, row));
      // The count goes up only for a cell that differs, since a match ends the test early. Five
      // cells are spelled out: with 7 differing, the report has five lines and then "7 cells
      // differ".
      if (expected == shown || ++count > 5) continue;
      report << "row " << row << " column " << column << ": expected " << Describe(expected)
             << ", shown " << Describe(shown) << "\n";
    }
  }
  if (count > 5) report << count << " cells differ\n";
  const VTermPos cursor = terminal.CursorPos();
  // A cursor hidden on both sides agrees wherever it stands; its position counts only while the PC
  // shows it.
  if (pc.CursorVisible() != terminal.CursorVisible() ||
      (pc.CursorVisible() && (cursor.col != pc.CursorColumn() || cursor.row != pc.CursorRow())))
    report << "cursor: expected " << (pc.CursorVisible() ? "visible" : "hidden") << " at column "
           << pc.CursorColumn() << " row " << pc.CursorRow() << ", shown "
           << (terminal.CursorVisible() ? "visible" : "hidden") << " at column " << cursor.col
           << " row " << cursor.row << "\n";
  return report.str();
}

ExpectedScreen::ExpectedScreen(const std::string& program, const std::vector<uint16_t>& keys,
                               DisplayKind kind, std::vector<std::string> params)
    : Run(DocumentOf(program), kind) {
  for (uint16_t key : keys) Run.Keys().Press(key);
  EXPECT_EQ(Run.Start(std::move(params)), -1) << "the program ended instead of waiting";
}

bool WaitForScreen(PtySession& terminal, ExpectedScreen& expected, ColourDepth depth) {
  return terminal.WaitUntil([&] { return Differences(terminal, expected.PC(), depth).empty(); },
                            WaitMs);
}
