// A file the viewer saved, read back as UTF-8: the screen's glyphs, byte by
// byte, where iconv's code page would give control characters.
#include "builder/saved_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SavedCase {
  const char* Name;
  std::string Saved;
  std::string Text;
};

class SavedText : public testing::TestWithParam<SavedCase> {};

TEST_P(SavedText, GivesTheScreensGlyphs) {
  const std::string& saved = GetParam().Saved;
  EXPECT_EQ(Utf8OfSavedFile(std::vector<uint8_t>(saved.begin(), saved.end())), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, SavedText,
    testing::Values(
        SavedCase{"ArrowsStayArrows", "\x18 up, \x19 down, \x1a\x1b\r\n",
                  "\xE2\x86\x91 up, \xE2\x86\x93 down, \xE2\x86\x92\xE2\x86\x90\n"},
        SavedCase{"LineEndsBecomeLf", "one\r\ntwo\r\n\r\nlast", "one\ntwo\n\nlast"},
        // Not what the viewer writes, but a line end wherever it came from.
        SavedCase{"LoneCrAndLfEndLinesToo", "a\rb\nc\r", "a\nb\nc\n"},
        SavedCase{"StyleBytesLeftOut",
                  "\x06"
                  "bold\x05 \x03under\x04 \x10italic\x11\r\n",
                  "bold under italic\n"},
        SavedCase{"BoxDrawingAndAccents", "\xC9\xCD\xBB \x82\x81 \xE1",
                  "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xC3\xA9\xC3\xBC \xC3\x9F"},
        SavedCase{"LowBytesAreGlyphs", std::string("\x01\x07\x0c\x0e\x0f\x7f", 6),
                  "\xE2\x98\xBA\xE2\x80\xA2\xE2\x99\x80\xE2\x99\xAB\xE2\x98\xBC\xE2\x8C\x82"},
        SavedCase{"NulIsABlankAndFfANoBreakSpace", std::string("\x00|\xFF", 3), " |\xC2\xA0"}),
    [](const testing::TestParamInfo<SavedCase>& info) { return std::string(info.param.Name); });

}  // namespace
