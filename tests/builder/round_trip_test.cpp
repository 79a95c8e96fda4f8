// A built program's source comes back so that packing it again gives the
// same block, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <sstream>

#include "builder/builder_testing.h"
#include "builder/extract.h"
#include "builder/markup.h"
#include "builder/pack_command.h"
#include "builder/program_file.h"
#include "builder/program_image.h"
#include "document/stored_values.h"

namespace {

// Checks that extracting a document's source and compiling it again loses nothing. Generated and
// hand-written documents go through SourceOfDocument and CompileMarkup in memory, and their text,
// margin and attributes are compared. Whole programs go through the pack command, once with
// --extract and once to pack the result, and are compared as files. Two further tests fix the
// exact markup that extraction writes, and one rebuilds the viewer from its blank form and the
// guide.
const PackPlaces NoPlaces{};

// ASSERT needs a function that returns nothing, so a failed read is only recorded here and the
// caller goes on with whatever bytes arrived.
std::string ReadOrFail(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string problem;
  EXPECT_TRUE(ReadWholeFile(path, bytes, problem)) << path << ": " << problem;
  return AsString(bytes);
}

// Gives the command's exit code. The error text replaces what errors held before, so one string
// can serve several calls in a row.
int Pack(const std::vector<std::string>& args, std::string* errors = nullptr) {
  std::ostringstream out, err;
  const int code = RunPackCommand(args, NoPlaces, out, err);
  if (errors != nullptr) *errors = err.str();
  return code;
}

// Compiling the extracted source gives the same text and settings.
void ExpectSourceRebuilds(const StoredDocument& doc) {
  const std::string source = SourceOfDocument(doc);
  const CompiledDocument again = CompileMarkup(source);
  // Stops here on errors, as comparing the text of a failed compilation would only bury the
  // messages. This leaves the helper alone; a caller in a loop has to look at HasFatalFailure.
  ASSERT_FALSE(again.HasErrors()) << testing::PrintToString(MessageLines(again.Messages))
                                  << "\nsource:\n"
                                  << source;
  EXPECT_EQ(AsString(again.Text.Bytes), AsString(doc.Text)) << "source:\n" << source;
  EXPECT_EQ(again.LeftMargin, doc.LeftMargin);
  EXPECT_EQ(again.NormalAttr, doc.NormalAttr);
  EXPECT_EQ(again.HighlightAttr, doc.HighlightAttr);
  EXPECT_EQ(again.StatusAttr, doc.StatusAttr);
}

// Documents of every byte, with links whose targets are right, wrong, zero
// padded or missing, and emphasis anywhere.
StoredDocument GeneratedDocument(unsigned seed) {
  std::mt19937 rng(seed);
  // The standard fixes the numbers mt19937 gives for a seed, and a plain remainder keeps them the
  // same with every library, so a failing seed can be run again. n must be above 0.
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  StoredDocument doc;
  doc.LeftMargin = static_cast<uint8_t>(pick(3) == 0 ? pick(80) : 0);
  doc.NormalAttr = static_cast<uint8_t>(pick(256));
  doc.HighlightAttr = static_cast<uint8_t>(pick(256));
  doc.StatusAttr = static_cast<uint8_t>(pick(256));
  std::vector<uint8_t>& t = doc.Text;
  // Draws again until the byte differs. It is called with 13, the line end, which would otherwise
  // cut a title or a line short.
  const auto anyByteBut = [&](uint8_t no) {
    uint8_t b;
    do b = static_cast<uint8_t>(pick(256));
    while (b == no);
    return b;
  };
  if (pick(2) == 0) {
    // Indexes the literal with 0 to 2, so its closing zero is never picked.
    t.push_back("#fp"[pick(3)]);
    for (int n = pick(30); n > 0; --n) t.push_back(anyByteBut(13));
    t.push_back(13);
  }
  const int lines = 1 + pick(40);
  for (int line = 0; line < lines; ++line) {
    for (int n = pick(12); n > 0; --n) {
      switch (pick(4)) {
        case 0:
          t.push_back(std::array<uint8_t, 6>{3, 4, 5, 6, 16, 17}[static_cast<size_t>(pick(6))]);
          break;
        case 1: {
          t.push_back(static_cast<uint8_t>('1' + pick(9)));
          t.push_back(0x0F);
          // Four in five targets are lines from 1 to lines; the others run from 0 to 1999 and may
          // lead nowhere.
          const int target = pick(5) == 0 ? pick(2000) : 1 + pick(lines);
          std::string digits = pick(6) == 0 ? "0" + std::to_string(target) : std::to_string(target);
          // Leaves a label and marker with no target. A digit drawn next, here or after a full
          // target, is then read as part of the number: target 1 followed by 2 is 12.
          if (pick(8) == 0) digits.clear();
          t.insert(t.end(), digits.begin(), digits.end());
          break;
        }
        case 2:
          t.push_back(static_cast<uint8_t>('0' + pick(10)));
          break;
        default:
          for (int k = pick(6); k > 0; --k) t.push_back(anyByteBut(13));
      }
    }
    // One document in four ends without a line end, so both endings are tried.
    if (line + 1 < lines || pick(4) != 0) t.push_back(13);
  }
  // Without a title line, a flag letter first would make one.
  if (!t.empty() && (t[0] == '#' || t[0] == 'f' || t[0] == 'p') &&
      std::find(t.begin(), t.end(), 13) == t.end())
    t.insert(t.begin(), ' ');
  return doc;
}

TEST(ExtractedSource, RebuildsGeneratedDocuments) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectSourceRebuilds(GeneratedDocument(seed));
    // Without this the loop would go on through the remaining seeds after a fatal failure.
    if (HasFatalFailure()) return;
  }
}

