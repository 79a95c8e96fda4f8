// Text to number and back, as parameters and fields are read.
#include "console/numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ErrorPos is 0 when the whole text was read. Otherwise it is the 1-based position where reading
// failed, and the value is 0. Text that ends too soon points one past its end: "$" gives 2. An
// overflow points at the digit that no longer fits, so "99999999999" fails at 10 although it has
// 11. Hexadecimal may fill all 32 bits, which makes "$FFFFFFFF" -1.
TEST(TextToNumber, ReadsSignsBlanksAndHexadecimal) {
  const struct {
    const char* Text;
    int32_t Value;
    int ErrorPos;
  } cases[] = {
      {"18", 18, 0},
      {"  7", 7, 0},
      {"+5", 5, 0},
      {"-0", 0, 0},
      {"-1", -1, 0},
      {"$A", 10, 0},
      {"$ff", 255, 0},
      {"-$10", -16, 0},
      {"2147483647", 2147483647, 0},
      {"-2147483648", INT32_MIN, 0},
      {"$FFFFFFFF", -1, 0},
      {"", 0, 1},
      {"   ", 0, 4},
      {"7x", 0, 2},
      {"x", 0, 1},
      {"$", 0, 2},
      {"-", 0, 2},
      {"$G", 0, 2},
      {"1 ", 0, 2},
      {"2147483648", 0, 10},
      {"99999999999", 0, 10},
      {"$100000000", 0, 10},
      {"1.5", 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("[") + c.Text + "]");
    // No case expects -7, so a call that leaves the position unset fails.
    int16_t errorPos = -7;
    const std::string text = c.Text;
    const int32_t value = TextToNumber(
        TextRef(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint8_t>(text.size())),
        errorPos);
    EXPECT_EQ(value, c.Value);
    EXPECT_EQ(errorPos, c.ErrorPos);
  }
}

// The width is a minimum: 12345 in width 4 keeps its five digits.
TEST(NumberToText, RightAlignsInItsWidth) {
  auto text = [](int32_t v, uint8_t w) {
    const ShortString<255> s = NumberToText(v, w);
    return std::string(reinterpret_cast<const char*>(s.Chars), s.Length);
  };
  EXPECT_EQ(text(23, 4), "  23");
  EXPECT_EQ(text(9999, 4), "9999");
  EXPECT_EQ(text(12345, 4), "12345");
  EXPECT_EQ(text(-5, 3), " -5");
  EXPECT_EQ(text(0, 0), "0");
  EXPECT_EQ(text(9, 73), std::string(72, ' ') + "9");
  EXPECT_EQ(text(INT32_MIN, 0), "-2147483648");
}

// Bytes above 127 are tried too and must come back unchanged.
TEST(UpCase, ChangesOnlyLowerCaseLetters) {
  for (int c = 0; c < 256; ++c) {
    const uint8_t expected =
        (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : static_cast<uint8_t>(c);
    EXPECT_EQ(UpCase(static_cast<uint8_t>(c)), expected) << c;
  }
}

}  // namespace
