// Markdown sources and the exact document bytes they give, the places their
// messages name, and a packed Markdown text in the viewer.
#include "builder/markdown.h"

#include <gtest/gtest.h>

#include "builder/builder_testing.h"
#include "builder/markdown_tables.h"
#include "support/pc_keys.h"
#include "support/viewer_run.h"

namespace {

// Style codes and the link marker, to spell expected bytes.
const std::string Bo = "\x06", Bf = "\x05", Uo = "\x03", Uf = "\x04", Io = "\x10", If = "\x11";
const std::string Mk = "\x0f";

// A link to a body line as the compiler writes it: the digit in strong emphasis with the marker
// and the line number inside it. Link('1', 7) gives the bytes 06, '1', 0F, '7', 05.
std::string Link(char digit, int line) {
  return Bo + digit + Mk + std::to_string(line) + Bf;
}

// The separator goes before each piece but the first, so none is left at the end: three times "ab"
// with a blank gives "ab ab ab". A count of 0 gives an empty string.
std::string Repeat(int count, const std::string& piece, const std::string& between = "") {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i > 0 ? between : "") + piece;
  return out;
}

const std::string ContentsHead =
    Uo + "Contents" + Uf + "  (press a digit to follow a link, Alt-0 brings you back here)\r\r";

// Text is the whole document that Source must give, title line and style codes included. Without a
// Title the title comes from the opening level-1 heading or, failing that, from the file name.
struct Case {
  const char* Name;
  std::string Source;
  std::string Text;
  const char* Title = nullptr;  // --title
};

