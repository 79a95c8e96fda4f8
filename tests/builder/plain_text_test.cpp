// Text files packed as they are.
#include "builder/plain_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "builder/builder_testing.h"

namespace {

// Checks, byte for byte, what CompilePlain makes of ordinary text, and which messages it gives.
// Each table row holds a source, the options for it and the expected bytes; the parameterised test
// compiles the row and compares. The expected bytes start with the flag and the title, and a
// carriage return ends the title and each text line. Further tests cover the positions and wording
// of messages, and a last one packs real licence files where the machine has them.
struct Case {
  const char* Name;
  std::string Source;
  // Plain values rather than PlainOptions: GCC warns falsely on a static
  // array of aggregates that hold strings.
  const char* Title;
  // Becomes the first byte of the result, directly before the title.
  char Flag;
  std::string Text;
  // Defaults to off so that only the wrapping rows at the end of the table have to set it.
  bool Wrap = false;
};

// Each character struck over itself, as man pages write bold.
std::string Bold(const std::string& text) {
  // "ab" comes back as a, backspace, a, b, backspace, b.
  std::string struck;
  for (const char c : text) struck += std::string{c, '\b', c};
  return struck;
}

// Fills 70 of the 80 columns, so the wrapping rows turn on the last ten: " alpha" ends at column
// 76 and " beta" would end at 81. It has to stay above Cases, whose rows read it while they are
// being initialised.
const std::string W(70, 'w');

const Case Cases[] = {
    {"markup is literal", "{b}x{{ {link 1 2}\n", "README", '#', "#README\r{b}x{{ {link 1 2}\r"},
    {"first letter is no flag", "for you\n", "T", 'f', "fT\rfor you\r"},
    {"code page and line ends", "é─┐\r\n░\n", "Licence", 'p', "pLicence\r\x82\xC4\xBF\r\xB0\r"},
    {"last line gets its line end", "end", "T", '#', "#T\rend\r"},
    {"title in code page 437", "x\n", "Über ♥", '#',
     "#\x9A"
     "ber \x03\rx\r"},
    // Tabs
    {"tabs move to the next multiple of 8", "a\tb\tc\n12345678\tx\n\t\ty\n", "T", '#',
     "#T\ra       b       c\r12345678        x\r                y\r"},
    {"a stand-in's columns count", "—\tx\n", "T", '#', "#T\r--      x\r"},
    // Overstrikes
    {"struck over itself is bold", Bold("NAME") + "\n", "T", '#', "#T\r\x06NAME\x05\r"},
    {"struck over an underscore is underlined", "_\bf_\bi_\bl_\be x\b_\n", "T", '#',
     "#T\r\x03"
     "file\x04 \x03x\x04\r"},
    {"bold and underlined", "_\bx\bx\n", "T", '#', "#T\r\x06\x03x\x04\x05\r"},
    {"bold then underlined", "B\bB_\bu\n", "T", '#',
     "#T\r\x06"
     "B\x05\x03u\x04\r"},
    {"a struck hyphen the page lacks", "‐\b‐x\n", "T", '#', "#T\r\x06-\x05x\r"},
    {"other overstrikes show the later character", "+\bo\n", "T", '#', "#T\ro\r"},
    {"emphasis ends with the line", Bold("ab") + "\n" + Bold("c"), "T", '#',
     "#T\r\x06"
     "ab\x05\r\x06"
     "c\x05\r"},
    // Wrapping: each row that goes on opens with the continuation mark
    {"a fitting line is kept", W + std::string(10, 'x') + "\n", "T", '#',
     "#T\r" + W + std::string(10, 'x') + "\r", true},
    {"broken at the last blank that fits", W + " alpha beta gamma\n", "T", '#',
     "#T\r" + W + " alpha\r\xAF beta gamma\r", true},
    {"a word that ends at the edge", W + " 123456789 x\n", "T", '#',
     "#T\r" + W + " 123456789\r\xAF x\r", true},
    {"the rest keeps the indent", "    " + W.substr(4) + " alpha beta gamma\n", "T", '#',
     "#T\r    " + W.substr(4) + " alpha\r\xAF   beta gamma\r", true},
    {"the rest lines up after a bullet", "  * " + W.substr(4) + " alpha beta gamma\n", "T", '#',
     "#T\r  * " + W.substr(4) + " alpha\r\xAF   beta gamma\r", true},
    {"the rest lines up after a number", "12. " + W.substr(4) + " alpha beta gamma\n", "T", '#',
     "#T\r12. " + W.substr(4) + " alpha\r\xAF   beta gamma\r", true},
    {"a tab's columns count", "\t" + W.substr(8) + " alpha beta gamma\n", "T", '#',
     "#T\r        " + W.substr(8) + " alpha\r\xAF       beta gamma\r", true},
    {"a word wider than the screen", std::string(85, 'x') + "\n", "T", '#',
     "#T\r" + std::string(80, 'x') + "\r\xAF " + std::string(5, 'x') + "\r", true},
    {"emphasis closes and opens again", W + " " + Bold("alpha beta") + " gamma\n", "T", '#',
     "#T\r" + W + " \x06" + "alpha\x05\r\xAF \x06" + "beta\x05 gamma\r", true},
    {"blanks only", std::string(90, ' ') + "\nx\n", "T", '#', "#T\r\rx\r", true},
    // A form feed is a page break the reader sees: a rule on a line of its own.
    {"form feeds become rules", "a\n\f\nb\fc\n\f", "T", '#',
     "#T\ra\r" + std::string(80, '\xC4') + "\rb\r" + std::string(80, '\xC4') + "\rc\r" +
         std::string(80, '\xC4') + "\r"},
};

class PlainBytes : public testing::TestWithParam<Case> {};

TEST_P(PlainBytes, GivesTheDocument) {
  const Case& c = GetParam();
  // The cast is needed because braces refuse the narrowing from char to uint8_t.
  const CompiledDocument doc =
      CompilePlain(c.Source, {c.Title, static_cast<uint8_t>(c.Flag), c.Wrap});
  EXPECT_FALSE(doc.HasErrors()) << testing::PrintToString(MessageLines(doc.Messages));
  EXPECT_EQ(AsString(doc.Text.Bytes), c.Text);
}

INSTANTIATE_TEST_SUITE_P(Files, PlainBytes, testing::ValuesIn(Cases), CaseName<Case>);

TEST(PlainProblems, AreReportedWhereTheyStand) {
  const CompiledDocument doc = CompilePlain("ok\n  ♥ ☃\n", {"T☃", '#'});
  EXPECT_EQ(
      MessageLines(doc.Messages),
      (std::vector<std::string>{
          "0:0: warning: --title: U+2603 (☃) has no code page 437 byte; written as ? here "
          "and after",
          "2:3: warning: U+2665 (♥) would be byte 03, a style code; written as <3 here and "
          "after",
          "2:5: warning: U+2603 (☃) has no code page 437 byte; written as ? here and after"}));
}

// The typographic marks of ordinary text that the code page lacks are
// written with what it has, said once each where they first stand.
TEST(PlainProblems, TypographicMarksAreWrittenWithWhatThePageHas) {
  const CompiledDocument doc = CompilePlain("a—b – “c” 2×3…\nx—y\n", {"T", '#'});
  EXPECT_FALSE(doc.HasErrors());
  EXPECT_EQ(AsString(doc.Text.Bytes), "#T\ra--b - \"c\" 2x3...\rx--y\r");
  const std::vector<std::string> lines = MessageLines(doc.Messages);
  // Six different characters are replaced; the dash in the second line is a repeat and adds no
  // message. This must be an ASSERT, as lines[0] is read next.
  ASSERT_EQ(lines.size(), 6u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[0],
            "1:2: warning: U+2014 (—) has no code page 437 byte; written as -- here and after");
}

// Without --wrap a long line is cut off on screen, and the warning says
// what would keep it.
TEST(PlainProblems, ALongLineIsCutUnlessWrapped) {
  // One column too many; the warning points at column 81, the first that is cut.
  const std::string source = std::string(81, 'x') + "\n";
  EXPECT_EQ(
      MessageLines(CompilePlain(source, {"T", '#'}).Messages),
      (std::vector<std::string>{"1:81: warning: the line is 81 columns wide and 80 fit beside "
                                "the margin; the rest is cut off; --wrap wraps long lines"}));
  EXPECT_TRUE(CompilePlain(source, {"T", '#', true}).Messages.empty());
}

// The licences Debian ships with every system pack as they are: those too
// long for the block are refused for their size alone, and their first
// lines pack. Skipped where the machine has none.
TEST(PlainLicences, PackAsTheyAre) {
  const std::filesystem::path folder = "/usr/share/common-licenses";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no " << folder;
  // Counts the files tried, so that a folder without regular files ends as skipped and not as
  // passed.
  int packed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string title = entry.path().filename().string();
    const CompiledDocument whole = CompilePlain(text, {title, 'f', true});
    // The compiled bytes are kept even when they exceed the block, which lets their size tell
    // which licences need shortening.
    if (whole.Text.Bytes.size() > 10000) {
      ASSERT_EQ(whole.Messages.size(), 1u) << testing::PrintToString(MessageLines(whole.Messages));
      EXPECT_NE(whole.Messages[0].Message.find("; it may hold 10000"), std::string::npos);
      // Cuts after the last line end at or before index 9000, so at most 9001 bytes stay and no
      // line is split. The rest of the 10000 is room for the title and for the indents that
      // wrapping repeats.
      text.resize(text.rfind('\n', 9000) + 1);
    }
    const CompiledDocument doc = CompilePlain(text, {title, 'f', true});
    EXPECT_TRUE(doc.Messages.empty()) << testing::PrintToString(MessageLines(doc.Messages));
    EXPECT_LE(doc.Text.Bytes.size(), 10000u);
    ++packed;
  }
  if (packed == 0) GTEST_SKIP() << "no licences in " << folder;
}

}  // namespace
