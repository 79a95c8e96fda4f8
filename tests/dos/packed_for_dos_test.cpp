// selfdoc-pack --target dos: an author's document in a DOS program, and
// the source read back out of it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dos/com_run.h"
#include "support/pc_keys.h"
#include "support/temp_dir.h"

namespace {

// Returns the raw status of system(), which is 0 when the command succeeds. The arguments go to
// the shell unquoted, so a path with a space in it would fall apart.
int Pack(const std::string& arguments) {
  return std::system((std::string(SELFDOC_PACK) + " " + arguments + " 2>&1").c_str());
}

const std::string Source = "{title f}A packed guide\nHello {b}bold{/b} world\nsecond line\n";

TEST(PackedForDos, ShowsTheAuthorsDocument) {
  TempDir dir;
  WriteFile(dir.Path("guide.sdoc"), Source);
  // Found beside selfdoc-pack, as an installed one is found in share/.
  ASSERT_EQ(Pack("--quiet --target dos " + dir.Path("guide.sdoc") + " -o " + dir.Path("GUIDE.COM")),
            0);
  // The built program lends everything but the image, DataEnd included. That holds for the packed
  // file only while packing leaves the length as it was, hence the size check below.
  ComProgram program = BuiltProgram();
  const std::string image = ReadFile(dir.Path("GUIDE.COM"));
  program.Image.assign(image.begin(), image.end());
  ASSERT_EQ(program.Image.size(), BuiltProgram().Image.size());

  ComRun run(std::move(program));
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.RowTrimmed(1), "A packed guide");
  EXPECT_EQ(run.RowTrimmed(2), "Hello bold world");
  EXPECT_EQ(run.RowTrimmed(3), "second line");
  // "Hello " fills columns 1 to 6, so column 7 is the b of the bold word and column 1 is plain
  // text.
  EXPECT_EQ(run.PC().CellAt(7, 2).Attr, 0x0E);
  EXPECT_EQ(run.PC().CellAt(1, 2).Attr, 0x07);
}

TEST(PackedForDos, ExtractGivesTheSameSourceAsFromTheHostProgram) {
  TempDir dir;
  WriteFile(dir.Path("guide.sdoc"), Source);
  ASSERT_EQ(Pack("--quiet --target dos " + dir.Path("guide.sdoc") + " -o " + dir.Path("G.COM")), 0);
  ASSERT_EQ(Pack("--quiet " + dir.Path("guide.sdoc") + " -o " + dir.Path("g")), 0);
  ASSERT_EQ(Pack("--extract " + dir.Path("G.COM") + " -o " + dir.Path("from_dos.sdoc")), 0);
  ASSERT_EQ(Pack("--extract " + dir.Path("g") + " -o " + dir.Path("from_host.sdoc")), 0);
  const std::string fromDos = ReadFile(dir.Path("from_dos.sdoc"));
  // Two empty files would compare equal, so the title is looked for before the two sources are
  // compared.
  EXPECT_NE(fromDos.find("A packed guide"), std::string::npos);
  EXPECT_EQ(fromDos, ReadFile(dir.Path("from_host.sdoc")));
}

}  // namespace