TEST(ExtractedSource, RebuildsEdgeDocuments) {
  // Literals are split after \x0F because a hex escape takes in every hex digit that follows. The
  // text that starts with a zero byte needs its length, 6, since a plain C string would end at
  // once.
  const std::vector<std::string> texts = {
      "",               // no bytes at all
      "fTitle only\r",  // LastLine 0
      "#\r",            // empty title
      std::string("\0\x0F\x0F"
                  "12\r",
                  6),  // markers without labels
      "1\x0F"
      "1\r",  // a link to its own line
      "3\x06\x0F"
      "1\r",     // a style code between label and marker
      "{}{{\r",  // braces
      "no line end",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    StoredDocument doc;
    doc.Text = AsBytes(text);
    doc.NormalAttr = 0x07;
    doc.HighlightAttr = 0x0E;
    doc.StatusAttr = 0x70;
    ExpectSourceRebuilds(doc);
  }
}

TEST(ExtractedSource, WritesLinksAndSettingsAsMarkup) {
  StoredDocument doc;
  // The second line has no words to make a name from, so its link gets line-2. The three
  // attributes come back together as one scheme, and only the opening brace is doubled.
  doc.Text = AsBytes(
      "pT\r\x06"
      "2\x0F"
      "2\x05 {x}\r\xC9\xCD\r");
  doc.LeftMargin = 3;
  doc.NormalAttr = 0x6E;
  doc.HighlightAttr = 0x6F;
  doc.StatusAttr = 0x40;
  EXPECT_EQ(SourceOfDocument(doc),
            "{margin 3}\n{scheme 18}\n{title p}T\n{b}{link 2 line-2}{/b} {{x}\n{#line-2}╔═\n");
}

// Links lead to names taken from their lines' words, so lines put in
// before a target keep every link on its line.
TEST(ExtractedSource, KeepsItsLinksWhenEdited) {
  StoredDocument doc;
  doc.Text = AsBytes(
      "#T\r1\x0F"
      "3 2\x0F"
      "4 3\x0F"
      "3\r\rThe End\r\xC9 The end!\r");
  // With these attributes the expected source has no scheme line.
  doc.NormalAttr = StoredNormalAttr;
  doc.HighlightAttr = StoredHighlightAttr;
  doc.StatusAttr = StoredStatusAttr;
  const std::string source = SourceOfDocument(doc);
  EXPECT_EQ(source,
            "{title #}T\n{link 1 the-end} {link 2 the-end-2} {link 3 the-end}\n\n"
            "{#the-end}The End\n{#the-end-2}╔ The end!\n");
  // The new line goes in before both targets, so 3 and 4 become 4 and 5 while the names in the
  // source stay as they are.
  const size_t at = source.find("{#the-end}");
  const CompiledDocument edited = CompileMarkup(source.substr(0, at) + "new\n" + source.substr(at));
  EXPECT_EQ(AsString(edited.Text.Bytes),
            "#T\r1\x0F"
            "4 2\x0F"
            "5 3\x0F"
            "4\r\rnew\rThe End\r\xC9 The end!\r");
}

TEST(DefaultDocument, IsTheGuideBuiltBySelfdocPack) {
  const std::string viewer = ReadOrFail(SELFDOC_VIEWER);
  const std::string blank = ReadOrFail(std::string(SELFDOC_VIEWER) + ".blank");
  const CompiledDocument guide = CompileMarkup(ReadOrFail(SELFDOC_GUIDE));
  ASSERT_FALSE(guide.HasErrors()) << testing::PrintToString(MessageLines(guide.Messages));
  std::vector<uint8_t> expected = AsBytes(blank);
  size_t offset = 0;
  std::string problem;
  // FillBlock writes at the offset found here, so the test cannot go on without it.
  ASSERT_TRUE(LocateBlock(expected, offset, problem)) << problem;
  FillBlock(expected, offset, guide);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both programs in full when they
  // differ.
  EXPECT_TRUE(AsString(expected) == viewer) << "build/selfdoc differs from the packed guide";
  EXPECT_EQ(guide.Text.Bytes[0], 'f');
}

TEST(DefaultDocument, ExtractedAndPackedAgainIsTheSameProgram) {
  ScratchFolder folder;
  std::string errors;
  ASSERT_EQ(Pack({"--extract", SELFDOC_VIEWER, "-o", folder.File("guide.sdoc")}, &errors), 0)
      << errors;
  // The stub is the blank viewer, so the guide in the result can only come from the extracted
  // source.
  ASSERT_EQ(Pack({"-q", "--stub", std::string(SELFDOC_VIEWER) + ".blank", folder.File("guide.sdoc"),
                  "-o", folder.File("again")},
                 &errors),
            0)
      << errors;
  EXPECT_TRUE(folder.Read("again") == ReadOrFail(SELFDOC_VIEWER));
}

TEST(BuiltProgram, ExtractedAndPackedAgainIsTheSameProgram) {
  ScratchFolder folder;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The generated text never goes into a program directly: its source is packed as first,
    // extracted, and packed again as second.
    folder.Write("first.sdoc", SourceOfDocument(GeneratedDocument(seed)));
    std::string errors;
    ASSERT_EQ(Pack({"-q", "--stub", SELFDOC_VIEWER, folder.File("first.sdoc"), "-o",
                    folder.File("first")},
                   &errors),
              0)
        << errors;
    ASSERT_EQ(Pack({"--extract", folder.File("first"), "-o", folder.File("second.sdoc")}, &errors),
              0)
        << errors;
    ASSERT_EQ(Pack({"-q", "--stub", SELFDOC_VIEWER, folder.File("second.sdoc"), "-o",
                    folder.File("second")},
                   &errors),
              0)
        << errors;
    EXPECT_TRUE(folder.Read("first") == folder.Read("second"));
  }
}

}  // namespace
