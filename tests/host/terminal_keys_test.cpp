#include "host/terminal_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
// Last: curses defines macros that clash with names in the standard headers.
#include <curses.h>

namespace {

constexpr uint16_t Scan(uint8_t scan) {
  return static_cast<uint16_t>(scan << 8);
}

TerminalInput Code(int code) {
  return {true, static_cast<uint32_t>(code)};
}
TerminalInput Char(uint32_t ch) {
  return {false, ch};
}

std::string Hex(const std::vector<uint16_t>& keys) {
  std::string text;
  char word[8];
  for (uint16_t key : keys) {
    snprintf(word, sizeof word, " %04X", key);
    text += word;
  }
  return text.empty() ? " (none)" : text;
}

// Curses makes up codes for the keys that terminfo names; these stand in.
constexpr int FirstNamedCode = KEY_MAX + 10;
const char* const NamedKeys[] = {"kUP5",  "kDN3",  "kNXT5", "kPRV5", "kHOM5", "kEND5",
                                 "kLFT5", "kRIT3", "kDC",   "kUP8",  "kUPX",  "kf13"};
int NamedCode(std::string_view name) {
  for (size_t i = 0; i < std::size(NamedKeys); ++i)
    if (name == NamedKeys[i]) return FirstNamedCode + static_cast<int>(i);
  return -1;
}

std::vector<uint16_t> Decode(const std::vector<TerminalInput>& inputs) {
  KeyDecoder decoder;
  for (size_t i = 0; i < std::size(NamedKeys); ++i)
    decoder.LearnKeyName(FirstNamedCode + static_cast<int>(i), NamedKeys[i]);
  std::deque<uint16_t> keys;
  for (const TerminalInput& input : inputs) decoder.Feed(input, keys);
  decoder.Flush(keys);
  return {keys.begin(), keys.end()};
}

struct DecodeCase {
  const char* Name;
  std::vector<TerminalInput> Inputs;
  std::vector<uint16_t> Keys;
};

TEST(KeyDecoder, TurnsTerminalInputIntoPcKeys) {
  const DecodeCase cases[] = {
      {"arrows",
       {Code(KEY_UP), Code(KEY_DOWN), Code(KEY_LEFT), Code(KEY_RIGHT)},
       {Scan(0x48), Scan(0x50), Scan(0x4B), Scan(0x4D)}},
      {"paging keys",
       {Code(KEY_PPAGE), Code(KEY_NPAGE), Code(KEY_HOME), Code(KEY_END)},
       {Scan(0x49), Scan(0x51), Scan(0x47), Scan(0x4F)}},
      {"Ins and Del", {Code(KEY_IC), Code(KEY_DC)}, {Scan(0x52), Scan(0x53)}},
      {"keypad corners", {Code(KEY_A1), Code(KEY_C3)}, {Scan(0x47), Scan(0x51)}},
      {"shifted grey keys are plain", {Code(KEY_SR), Code(KEY_SNEXT)}, {Scan(0x48), Scan(0x51)}},
      {"F1 and F10", {Code(KEY_F(1)), Code(KEY_F(10))}, {Scan(0x3B), Scan(0x44)}},
      {"F11 and F12", {Code(KEY_F(11)), Code(KEY_F(12))}, {Scan(0x85), Scan(0x86)}},
      {"Shift-F1, F3, F5, F6, F7, F10",
       {Code(KEY_F(13)), Code(KEY_F(15)), Code(KEY_F(17)), Code(KEY_F(18)), Code(KEY_F(19)),
        Code(KEY_F(22))},
       {Scan(0x54), Scan(0x56), Scan(0x58), Scan(0x59), Scan(0x5A), Scan(0x5D)}},
      {"Ctrl-F1 and Ctrl-F10", {Code(KEY_F(25)), Code(KEY_F(34))}, {Scan(0x5E), Scan(0x67)}},
      {"Ctrl-Shift-F10 is Ctrl-F10", {Code(KEY_F(46))}, {Scan(0x67)}},
      {"Alt-F1, F2, F8, F9, F10",
       {Code(KEY_F(49)), Code(KEY_F(50)), Code(KEY_F(56)), Code(KEY_F(57)), Code(KEY_F(58))},
       {Scan(0x68), Scan(0x69), Scan(0x6F), Scan(0x70), Scan(0x71)}},
      {"Alt-Shift-F1 is Alt-F1", {Code(KEY_F(61))}, {Scan(0x68)}},
      {"Ctrl-PgUp and Ctrl-PgDn by name",
       {Code(NamedCode("kPRV5")), Code(NamedCode("kNXT5"))},
       {Scan(0x84), Scan(0x76)}},
      {"Ctrl-Home, Ctrl-End, Ctrl-Up, Ctrl-Left by name",
       {Code(NamedCode("kHOM5")), Code(NamedCode("kEND5")), Code(NamedCode("kUP5")),
        Code(NamedCode("kLFT5"))},
       {Scan(0x77), Scan(0x75), Scan(0x8D), Scan(0x73)}},
      {"Alt-Down and Alt-Right by name",
       {Code(NamedCode("kDN3")), Code(NamedCode("kRIT3"))},
       {Scan(0xA0), Scan(0x9D)}},
      {"Shift-Del by its bare name", {Code(NamedCode("kDC"))}, {Scan(0x53)}},
      {"names that are no grey key give nothing",
       {Code(NamedCode("kUP8")), Code(NamedCode("kUPX")), Code(NamedCode("kf13"))},
       {}},
      {"codes the PC has no key for", {Code(KEY_MOUSE), Code(KEY_RESIZE), Code(KEY_MAX + 5)}, {}},
      {"Enter as CR, LF and the keypad's",
       {Char(13), Char(10), Code(KEY_ENTER)},
       {0x1C0D, 0x1C0D, 0x1C0D}},
      {"Backspace as DEL, BS and the key code",
       {Char(127), Char(8), Code(KEY_BACKSPACE)},
       {0x0E08, 0x0E08, 0x0E08}},
      {"Tab and Shift-Tab", {Char(9), Code(KEY_BTAB)}, {0x0F09, Scan(0x0F)}},
      {"letters, digits, space",
       {Char('f'), Char('R'), Char('1'), Char('0'), Char(' ')},
       {0x2166, 0x1352, 0x0231, 0x0B30, 0x3920}},
      {"punctuation keeps its key", {Char('?'), Char('~'), Char('\\')}, {0x353F, 0x297E, 0x2B5C}},
      {"Ctrl-letters", {Char(1), Char(6), Char(26)}, {0x1E01, 0x2106, 0x2C1A}},
      {"code page letters without scan code",
       {Char(0xE9), Char(0x2591), Char(0x00A0)},
       {0x0082, 0x00B0, 0x00FF}},
      {"glyphs of control bytes are not typed", {Char(0x2190), Char(0x263A), Char(0x2302)}, {}},
      {"characters outside the code page are dropped", {Char(0x20AC), Char(0x4E00)}, {}},
      {"Esc alone", {Char(27)}, {0x011B}},
      {"Esc between keys", {Char('a'), Char(27)}, {0x1E61, 0x011B}},
      {"Esc Esc is two Escs", {Char(27), Char(27)}, {0x011B, 0x011B}},
      {"Esc then a letter is Alt-letter",
       {Char(27), Char('d'), Char(27), Char('Q')},
       {Scan(0x20), Scan(0x10)}},
      {"Alt-1, Alt-9, Alt-0",
       {Char(27), Char('1'), Char(27), Char('9'), Char(27), Char('0')},
       {Scan(0x78), Scan(0x80), Scan(0x81)}},
      {"Alt-minus and Alt-equals",
       {Char(27), Char('-'), Char(27), Char('=')},
       {Scan(0x82), Scan(0x83)}},
      {"Esc then a function key is Alt with it",
       {Char(27), Code(KEY_F(1)), Char(27), Code(KEY_UP)},
       {Scan(0x68), Scan(0x98)}},
      {"Esc then Enter is Alt-Enter", {Char(27), Char(13)}, {Scan(0x1C)}},
      {"Alt with a key that has no Alt code gives nothing",
       {Char(27), Char(' '), Char(27), Char(1)},
       {}},
      {"only the key after Esc takes Alt", {Char(27), Char('x'), Char('x')}, {Scan(0x2D), 0x2D78}},
  };
  for (const DecodeCase& c : cases) {
    const std::vector<uint16_t> keys = Decode(c.Inputs);
    EXPECT_EQ(keys, c.Keys) << c.Name << ": got" << Hex(keys) << ", expected" << Hex(c.Keys);
  }
}

TEST(KeyDecoder, HoldsEscOnlyUntilTheBurstEnds) {
  KeyDecoder decoder;
  std::deque<uint16_t> keys;
  decoder.Feed({false, 27}, keys);
  EXPECT_TRUE(keys.empty());
  decoder.Flush(keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys.front(), 0x011B);
  // The next burst starts afresh: its letter is a plain letter.
  decoder.Feed({false, 'd'}, keys);
  decoder.Flush(keys);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys.back(), 0x2064);
}

}  // namespace
