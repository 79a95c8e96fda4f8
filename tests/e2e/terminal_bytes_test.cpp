// On real texts that nobody here wrote the viewer sends the terminal no
// more than less does on the same text: for each movement, and for the
// first screen no more than less and the viewer's status row.
#include "e2e/terminal_bytes.h"

#include <gtest/gtest.h>

namespace {

// The status row, which less does not have: its 80 cells, a move and a
// colour change.
constexpr double StatusRowBytes = 80 + 20;

TEST(TerminalBytes, NoMoreThanLessOnRealTexts) {
  const std::vector<SourceText> sources = RealTexts();
  if (sources.empty()) GTEST_SKIP() << "neither the licence nor the manual is on this machine";
  for (const SourceText& source : sources) {
    SCOPED_TRACE(source.Name);
    PackedText packed;
    ASSERT_TRUE(PackPlain(source.Name, source.Title, source.Text, packed));
    Movements viewer, less;
    ASSERT_TRUE(Measure(Pager::Selfdoc, packed, false, viewer));
    ASSERT_TRUE(Measure(Pager::Less, packed, false, less));
    RemovePacked(packed);
    EXPECT_LE(viewer.FirstScreen, less.FirstScreen + StatusRowBytes);
    EXPECT_LE(viewer.Down, less.Down);
    EXPECT_LE(viewer.Up, less.Up);
    EXPECT_LE(viewer.PgDn, less.PgDn);
    EXPECT_LE(viewer.PgUp, less.PgUp);
  }
}

}  // namespace
