// Sources and the exact document bytes and settings they give.
#include "builder/markup.h"

#include <gtest/gtest.h>

#include "builder/builder_testing.h"

namespace {

// Compiles short markup sources and compares the whole result: a table of sources checks the
// bytes, margin and colour attributes, and a separate test checks the source place recorded for
// each byte. A row that leaves out the last four fields expects the values a document has when its
// source sets no margin, colours or scheme.
struct Case {
  const char* Name;
  std::string Source;
  std::string Text;
  uint8_t Margin = 0;
  uint8_t Normal = 0x07, Highlight = 0x0E, Status = 0x70;
};

const Case Cases[] = {
    {"plain line", "Hello\n", "Hello\r"},
    {"title for printer or file", "{title f}Guide\nBody\n", "fGuide\rBody\r"},
    {"title for printer", "{title p}T\n", "pT\r"},
    {"title without printing", "{title}T\n", "#T\r"},
    {"title flag spelt out", "{title file}T\n", "fT\r"},
    {"styles", "{u}a{/u} {b}b{/b} {i}c{/i}\n",
     "\x03"
     "a\x04 \x06"
     "b\x05 \x10"
     "c\x11\r"},
    {"link to an anchor further down", "{title f}T\n{link 1 end} go\nx\n{#end}End\n",
     "fT\r1\x0f"
     "3 go\rx\rEnd\r"},
    {"link back to an anchor", "{#top}Top\n{b}{link 2 top}{/b}\n",
     "Top\r\x06"
     "2\x0f"
     "1\x05\r"},
    {"anchor alone names an empty line", "a\n{#here}\n{link 3 here}\n",
     "a\r\r3\x0f"
     "2\r"},
    {"link by line number", "{link 9 2}\nsecond\n",
     "9\x0f"
     "2\rsecond\r"},
    {"margin line is no line", "{margin 4}\nText\n", "Text\r", 4},
    {"colours", "{colours 1F 1e 0x30}\nx\n", "x\r", 0, 0x1F, 0x1E, 0x30},
    {"scheme", "{title f}T\n{scheme 18}\nx\n", "fT\rx\r", 0, 0x6E, 0x6F, 0x40},
    {"settings before the title", "{margin 2}\n{title p}T\nx\n", "pT\rx\r", 2},
    {"box drawing and accents", "╔═╗ é ü ñ ░▒▓█ ↑↓ ½ ■\n",
     "\xC9\xCD\xBB \x82 \x81 \xA4 \xB0\xB1\xB2\xDB \x18\x19 \xAB \xFE\r"},
    {"braces", "{{x}} a}b\n", "{x}} a}b\r"},
    {"raw bytes", "{x0F}{x00}{xff}{x03}\n", std::string("\x0f\x00\xff\x03\r", 5)},
    {"ascii art passes through", " /\\_/\\\n( o.o ) ~1 #f\n", " /\\_/\\\r( o.o ) ~1 #f\r"},
    {"crlf and lone cr line ends", "a\r\nb\rc\n", "a\rb\rc\r"},
    {"tab stays a tab", "a\tb\n", "a\tb\r"},
    {"glyphs of meaningful bytes in the title", "{title}♥☼►\n", "#\x03\x0f\x10\r"},
    {"control characters stand for themselves", "a\fb\x1b\n",
     "a\x0c"
     "b\x1b\r"},
    {"byte order mark dropped", "\xEF\xBB\xBFHi\n", "Hi\r"},
    {"empty source", "", ""},
};

class MarkupBytes : public testing::TestWithParam<Case> {};

TEST_P(MarkupBytes, GivesTheDocument) {
  const Case& c = GetParam();
  const CompiledDocument doc = CompileMarkup(c.Source);
  EXPECT_FALSE(doc.HasErrors()) << testing::PrintToString(MessageLines(doc.Messages));
  EXPECT_EQ(AsString(doc.Text.Bytes), c.Text);
  EXPECT_EQ(doc.LeftMargin, c.Margin);
  EXPECT_EQ(doc.NormalAttr, c.Normal);
  EXPECT_EQ(doc.HighlightAttr, c.Highlight);
  EXPECT_EQ(doc.StatusAttr, c.Status);
}

INSTANTIATE_TEST_SUITE_P(Sources, MarkupBytes, testing::ValuesIn(Cases), CaseName<Case>);

TEST(MarkupOrigins, EveryByteKnowsItsSourcePlace) {
  // Columns count characters and not bytes: "é" takes two bytes in the source, yet the CR after it
  // is at column 12. The three bytes of the link share the column of its opening brace, and the CR
  // that follows is at 13, past the ten characters of the tag.
  const CompiledDocument doc = CompileMarkup("{title f}Hé\n  {link 1 1}\n");
  ASSERT_EQ(doc.Text.Bytes.size(), doc.Text.Origins.size());
  // Flag, "H", "é", CR; blanks; label, marker and target from the link.
  const std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 10}, {1, 11}, {1, 12}, {2, 1},
                                                     {2, 2}, {2, 3},  {2, 3},  {2, 3},  {2, 13}};
  // This stops the test on a mismatch, before the loop could index past the end of Origins.
  ASSERT_EQ(doc.Text.Origins.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(doc.Text.Origins[i].Line, expected[i].first) << "byte " << i;
    EXPECT_EQ(doc.Text.Origins[i].Column, expected[i].second) << "byte " << i;
  }
}

}  // namespace
