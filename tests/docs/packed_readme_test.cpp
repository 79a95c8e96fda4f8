// The build packs the README for every target: each carries the README as
// it stands now, and the Linux one opens on its title.
#include <gtest/gtest.h>

#include "builder/builder_testing.h"
#include "docs/doc_examples.h"
#include "e2e/pty_session.h"

namespace {

std::string Extract(const std::string& program) {
  return CommandOutput(std::string(SELFDOC_BUILD_DIR) + "/selfdoc-pack --extract " + program);
}

TEST(PackedReadme, CarriesTheReadmeOnEveryTarget) {
  ScratchFolder folder;
  // A fresh pack of the same README is the yardstick, so a target still carrying an older README
  // shows up as a difference.
  const std::string fresh = folder.File("readme");
  const std::string pack = std::string(SELFDOC_BUILD_DIR) + "/selfdoc-pack -q --allow file " +
                           SELFDOC_SOURCE_DIR + "/README.md -o " + fresh + " 2>/dev/null";
  ASSERT_EQ(std::system(pack.c_str()), 0) << pack;
  const std::string source = Extract(fresh);
  // Guards the loop below: if extraction printed nothing for the fresh pack and the targets alike,
  // the comparisons would still pass.
  ASSERT_NE(source.find("{title f}  selfdoc\n"), std::string::npos) << source;
  for (const char* packed : {"readme", "README.COM", "readme.html"}) {
    SCOPED_TRACE(packed);
    EXPECT_EQ(Extract(std::string(SELFDOC_BUILD_DIR) + "/" + packed), source);
  }
}

TEST(PackedReadme, OpensOnItsTitle) {
  PtySession terminal;
  terminal.Start(std::string(SELFDOC_BUILD_DIR) + "/readme", {});
  ASSERT_TRUE(terminal.WaitUntilIdle(60000));
  // rfind with a start of 0 can match only at the start of the row, so the title must open it, its
  // two spaces included.
  EXPECT_EQ(terminal.RowText(1).rfind("  selfdoc", 0), 0u) << terminal.RowText(1);
  EXPECT_NE(terminal.RowText(PtySession::Rows).find("<P>rint"), std::string::npos);
  terminal.PressKey(VTERM_KEY_ESCAPE);
  EXPECT_EQ(terminal.WaitForExit(60000), 0);
}

}  // namespace
