// Characters of real texts that the code page lacks, written with what it
// has: the same bytes and the same warnings whether the source is markup or
// a plain text.
#include <gtest/gtest.h>

#include "builder/builder_testing.h"
#include "builder/markup.h"
#include "builder/plain_text.h"

namespace {

struct Case {
  const char* Name;
  std::string Line;
  std::string Bytes;
};

const Case Cases[] = {
    {"hyphens and dashes", "a‐b‑c‒d–e—f―g−h", "a-b-c-d-e--f--g-h"},
    {"signs", "© ® ™ № €", "(C) (R) (TM) No. EUR"},
    {"quotes", "‚a‘ „b“ ‹c› ′ ″", ",a' \"b\" <c> ' \""},
    {"dots", "a… b‥ ․", "a... b.. ."},
    {"spaces", "a\u2009b\u202Fc\u2003d", "a b c d"},
    {"no-break space is the page's own", "a\u00A0b",
     "a\xFF"
     "b"},
    {"invisible marks are left out", "soft\u00ADhyphen zero\u200Bwidth\u2060",
     "softhyphen zerowidth"},
    {"bullets, the tab's circle too", "◦ ● ▪ ‣ ○", "o * * > o"},
    {"arrows the page lacks", "⇒ ⇐ ⇔ ⟶ ↦", "=> <= <=> --> |->"},
    {"arrows the page has", "← →", "\x1b \x1a"},
    {"letters without their marks", "Dvořák Łódź São Øre",
     "Dvor\xA0k L\xA2"
     "dz Sao Ore"},
    {"ligatures", "ﬁne ﬂow", "fine flow"},
    {"glyphs of bytes that mean something in a body", "♥ ♦ ♣ ♠ ► ◄ ☼ ♪", "<3 * * * > < * #"},
};

class StandIns : public testing::TestWithParam<Case> {};

TEST_P(StandIns, AreWrittenAlikeInEveryMode) {
  const Case& c = GetParam();
  const CompiledDocument markup = CompileMarkup("x " + c.Line + "\n");
  EXPECT_FALSE(markup.HasErrors()) << testing::PrintToString(MessageLines(markup.Messages));
  EXPECT_EQ(AsString(markup.Text.Bytes), "x " + c.Bytes + "\r");
  const CompiledDocument plain = CompilePlain("x " + c.Line + "\n", {"T", '#'});
  EXPECT_EQ(AsString(plain.Text.Bytes), "#T\rx " + c.Bytes + "\r");
  EXPECT_EQ(MessageLines(plain.Messages), MessageLines(markup.Messages));
}

INSTANTIATE_TEST_SUITE_P(Characters, StandIns, testing::ValuesIn(Cases), CaseName<Case>);

// Once for each character, where it first stands; a character with nothing
// to stand in for it is a question mark, and so is a glyph whose byte means
// something else in a body.
TEST(StandInWarnings, AreSaidOnceWhereTheCharacterFirstStands) {
  const CompiledDocument doc = CompileMarkup("{title}Notes — draft\na—b\u00AD ©\n—☃ ♥\n");
  EXPECT_EQ(AsString(doc.Text.Bytes), "#Notes -- draft\ra--b (C)\r--? <3\r");
  EXPECT_EQ(MessageLines(doc.Messages),
            (std::vector<std::string>{
                "1:14: warning: U+2014 (—) has no code page 437 byte; written as -- here and after",
                "2:4: warning: U+00AD has no code page 437 byte; left out here and after",
                "2:6: warning: U+00A9 (©) has no code page 437 byte; written as (C) here and after",
                "3:2: warning: U+2603 (☃) has no code page 437 byte; written as ? here and after",
                "3:4: warning: U+2665 (♥) would be byte 03, a style code; written as <3 here and "
                "after"}));
}

TEST(StandInWarnings, NameTheOptionForThePlainTitle) {
  const CompiledDocument doc = CompilePlain("x\n", {"Licence ™", '#'});
  EXPECT_EQ(AsString(doc.Text.Bytes), "#Licence (TM)\rx\r");
  EXPECT_EQ(MessageLines(doc.Messages),
            (std::vector<std::string>{"0:0: warning: --title: U+2122 (™) has no code page 437 "
                                      "byte; written as (TM) here and after"}));
}

}  // namespace