// Most line breaks below follow from a width of 78: 80 columns less the margin of 2. Fifteen words
// of four letters take 74 columns with their blanks and a sixteenth would make 79, so it goes to
// the next row. A code line has two columns of indent and 76 of text, so 79 x's leave three for
// the row that opens with AF. A table's borders count too: 72 and 3 columns of rule with three
// corners or joints make 78.
const Case Cases[] = {
    {"paragraph wrapped at the width less the margin",
     "# T\n\n" + Repeat(10, "abcd", " ") + "\n" + Repeat(6, "abcd", " ") + "\n",
     "#  T\r" + Repeat(15, "abcd", " ") + "\rabcd\r"},
    {"title from the file name without a level-1 heading", "## A\n",
     "#  notes.md\r" + Bo + "A" + Bf + "\r"},
    {"title given keeps the first heading in the body", "# Top\n\ntext\n",
     "#  Guide\r" + Uo + Bo + "Top" + Uf + Bf + "\r\rtext\r", "Guide"},
    {"title heading keeps the glyphs the title row shows", "# I \xE2\x99\xA5 DOS\n",
     "#  I \x03 DOS\r\r"},
    {"headings set off by blank lines", "# T\npara\n## A\nmore\n",
     "#  T\rpara\r\r" + Bo + "A" + Bf + "\r\rmore\r"},
    {"contents menu leads to every section", "# T\n\n## A\n\n### B\n\n## C\n",
     "#  T\r" + ContentsHead + Link('1', 7) + " A\r  " + Link('2', 9) + " B\r" + Link('3', 11) +
         " C\r\r" + Bo + "A" + Bf + "\r\r" + Bo + "B" + Bf + "\r\r" + Bo + "C" + Bf + "\r"},
    {"links to headings are numbered, others' addresses are notes at the section's end",
     "# T\n\nSee [the end](#end), [site](http://x.org) and <http://y.org>.\n\n## End\n",
     "#  T\rSee " + Link('1', 5) + " the end, site[1] and http://y.org.\r\r[1] http://x.org\r\r" +
         Bo + "End" + Bf + "\r"},
    {"notes are numbered through the text, an address used twice in a section once",
     "# T\n\n[a](http://a.org) [b](http://a.org)\n\n## S\n\n- [c](http://c.org/?x=1&amp;y=2)\n",
     "#  T\ra[1] b[1]\r\r[1] http://a.org\r\r" + Bo + "S" + Bf +
         "\r\r\xFE c[2]\r\r[2] http://c.org/?x=1&y=2\r"},
    {"a table cell carries the note's number", "# T\n\n| a |\n|---|\n| [x](http://x.org) |\n",
     "#  T\r\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF\r\xB3 " + Bo + "a" + Bf +
         "    \xB3\r\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xB4\r\xB3 x[1] \xB3\r"
         "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9\r\r[1] http://x.org\r"},
    {"footnotes are notes of the section that refers to them",
     "# T\n\nText[^1] more[^n].\n\n## B\n\nb\n\n[^1]: One note.\n[^n]: Two.\n",
     "#  T\rText[1] more[2].\r\r[1] One note.\r[2] Two.\r\r" + Bo + "B" + Bf + "\r\rb\r"},
    {"a footnote's link keeps its address", "# T\n\nx[^a]\n\n[^a]: See [site](http://s.org).\n",
     "#  T\rx[1]\r\r[1] See site (http://s.org).\r"},
    {"a long note hangs under its text", "# T\n\nx[^a]\n\n[^a]: " + Repeat(20, "abc", " ") + "\n",
     "#  T\rx[1]\r\r[1] " + Repeat(18, "abc", " ") + "\r    abc abc\r"},
    {"blanks inside a code span are kept", "# T\n\nrun `s.clean('  =v2.1.5')` now\n",
     "#  T\rrun " + Uo + "s.clean('  =v2.1.5')" + Uf + " now\r"},
    {"badges above the text and in headings are left out, the title without them",
     "# cssesc [![Build status](b.svg)](ci) "
     "![logo](l.png)\n\n[![Cov](c.svg)](cov)\n[![npm](n.svg)](npm)\n\n"
     "![logo](l.png)\n\nText.\n\n![a chart](p.png) and [![x](x.svg)](y).\n",
     "#  cssesc\rText.\r\ra chart and x[1].\r\r[1] y\r"},
    {"a link to the title heading goes to the top", "# The Top\n\ntext\n\n[up](#the-top)\n",
     "#  The Top\rtext\r\r" + Link('1', 1) + " up\r"},
    {"emphasis, strong emphasis, code and their nesting",
     "# T\n\n*em* **strong** `code` **a *b* c**\n",
     "#  T\r" + Io + "em" + If + " " + Bo + "strong" + Bf + " " + Uo + "code" + Uf + " " + Bo +
         "a " + Io + "b" + If + Bo + " c" + Bf + "\r"},
    {"emphasis ends at each line end and goes on after it",
     "# T\n\n*" + Repeat(16, "abcd", " ") + "*\n",
     "#  T\r" + Io + Repeat(15, "abcd", " ") + If + "\r" + Io + "abcd" + If + "\r"},
    {"tight lists with nesting and hanging indents",
     "# T\n\n- one\n- two\n  - inner\n- " + Repeat(16, "abcd", " ") + "\n",
     "#  T\r\xFE one\r\xFE two\r  \xF9 inner\r\xFE " + Repeat(15, "abcd", " ") + "\r  abcd\r"},
    {"ordered list keeps its start and delimiter, loose items get blank lines",
     "# T\n\n3) a\n\n4) b\n\nafter\n", "#  T\r3) a\r\r4) b\r\rafter\r"},
    {"block quote gets a bar", "# T\n\nbefore\n> a\n> b\n>\n> c\n",
     "#  T\rbefore\r\r\xB3 a b\r\xB3\r\xB3 c\r"},
    {"thematic break becomes a rule", "# T\n\na\n\n---\n\nb\n",
     "#  T\ra\r\r" + std::string(78, '\xC4') + "\r\rb\r"},
    {"a rule in quotes nested past the width", "# T\n\n" + Repeat(45, "> ") + "---\n",
     "#  T\r" + Repeat(45, "\xB3 ") + "\xC4\r"},
    {"code block verbatim, tabs to the next stop", "# T\n\n```\nx\tend {b} *no*\n    deep\n```\n",
     "#  T\r  x       end {b} *no*\r      deep\r"},
    {"code lines too wide go on in rows that open with the mark",
     "# T\n\n```\n" + std::string(79, 'x') + "\n" + Repeat(20, "abc", " ") + "\n```\n",
     "#  T\r  " + std::string(76, 'x') + "\r\xAF xxx\r  " + Repeat(19, "abc", " ") +
         "\r\xAF abc\r"},
    {"hard line break", "# T\n\na\\\nb\n", "#  T\ra\rb\r"},
    {"table with the box characters and its alignments",
     "# T\n\n| A | B |\n|:--|--:|\n| x | yy |\n",
     "#  T\r\xDA\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xBF\r\xB3 " + Bo + "A" + Bf + " \xB3  " + Bo +
         "B" + Bf +
         " \xB3\r\xC3\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xB4\r\xB3 x \xB3 yy "
         "\xB3\r\xC0\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xD9\r"},
    {"table cells wrapped to fit the width",
     "# T\n\n| a | b |\n|---|---|\n| " + Repeat(15, "wxyz", " ") + " | c |\n",
     "#  T\r\xDA" + std::string(72, '\xC4') + "\xC2\xC4\xC4\xC4\xBF\r"                           //
         + "\xB3 " + Bo + "a" + Bf + std::string(70, ' ') + "\xB3 " + Bo + "b" + Bf + " \xB3\r"  //
         + "\xC3" + std::string(72, '\xC4') + "\xC5\xC4\xC4\xC4\xB4\r"                           //
         + "\xB3 " + Repeat(14, "wxyz", " ") + "  \xB3 c \xB3\r"                                 //
         + "\xB3 wxyz" + std::string(67, ' ') + "\xB3   \xB3\r"                                  //
         + "\xC0" + std::string(72, '\xC4') + "\xC1\xC4\xC4\xC4\xD9\r"},
    {"raw HTML and images give their text",
     "# T\n\nA <b>bold</b> ![the logo](l.png).\n\n"
     "<div>\nx &amp; y <!-- note -->\n</div>\n",
     "#  T\rA bold the logo.\r\rx & y\r"},
    {"characters the code page lacks are replaced",
     "# T\n\n\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\x94 ok\n", "#  T\r\"Hi\" -- ok\r"},
    {"entities", "# T\n\n&eacute;&#233;&#xE9; &lt;&nbsp;&bogus;\n",
     "#  T\r\x82\x82\x82 <\xFF&bogus;\r"},
    {"a brace in the text is a brace", "# {T}\n\n{b} {{\n", "#  {T}\r{b} {{\r"},
};

