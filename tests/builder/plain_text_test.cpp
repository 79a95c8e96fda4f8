// Text files packed as they are.
#include "builder/plain_text.h"

#include <gtest/gtest.h>

#include "builder/builder_testing.h"

namespace {

struct Case {
  const char* Name;
  std::string Source;
  // Plain values rather than PlainOptions: GCC warns falsely on a static
  // array of aggregates that hold strings.
  const char* Title;
  char Flag;
  std::string Text;
};

const Case Cases[] = {
    {"markup is literal", "{b}x{{ {link 1 2}\n", "README", '#', "#README\r{b}x{{ {link 1 2}\r"},
    {"first letter is no flag", "for you\n", "T", 'f', "fT\rfor you\r"},
    {"code page and line ends", "é─┐\r\n░\n", "Licence", 'p', "pLicence\r\x82\xC4\xBF\r\xB0\r"},
    {"last line gets its line end", "end", "T", '#', "#T\rend\r"},
    {"title in code page 437", "x\n", "Über ♥", '#',
     "#\x9A"
     "ber \x03\rx\r"},
    {"form feed kept for the printer", "a\fb\n", "T", '#',
     "#T\ra\x0c"
     "b\r"},
};

class PlainBytes : public testing::TestWithParam<Case> {};

TEST_P(PlainBytes, GivesTheDocument) {
  const Case& c = GetParam();
  const CompiledDocument doc = CompilePlain(c.Source, {c.Title, static_cast<uint8_t>(c.Flag)});
  EXPECT_FALSE(doc.HasErrors()) << testing::PrintToString(MessageLines(doc.Messages));
  EXPECT_EQ(AsString(doc.Text.Bytes), c.Text);
}

INSTANTIATE_TEST_SUITE_P(Files, PlainBytes, testing::ValuesIn(Cases), CaseName<Case>);

TEST(PlainProblems, AreReportedWhereTheyStand) {
  const CompiledDocument doc = CompilePlain("ok\n  ♥ ☃\n", {"T☃", '#'});
  EXPECT_EQ(MessageLines(doc.Messages),
            (std::vector<std::string>{"0:0: error: --title: U+2603 (☃) has no code page 437 byte",
                                      "2:3: error: U+2665 (♥) would be byte 03, a style code",
                                      "2:5: error: U+2603 (☃) has no code page 437 byte"}));
}

// The typographic marks of ordinary text that the code page lacks are
// written with what it has, said once each where they first stand.
TEST(PlainProblems, TypographicMarksAreWrittenWithWhatThePageHas) {
  const CompiledDocument doc = CompilePlain("a—b – “c” 2×3…\nx—y\n", {"T", '#'});
  EXPECT_FALSE(doc.HasErrors());
  EXPECT_EQ(AsString(doc.Text.Bytes), "#T\ra--b - \"c\" 2x3...\rx--y\r");
  const std::vector<std::string> lines = MessageLines(doc.Messages);
  ASSERT_EQ(lines.size(), 6u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[0],
            "1:2: warning: U+2014 (—) has no code page 437 byte; written as -- here and after");
}

}  // namespace
