// Finding and filling the block in a program's bytes.
#include "builder/program_image.h"

#include <gtest/gtest.h>

#include "builder/builder_testing.h"
#include "builder/markup.h"
#include "document/document_block.h"

namespace {

// Checks that LocateBlock finds a document block in a program's bytes, that FillBlock changes just
// the fields it should, and that ReadBlock gets the document back. The programs are made up in
// memory: delivered blocks with known text around them, so each block's offset is the length of
// the text before it. Tests then alter single bytes through offsetof to see which fields the
// search depends on.
constexpr size_t BlockSize = sizeof(DocumentBlock);

std::vector<uint8_t> Image(const std::string& before, int blocks, const std::string& after) {
  std::string image = before;
  // "between" follows the last block too, so one block with the ending "tail" gives "betweentail"
  // after it.
  for (int i = 0; i < blocks; ++i) image += DeliveredBlockBytes() + "between";
  return AsBytes(image + after);
}

TEST(FindBlocks, FindsTheOneBlockWhateverItsMarginAndLength) {
  std::vector<uint8_t> image = Image("ELF header", 1, "trailer");
  // A packed program's margin and length.
  image[10 + offsetof(DocumentBlock, LeftMargin)] = 8;
  // Stores 0x1234 with the low byte first. The search has to accept it, as a packed program no
  // longer has the delivered length.
  image[10 + offsetof(DocumentBlock, DocLength)] = 0x34;
  image[10 + offsetof(DocumentBlock, DocLength) + 1] = 0x12;
  size_t offset = 0;
  std::string problem;
  ASSERT_TRUE(LocateBlock(image, offset, problem)) << problem;
  EXPECT_EQ(offset, 10u);
}

TEST(FindBlocks, RefusesProgramsWithoutExactlyOneBlock) {
  std::vector<uint8_t> altered = Image("x", 1, "");
  // The block starts at 1, after the "x". Flipping a bit makes the byte differ whatever value it
  // had.
  altered[1 + offsetof(DocumentBlock, StyleCodes)] ^= 1;  // not the delivered sets
  std::vector<uint8_t> spare = Image("x", 1, "");
  spare[1 + offsetof(DocumentBlock, Spare3)] = 1;
  std::vector<uint8_t> marker = Image("x", 1, "");
  marker[1 + offsetof(DocumentBlock, DocMarker) + 5] = 'Y';
  std::vector<uint8_t> truncated = Image("x", 1, "");
  // Leaves the block one byte short, with nothing after it.
  truncated.resize(1 + BlockSize - 1);
  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Problem;
  } cases[] = {
      {"no block", AsBytes("#!/bin/sh\necho hello\n"), "holds no document block"},
      {"a set differs", altered, "holds no document block"},
      {"the spare byte before the margin differs", spare, "holds no document block"},
      {"the marker differs", marker, "holds no document block"},
      {"cut short", truncated, "holds no document block"},
      {"two blocks", Image("x", 2, ""), "holds 2 document blocks"},
      {"three blocks", Image("x", 3, ""), "holds 3 document blocks"},
  };
  for (const auto& c : cases) {
    size_t offset = 0;
    std::string problem;
    EXPECT_FALSE(LocateBlock(c.Bytes, offset, problem)) << c.Name;
    // Compares just the start, so a message may go on with more detail.
    EXPECT_EQ(problem.substr(0, std::string(c.Problem).size()), c.Problem) << c.Name;
  }
}

TEST(FillBlock, WritesTextLengthMarginAndColoursOnly) {
  std::vector<uint8_t> image = Image("head", 1, "tail");
  const size_t at = 4;
  // The first fill leaves a longer text, another margin and other colours behind. Its 301 bytes
  // store the length 302, or 0x012E, so the second fill must also reset the high length byte and
  // clear the leftover z's.
  FillBlock(image, at,
            CompileMarkup("{margin 5}\n{colours 1F 1E 30}\n" + std::string(300, 'z') + "\n"));
  FillBlock(image, at, CompileMarkup("{margin 2}\n{scheme 5}\n{title f}T\nHi\n"));

  std::string expected = "head" + DeliveredBlockBytes() + "betweentail";
  const std::string text = "fT\rHi\r";
  expected.replace(4 + offsetof(DocumentBlock, Text), text.size(), text);
  // The stored length is one more than the text: 6 bytes give 7.
  expected[4 + offsetof(DocumentBlock, DocLength)] = static_cast<char>(text.size() + 1);
  expected[4 + offsetof(DocumentBlock, LeftMargin)] = 2;
  expected[4 + offsetof(DocumentBlock, BlockNormalAttr)] = 0x0F;
  expected[4 + offsetof(DocumentBlock, BlockHighlightAttr)] = 0x0E;
  expected[4 + offsetof(DocumentBlock, BlockStatusAttr)] = 0x4F;
  const std::string actual = AsString(image);
  ASSERT_EQ(actual.size(), expected.size());
  // Compared byte by byte so that a failure names the offset within the block; a negative one lies
  // in "head".
  for (size_t i = 0; i < actual.size(); ++i)
    ASSERT_EQ(static_cast<int>(static_cast<uint8_t>(actual[i])),
              static_cast<int>(static_cast<uint8_t>(expected[i])))
        << "at block offset " << static_cast<long>(i) - 4;
}

TEST(FillBlock, TakesAFullBlockAndReadsItBack) {
  std::vector<uint8_t> image = Image("", 1, "");
  // With its line end this makes 10000 bytes, the most a block holds, stored as 10001 or 0x2711.
  const CompiledDocument doc = CompileMarkup(std::string(9999, 'a') + "\n");
  ASSERT_FALSE(doc.HasErrors());
  FillBlock(image, 0, doc);
  StoredDocument back;
  std::string problem;
  ASSERT_TRUE(ReadBlock(image, 0, back, problem)) << problem;
  EXPECT_EQ(back.Text, doc.Text.Bytes);
  EXPECT_EQ(image[offsetof(DocumentBlock, DocLength)], 0x11);  // 10001
  EXPECT_EQ(image[offsetof(DocumentBlock, DocLength) + 1], 0x27);
}

TEST(ReadBlock, RefusesADamagedLength) {
  // Zero is damaged because even an empty text stores 1; 10002 is the first value above a full
  // block's.
  for (const uint16_t length : {0, 10002, 0xFFFF}) {
    std::vector<uint8_t> image = Image("", 1, "");
    image[offsetof(DocumentBlock, DocLength)] = static_cast<uint8_t>(length & 0xFF);
    image[offsetof(DocumentBlock, DocLength) + 1] = static_cast<uint8_t>(length >> 8);
    StoredDocument doc;
    std::string problem;
    EXPECT_FALSE(ReadBlock(image, 0, doc, problem)) << length;
    EXPECT_NE(problem.find("damaged length"), std::string::npos) << problem;
  }
}

}  // namespace