class MarkdownBytes : public testing::TestWithParam<Case> {};

TEST_P(MarkdownBytes, GivesTheDocument) {
  const Case& c = GetParam();
  // The title is left unset, the flag is # and the last value is the file name that a source
  // without a level-1 heading takes its title from.
  MarkdownOptions options{std::nullopt, '#', "notes.md"};
  // Copied only when it is there, because a std::string must not be made from a null pointer.
  if (c.Title != nullptr) options.Title = c.Title;
  const CompiledDocument doc = CompileMarkdown(c.Source, options);
  // Warnings are let through, since images, raw HTML and replaced characters give them in some of
  // these cases; their wording is tested further down.
  EXPECT_FALSE(doc.HasErrors()) << testing::PrintToString(MessageLines(doc.Messages));
  EXPECT_EQ(AsString(doc.Text.Bytes), c.Text);
  // The margin is the same for every case, and the widths in the table count on it.
  EXPECT_EQ(doc.LeftMargin, 2);
}

INSTANTIATE_TEST_SUITE_P(Sources, MarkdownBytes, testing::ValuesIn(Cases), CaseName<Case>);

TEST(MarkdownTitle, FlagComesFromTheCaller) {
  // The source has a title and nothing else, and the second CR shows that it still gets one empty
  // body line.
  const CompiledDocument doc = CompileMarkdown("# Notes\n", {std::nullopt, 'f', "x.md"});
  EXPECT_EQ(AsString(doc.Text.Bytes), "f  Notes\r\r");
}

// The digit of each link, in reading order.
std::string LinkDigits(const std::vector<uint8_t>& text) {
  std::string digits;
  // Starts at 1 because the digit is the byte before the marker; a marker at index 0 would have
  // none to read.
  for (size_t i = 1; i < text.size(); ++i)
    if (text[i] == 0x0F) digits += static_cast<char>(text[i - 1]);
  return digits;
}

