// A page's document block: its base64 text and the builder's way in and out.
#include "builder/web_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The text on both sides of the block lets a comparison of the whole page show a change outside
// it.
std::string Page(const std::string& blockText) {
  return "<!DOCTYPE html><p>x</p>" + std::string(PageBlockOpening) + blockText +
         std::string(PageBlockClosing) + "<script>tail</script>";
}

TEST(Base64, EncodesAndDecodesEveryLengthAndByte) {
  // Lengths 1, 2 and 3 give two, one and no padding signs. The last entry passes its length, 4,
  // since its leading zero byte would otherwise end the string at once.
  const struct {
    std::string Bytes, Text;
  } cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\0\xff\x80\x7f", 4), "AP+Afw=="},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> bytes = Bytes(c.Bytes);
    EXPECT_EQ(Base64Encode(bytes.data(), bytes.size()), c.Text);
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(Base64Decode(c.Text, decoded)) << c.Text;
    EXPECT_EQ(decoded, bytes) << c.Text;
  }
  std::vector<uint8_t> all;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<uint8_t>(b));
  std::vector<uint8_t> decoded;
  ASSERT_TRUE(Base64Decode(Base64Encode(all.data(), all.size()), decoded));
  EXPECT_EQ(decoded, all);
}

TEST(Base64, RefusesWhatIsNotBase64AndPassesOverBlanks) {
  std::vector<uint8_t> decoded;
  EXPECT_TRUE(Base64Decode(" Zm9v\nYg==\r\n", decoded));
  EXPECT_EQ(decoded, Bytes("foob"));
  // In turn: a stray sign after a full group, data after the padding, a markup character, and a
  // group with three padding signs.
  for (const char* bad : {"Zm9v!", "Zg==Zg", "Zm9v<", "Z==="})
    EXPECT_FALSE(Base64Decode(bad, decoded)) << bad;
}

TEST(PageImage, FillsThePageBlockAndLeavesTheRestAsItWas) {
  std::vector<uint8_t> page = Bytes(Page("Zm9v"));
  std::vector<uint8_t> image;
  PageSlot slot;
  std::string problem;
  ASSERT_TRUE(ImageOfProgram(page, image, slot, problem)) << problem;
  EXPECT_TRUE(slot.IsPage);
  EXPECT_EQ(image, Bytes("foo"));
  // The new image has 12 bytes against 3, so the block's text grows from 4 to 16 characters and
  // the script behind it has to move along. The slot filled by ImageOfProgram is handed back to
  // PutImageBack with the same page.
  image = Bytes("longer block");
  PutImageBack(page, image, slot);
  EXPECT_EQ(std::string(page.begin(), page.end()), Page("bG9uZ2VyIGJsb2Nr"));
}

TEST(PageImage, AProgramThatIsNoPageIsItsOwnImage) {
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x7f
  // escape.
  std::vector<uint8_t> program = Bytes(
      "\x7f"
      "ELF binary bytes");
  std::vector<uint8_t> image;
  PageSlot slot;
  std::string problem;
  ASSERT_TRUE(ImageOfProgram(program, image, slot, problem));
  EXPECT_FALSE(slot.IsPage);
  EXPECT_EQ(image, program);
  // Changing one byte makes the image differ from the program, so the last check passes only if
  // PutImageBack really writes it.
  image[1] = 'e';
  PutImageBack(program, image, slot);
  EXPECT_EQ(program, image);
}

TEST(PageImage, ADamagedPageBlockIsReported) {
  const std::string unclosed = "<!DOCTYPE html>" + std::string(PageBlockOpening) + "Zm9v";
  // A bad character, two blocks in one page and a block without its closing all give the same
  // message.
  for (const std::string& text : {Page("Zm9v!"), Page("Zm9v") + Page("Zm9v"), unclosed}) {
    std::vector<uint8_t> image;
    PageSlot slot;
    std::string problem;
    EXPECT_FALSE(ImageOfProgram(Bytes(text), image, slot, problem)) << text;
    EXPECT_EQ(problem, "is a page whose document block is damaged");
  }
}

}  // namespace
