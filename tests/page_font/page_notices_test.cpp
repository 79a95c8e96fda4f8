// A page is handed around on its own, so it carries the notices that the
// viewer's and the font's licences ask every copy to carry.
#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

TEST(PageNotices, ThePackedPageCarriesTheViewersAndTheFontsLicences) {
  const std::string page = ReadFile(SELFDOC_PACKED_PAGE);
  ASSERT_FALSE(page.empty()) << SELFDOC_PACKED_PAGE;
  for (const char* notice : {SELFDOC_LICENSE, SELFDOC_PAGE_FONT_NOTICE}) {
    const std::string text = ReadFile(notice);
    ASSERT_FALSE(text.empty()) << notice;
    EXPECT_NE(page.find(text), std::string::npos) << "the page lacks " << notice;
  }
}

}  // namespace