TEST(MarkdownLinks, DigitsDifferWithinAPageWhereverTheyCan) {
  std::string tenSections = "# T\n\n";
  // Ten headings give ten contents entries and no other links. The tenth has no digit left of its
  // own and starts again at 1.
  for (int i = 0; i < 10; ++i) tenSections += "## S" + std::to_string(i) + "\n";
  std::string farApart = "## A\n\n## B\n\n";
  // The two contents entries take 1 and 2, and the first link in the text still stands close to
  // them and gets 3. From one such link to the next are 26 rows: two for the link and its blank
  // line, 24 for twelve short paragraphs. That is more than the 23 text rows of a page, so 1 can
  // be used again, twice over.
  for (int i = 0; i < 3; ++i) farApart += "[a](#a)\n\n" + Repeat(12, "x\n\n");
  const struct {
    const char* Name;
    std::string Source;
    std::string Digits;
  } cases[] = {
      {"ten contents entries take nine digits, then start again", tenSections, "1234567891"},
      {"links a page apart take the same digit", farApart, "12311"},
      {"links close together", "## A\n\n## B\n\n[a](#a) [b](#b) [c](#a)\n", "12345"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const CompiledDocument doc = CompileMarkdown(c.Source, {std::nullopt, '#', "x.md"});
    EXPECT_FALSE(doc.HasErrors()) << testing::PrintToString(MessageLines(doc.Messages));
    EXPECT_EQ(LinkDigits(doc.Text.Bytes), c.Digits);
  }
}

TEST(MarkdownLinks, AddressesGoWhereTheAuthorAsks) {
  // The second link shows its own address as its text, so all three settings leave it as it is and
  // give it no note. The entities around it put real angle brackets into the text.
  const struct {
    LinkAddresses Links;
    std::string Text;
  } cases[] = {
      {LinkAddresses::End, "#  T\rsite[1], <http://y.org>\r\r[1] http://x.org\r"},
      {LinkAddresses::Inline, "#  T\rsite (http://x.org), <http://y.org>\r"},
      {LinkAddresses::None, "#  T\rsite, <http://y.org>\r"},
  };
  for (const auto& c : cases) {
    MarkdownOptions options{std::nullopt, '#', "x.md"};
    // Set apart from the other options, which the line above fills in by their order.
    options.Links = c.Links;
    const CompiledDocument doc =
        CompileMarkdown("# T\n\n[site](http://x.org), &lt;<http://y.org>&gt;\n", options);
    EXPECT_EQ(AsString(doc.Text.Bytes), c.Text);
  }
}

// A long contents gives nine entries to a page: no two links on a screen
// share a digit, and the tenth entry waits a page below the first.
TEST(MarkdownLinks, ContentsEntriesOnAScreenHaveTheirOwnDigits) {
  std::string source = "# T\n\n";
  for (int i = 0; i < 20; ++i) source += "## S" + std::to_string(i) + "\n";
  const std::vector<uint8_t> text = CompileMarkdown(source, {std::nullopt, '#', "x.md"}).Text.Bytes;
  // Kept in reading order, so the line numbers do not go down; the inner loop below depends on
  // that to stop early.
  std::vector<std::pair<int, uint8_t>> links;  // line and digit
  int line = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    line += text[i] == '\r' ? 1 : 0;
    if (text[i] == 0x0F) links.push_back({line, text[i - 1]});
  }
  ASSERT_EQ(links.size(), 20u);
  // 23 rows of text fit between the title row and the status row, so at this distance the first
  // and the tenth entry cannot be on the screen together.
  EXPECT_GE(links[9].first - links[0].first, 23);
  // Compares each link with those after it that are less than a page away. The inner loop ends at
  // the first one further off, as the later ones are further still.
  for (size_t a = 0; a < links.size(); ++a)
    for (size_t b = a + 1; b < links.size() && links[b].first - links[a].first < 23; ++b)
      EXPECT_NE(links[a].second, links[b].second) << "entries " << a + 1 << " and " << b + 1;
}

