// Bad sources and what the author is told, with line and column.
#include <gtest/gtest.h>

#include "builder/builder_testing.h"
#include "builder/markup.h"
#include "builder/plain_text.h"

namespace {

// One source and the messages it must give. The Name also becomes the test's name through
// CaseName, which turns blanks and signs into underscores, so two names must differ in their
// letters or digits: "label zero" becomes label_zero.
struct Case {
  const char* Name;
  // The source is a std::string so that long lines can be built by count, as in std::string(71,
  // 'x'), and joined with what Lines returns.
  std::string Source;
  // Each message must begin with its entry; there must be no others.
  std::vector<std::string> Messages;
};

// The line end is added here, so a line of 49 characters takes 50 bytes and 200 of them fill the
// 10000 of a block exactly.
std::string Lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

// Places are counted in the source, widths on the screen. Ten tabs of eight columns fill 80, so
// the x after them is column 81 on the screen but 11 in the source. Over the capacity, the place
// is that of the first byte that does not fit: a first line of 12 stored bytes and 199 lines of 50
// make 9962, 38 more fill the block, and so 201:39 is named. The literal "a\xff" is split before
// b, which would otherwise be read as another hex digit.
const Case Cases[] = {
    {"unknown anchor", "{link 1 nowhere}\n", {"1:1: error: no anchor \"nowhere\""}},
    {"duplicated anchor",
     "{#a}x\n  {#a}y\n",
     {"2:3: error: the anchor \"a\" is already defined at line 1"}},
    {"anchor that is a number", "{#12}x\n", {"1:1: error: \"12\" is not an anchor name"}},
    {"target past the last line",
     "x {link 1 5}\ny\n",
     {"1:3: error: the link goes to line 5, but the document has lines 1 to 2"}},
    {"target zero", "{link 1 0}\n", {"1:1: error: the link goes to line 0"}},
    {"target of an anchor after the last line",
     "{link 1 end}\n{#end}",
     {"1:1: error: the link goes to line 2, but the document has lines 1 to 1"}},
    {"label zero", "{link 0 1}\n", {"1:1: error: the label of a link is one digit from 1 to 9"}},
    {"label not a digit", "{link a 1}\n", {"1:1: error: the label of a link is one digit"}},
    {"label of two digits", "{link 12 1}\n", {"1:1: error: the label of a link is one digit"}},
    {"link without a target", "{link 1}\n", {"1:1: error: write a link as {link DIGIT TARGET}"}},
    {"digit right after a link",
     "{link 1 1}0 items\n",
     {"1:11: error: a digit right after a link would join"}},
    {"title with no line after it",
     "{title f}Alone",
     {"1:1: error: the title line has no line end"}},
    {"title not first", "x\n{title f}T\n", {"2:1: error: {title} must open the document"}},
    {"unknown title flag", "{title q}T\n", {"1:1: error: unknown title flag \"q\""}},
    {"body beginning with a flag letter",
     "for you\n",
     {"1:1: error: the document would begin with \"f\""}},
    {"emphasis in the title", "{title}A{b}B\n", {"1:9: error: the title line shows no emphasis"}},
    {"anchor in the title", "{title}A{#a}\n", {"1:9: error: an anchor names a body line"}},
    {"link in the title", "{title}A{link 1 1}\nx\n", {"1:9: error: a link cannot stand in"}},
    {"line too wide beside the margin",
     "{margin 10}\n" + std::string(71, 'x') + "\n",
     {"2:71: warning: the line is 71 columns wide and 70 fit beside the margin"}},
    {"tab counts eight",
     std::string(10, '\t') + "x\n",
     {"1:11: warning: the line is 81 columns wide and 80 fit"}},
    {"markup takes no columns",
     "{b}" + std::string(80, 'x') + "{/b}{link 1 1}\n",
     {"1:88: warning: the line is 81 columns wide"}},
    {"title too wide",
     "{title}" + std::string(80, 't') + "\n",
     {"1:87: warning: the title is 80 columns wide; the title row shows 79"}},
    {"style left open",
     "a {b}bold\nnext{/b}\n{u}x\ny\n",
     {"1:3: warning: {b} is still on at the end of the line",
      "3:1: warning: {u} is still on at the end of the line"}},
    {"raw style byte left open", "{x10}x\n", {"1:1: warning: {i} is still on"}},
    {"character outside the code page",
     "ab☃\n",
     {"1:3: warning: U+2603 (☃) has no code page 437 byte; written as ? here and after"}},
    {"glyph of a style code",
     "x♥\n",
     {"1:2: warning: U+2665 (♥) would be byte 03, a style code; written as <3"}},
    {"glyph of the link marker",
     "☼\n",
     {"1:1: warning: U+263C (☼) would be byte 0F, the link marker; written as *"}},
    {"glyph of the line end",
     "a♪\n",
     {"1:2: warning: U+266A (♪) would be byte 0D, the line end; written as #"}},
    {"control character of a style code", "a\x03\n", {"1:2: error: U+0003 would be byte 03"}},
    {"not utf-8",
     "a\xff"
     "b\xc3\n",
     {"1:2: error: byte FF is not UTF-8 text, nor is 1 byte after it; the text looks like "
      "ISO-8859-1: read it with --encoding ISO-8859-1"}},
    {"overlong utf-8",
     "\xc0\xaf\n",
     {"1:1: error: byte C0 is not UTF-8 text, nor is 1 byte after it"}},
    {"unclosed markup", "a {b\nc\n", {"1:3: error: \"{\" opens markup that is not closed"}},
    {"empty markup", "{}\n", {"1:1: error: empty markup"}},
    {"unknown markup", "x {bold}\n", {"1:3: error: unknown markup {bold}"}},
    {"raw byte badly written",
     "{x1}{xGG}{x123}\n",
     {"1:1: error: write a raw byte as {xHH}", "1:5: error: write a raw byte as {xHH}",
      "1:10: error: write a raw byte as {xHH}"}},
    {"raw line end", "{x0D}\n", {"1:1: error: {x0D} is the line end"}},
    {"margin out of range", "{margin 80}\n", {"1:1: error: write the margin as {margin N}"}},
    {"scheme out of range", "{scheme 19}\n", {"1:1: error: write a colour scheme as {scheme N}"}},
    {"colours incomplete", "{colours 07 0E}\n", {"1:1: error: write the colours as"}},
    {"colours that cannot be read",
     "{colours 07 00 FF}\nx\n",
     {"1:1: warning: the emphasis colour 00 draws characters in the colour of their background",
      "1:1: warning: the title and status colour FF draws"}},
    {"empty source", "", {"1:1: warning: the document is empty"}},
    {"setting given twice",
     "{margin 1}\n{margin 2}\nx\n",
     {"2:1: warning: this replaces the margin set at line 1"}},
    {"scheme after colours",
     "{colours 07 0E 70}\n{scheme 3}\nx\n",
     {"2:1: warning: this replaces the colours set at line 1"}},
    {"no line end at the end", "abc", {"1:3: warning: the document does not end with a line end"}},
    {"over the block's capacity",
     Lines(200, std::string(49, 'a')) + "b\n",
     {"201:1: error: the document is 10002 bytes long; it may hold 10000"}},
    {"capacity exactly", Lines(200, std::string(49, 'a')), {}},
    {"over the capacity, links past the cut",
     "{link 1 250} {link 2 end}\n" + Lines(300, std::string(49, 'a')) + "{#end}z\n",
     {"201:39: error: the document is 15014 bytes long; it may hold 10000"}},
    {"over the capacity, a link past the whole text",
     "{link 1 303}\n" + Lines(300, std::string(49, 'a')) + "z\n",
     {"1:1: error: the link goes to line 303, but the document has lines 1 to 302",
      "201:48: error: the document is"}},
    {"more lines than the index holds",
     Lines(6999, ""),
     {"6999:1: error: the document has more than 6998 lines"}},
    {"lines the index holds exactly", Lines(6998, ""), {}},
};

// Adds nothing to the fixture; it gives the table's tests their suite name.
class BadSource : public testing::TestWithParam<Case> {};

// Compiles the case's source and looks at the messages alone. The document bytes are not compared,
// since many of these sources give an error.
TEST_P(BadSource, IsReportedWhereItStands) {
  const Case& c = GetParam();
  const std::vector<std::string> actual = MessageLines(CompileMarkup(c.Source).Messages);
  // Stops the test when the numbers differ: the loop below indexes both lists with the same i. It
  // also catches messages the case does not list, and for an empty list it demands silence.
  ASSERT_EQ(actual.size(), c.Messages.size()) << testing::PrintToString(actual);
  // Messages are compared in order and by their beginnings, so an entry may leave off the end of a
  // long text, but its line, column and severity must match in full.
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_EQ(actual[i].substr(0, c.Messages[i].size()), c.Messages[i]);
}

// ValuesIn makes one test of each entry, so a new case needs just a new row in the table.
INSTANTIATE_TEST_SUITE_P(Sources, BadSource, testing::ValuesIn(Cases), CaseName<Case>);

// In the compiler's form and in the file's order, whatever order the checks
// found them in; the command line's come first.
TEST(DiagnosticText, HasTheCompilerFormInTheFilesOrder) {
  std::ostringstream out;
  PrintDiagnostics(out, "doc.sdoc",
                   {{{3, 7}, Severity::Error, "bad"},
                    {{0, 0}, Severity::Warning, "from options"},
                    {{2, 9}, Severity::Error, "later on line 2"},
                    {{2, 3}, Severity::Warning, "early on line 2"}});
  EXPECT_EQ(out.str(),
            "doc.sdoc: warning: from options\n"
            "doc.sdoc:2:3: warning: early on line 2\n"
            "doc.sdoc:2:9: error: later on line 2\n"
            "doc.sdoc:3:7: error: bad\n");
}

}  // namespace