// Past nine headings the contents lists the highest level, and each of
// those sections opens with the contents of its own.
TEST(MarkdownLinks, LongContentsGoesBySection) {
  std::string source = "# T\n\n";
  // Three sections with four headings each make 15, too many for nine digits, so the contents at
  // the top must keep to the three sections.
  for (const char* s : {"A", "B", "C"}) {
    source += std::string("## ") + s + "\n\n";
    for (int i = 1; i <= 4; ++i) source += std::string("### ") + s + std::to_string(i) + "\n\n";
  }
  const std::string text =
      AsString(CompileMarkdown(source, {std::nullopt, '#', "x.md"}).Text.Bytes);
  // " C\r" is the end of the last entry in the contents, and the next double CR is the blank line
  // that closes them. What comes before it must hold three links and none to a subsection.
  const size_t body = text.find("\r\r", text.find(" C\r"));
  EXPECT_EQ(LinkDigits(AsBytes(text.substr(0, body))), "123");
  for (const char* s : {"A", "B", "C"}) {
    SCOPED_TRACE(s);
    const size_t at = text.find(Bo + s + Bf + "\r\r");
    ASSERT_NE(at, std::string::npos);
    // The heading is three bytes and two CRs follow it, at offsets 3 and 4. Searching from offset
    // 4 passes over that blank line and finds the one after the section's own entries.
    const std::string section = text.substr(at, text.find("\r\r", at + 4) - at);
    EXPECT_EQ(LinkDigits(AsBytes(section)).size(), 4u);
    EXPECT_NE(section.find(std::string(" ") + s + "4"), std::string::npos) << section;
  }
}

TEST(MarkdownLinks, FirstNineEntriesAreTheMenuPicks) {
  std::string source = "# T\n\n";
  // Twelve contents entries and a link back in each section: far more links than the nine that can
  // be menu picks.
  for (int i = 0; i < 12; ++i) source += "## S" + std::to_string(i) + "\n[back](#t)\n";
  const CompiledDocument doc = CompileMarkdown(source, {std::nullopt, '#', "x.md"});
  EXPECT_EQ(FactsOf(doc.Text.Bytes).MenuPicks, 9);
}

TEST(MarkdownMessages, NameTheMarkdownPlace) {
  std::string big = "# T\n\n";
  for (int i = 0; i < 140; ++i) big += std::string(70, 'x') + "\n\n";
  const struct {
    const char* Name;
    std::string Source;
    std::vector<std::string> Messages;
  } cases[] = {
      {"image",
       "text ![alt](a.png)\n",
       {"1:8: warning: an image cannot be shown; its alt text stands in its place"}},
      {"badges counted in one warning",
       "[![a](a.svg)](x) [![b](b.svg)](y)\n\ntext\n",
       {"1:4: warning: 2 badges are left out: images in a heading or in links above the text, "
        "and paragraphs of images alone"}},
      {"a stand-in in code is told apart from one in the text",
       "`\xC2\xA9` \xC2\xA9\n\n```\n\xC2\xA9\n```\n",
       {"1:2: warning: in code: U+00A9 (\xC2\xA9) has no code page 437 byte; written as (C) "
        "here and after",
        "1:5: warning: U+00A9 (\xC2\xA9) has no code page 437 byte; written as (C) here and "
        "after"}},
      {"inline HTML",
       "a <b>b</b>\n",
       {"1:3: warning: raw HTML cannot be shown; only the text between its tags stays"}},
      {"HTML block",
       "x\n\n<p>\nHi\n</p>\n",
       {"3:1: warning: raw HTML cannot be shown; only the text between its tags stays"}},
      {"character replaced once, where it first stands",
       "a \xE2\x80\xA6 b \xE2\x80\xA6\n",
       {"1:3: warning: U+2026 (\xE2\x80\xA6) has no code page 437 byte; written as ... here "
        "and after"}},
      {"link to no heading",
       "# T\n\nsee [x](#nowhere)\n",
       {"3:6: warning: no heading has the slug \"nowhere\"; the link shows its text and "
        "address"}},
      {"text too long for the block",
       big,
       {"279:60: error: the document is 10084 bytes long; it may hold 10000"}},
      {"contents links to headings past the cut",
       "# T\n\n## A\n\n" + big.substr(5) + "## B\n\nend\n",
       {"279:34: error: the document is 10192 bytes long; it may hold 10000"}},
      {"not UTF-8",
       "# T\n\nab\xFF\n",
       {"3:3: error: byte FF is not UTF-8 text; the text looks like ISO-8859-1: "
        "read it with --encoding ISO-8859-1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const CompiledDocument doc = CompileMarkdown(c.Source, {std::nullopt, '#', "x.md"});
    // Whole messages are compared, number and order included, so a further warning fails the case
    // as well.
    EXPECT_EQ(MessageLines(doc.Messages), c.Messages);
  }
}

TEST(MarkdownSlugs, AreGitHubs) {
  const struct {
    std::string Heading, Slug;
  } cases[] = {
      {"## Hello, World!", "hello-world"},   {"## Hello, World!", "hello-world-1"},
      {"## Hello, World!", "hello-world-2"}, {"## snake_case and-dash", "snake_case-and-dash"},
      {"## `code` *em*", "code-em"},         {"## Caf\xC3\xA9 \xC3\x9C", "caf\xC3\xA9-\xC3\xBC"},
  };
  // The links are gathered apart and put after all the headings, so that they make up one
  // paragraph of text and no heading's own words.
  std::string source, links;
  for (const auto& c : cases) {
    source += c.Heading + "\n";
    links += "[x](#" + c.Slug + ")\n";
  }
  const CompiledDocument doc = CompileMarkdown(source + links, {std::nullopt, '#', "x.md"});
  // A link whose slug fits no heading would give a warning, so an empty list shows that all the
  // slugs were found. The repeated heading has to become hello-world-1 and hello-world-2 for that.
  EXPECT_EQ(MessageLines(doc.Messages), std::vector<std::string>{});
  // Each heading is linked twice, once from the contents and once from the text: six headings make
  // twelve links.
  EXPECT_EQ(LinkDigits(doc.Text.Bytes).size(), 2 * std::size(cases));
}

// The body lines a page shows as headings, and their levels below the
// title row: every row of a wrapped heading, none for the title's.
TEST(MarkdownHeadings, AreTheirBodyLinesAndLevels) {
  // Twenty words of four letters take 99 columns, more than the 78 of a row, so the heading covers
  // two body lines and both must be listed.
  const std::string longHeading = "## " + Repeat(20, "word", " ");
  const struct {
    const char* Name;
    std::string Source;
    std::vector<HeadingLine> Headings;
    const char* Title = nullptr;
  } cases[] = {
      {"one section", "# T\n\npara\n\n## A\n\ntext\n", {{3, 2}}},
      {"a level-1 heading in the body", "# Top\n\ntext\n", {{1, 2}}, "Guide"},
      {"contents, then each level",
       "# T\n\n## A\n\n### B\n\n###### F\n",
       {{1, 2}, {7, 2}, {9, 3}, {11, 6}}},
      {"a wrapped heading", "# T\n\npara\n\n" + longHeading + "\n\nafter\n", {{3, 2}, {4, 2}}},
      {"setext", "# T\n\nSub\n---\n", {{1, 2}}},
      {"in a quote", "# T\n\n> ## Q\n", {{1, 2}}},
      {"none", "# T\n\njust text\n", {}},
  };
  for (const auto& c : cases) {
    const CompiledDocument doc = CompileMarkdown(
        c.Source, {c.Title ? std::optional<std::string>(c.Title) : std::nullopt, '#', "x.md"});
    EXPECT_EQ(doc.Headings, c.Headings) << c.Name;
  }
}

TEST(MarkdownTables, ColumnsFitTheRoom) {
  // A column that needs less than its share keeps its natural width and the others divide the
  // rest. With 5, 60 and 40 in 60, the first keeps 5, and 55 splits into 28 and 27, the odd column
  // going to the left. A least width of 30 lifts the second, and 25 are left for the third. Least
  // widths also win over the room: 4, 2 and 4 stay, although they make 10 and the room is 9.
  const struct {
    std::vector<int> Natural, Least;
    int Room;
    std::vector<int> Widths;
  } cases[] = {
      {{5, 10}, {1, 1}, 20, {5, 10}},
      {{50, 50}, {1, 1}, 71, {36, 35}},
      {{5, 60, 40}, {1, 1, 1}, 60, {5, 28, 27}},
      {{5, 60, 40}, {5, 30, 3}, 60, {5, 30, 25}},
      {{10, 10, 10}, {1, 1, 1}, 2, {1, 1, 1}},
      {{10, 10, 10}, {4, 2, 4}, 9, {4, 2, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(FitColumns(c.Natural, c.Least, c.Room), c.Widths);
}

// Too many columns for the room even at the width of their words: the words
// stay whole, the table runs past the edge, and one warning says so.
TEST(MarkdownTables, TooWideForTheirWordsAreCutOffOnceWithAMark) {
  // Each cell is two digits with a blank on either side, and a border follows it: twenty times 5
  // and the first border make the 101 columns of the warning.
  const std::string source = "# T\n\n|" + Repeat(20, " a |") + "\n|" + Repeat(20, "---|") + "\n|" +
                             Repeat(20, " 10 |") + "\n";
  const CompiledDocument doc = CompileMarkdown(source, {std::nullopt, '#', "x.md"});
  EXPECT_EQ(
      MessageLines(doc.Messages),
      std::vector<std::string>{"3:3: warning: the table is 101 columns wide and 78 fit beside "
                               "the margin; narrower columns would split its words, so it "
                               "is cut off at the right edge, where \u00BB marks the cut"});
  const std::string text(doc.Text.Bytes.begin(), doc.Text.Bytes.end());
  // The first border and fifteen whole cells take 76 columns; a blank and the mark bring the row
  // to 78, the room beside the margin. The mark is byte AF in the document and U+00BB in the
  // message.
  EXPECT_NE(text.find("\r\xB3" + Repeat(15, " 10 \xB3") + " \xAF\r"), std::string::npos);
}

// A packed Markdown text in the viewer: the contents menu, its picks and a
// link followed by its digit.
TEST(MarkdownInTheViewer, ContentsMenuAndLinksLead) {
  std::string source = "# Handbook\n\nIntro.\n\n## Start\n\nGo to [the end](#the-end).\n\n";
  // The filler paragraphs take 60 rows, so the last section is well off the first page and the
  // viewer has to move to show it.
  for (int i = 0; i < 30; ++i) source += "Filler " + std::to_string(i) + ".\n\n";
  source += "## The end\n\nBye.\n";
  const CompiledDocument doc = CompileMarkdown(source, {std::nullopt, 'f', "x.md"});
  // Stops here on an error, because the block below is made from the compiled bytes.
  ASSERT_FALSE(doc.HasErrors());
  DocumentBlock block = MakeBlock(AsString(doc.Text.Bytes));
  // MakeBlock is given the text alone, so the margin has to be carried over by hand; it shows as
  // the two blanks that open each expected row.
  block.LeftMargin = doc.LeftMargin;

  // The contents take digits 1 and 2, so the link in the text under Start is 3. In the case with
  // '1' and '3', the first key goes to that section and the second follows its link. Alt with a
  // digit picks from the menu, wherever the reader is.
  const struct {
    const char* Name;
    std::vector<uint16_t> Keys;
    std::string TopRow;
  } cases[] = {
      {"the contents at the top",
       {},
       "  Contents  (press a digit to follow a link, Alt-0 "
       "brings you back here)"},
      {"menu pick 2", {KeyAltDigit(2)}, "  The end"},
      {"digit 1 on the contents page", {'1'}, "  Start"},
      {"a link in the text", {'1', '3'}, "  The end"},
      {"back to the menu",
       {KeyAltDigit(2), KeyAltDigit(0)},
       "  Contents  (press a digit to "
       "follow a link, Alt-0 brings you "
       "back here)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new viewer for each case, so the keys of one do not move the page of the next.
    ViewerRun run(block);
    for (uint16_t key : c.Keys) run.Keys().Press(key);
    EXPECT_EQ(run.Start(), -1);
    EXPECT_EQ(run.RowTrimmed(1), "  Handbook");
    EXPECT_EQ(run.RowTrimmed(2), c.TopRow);
  }
}

}  // namespace
