/*
 * Feeds KeyDecoder the bytes a terminal sends for its keys and compares the PC key words that come
 * out: scan code in the high byte, character in the low byte. Tables of cases go through ExpectAll
 * to Decode, which gives a new decoder one burst with Feed and closes it with Flush. Flush matters
 * because an unfinished sequence, even a lone Esc, stays held until the burst is known to be over.
 * Tests of learned sequences and of input in pieces drive a decoder directly, since there its
 * state has to last. The final test checks the mapping from terminfo capability names to the same
 * key words.
 */
#include "host/terminal_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/modified_keys.h"

namespace {

constexpr uint16_t Scan(uint8_t scan) {
  // The low byte stays zero, meaning a key without a character: 0x48 becomes 0x4800.
  return static_cast<uint16_t>(scan << 8);
}
// Esc carries a character as well as a scan code, 0x01 and 0x1B, so Scan cannot build it.
constexpr uint16_t Esc = 0x011B;
constexpr uint16_t Up = Scan(0x48), Down = Scan(0x50), Left = Scan(0x4B), Right = Scan(0x4D);
constexpr uint16_t Home = Scan(0x47), End = Scan(0x4F), PgUp = Scan(0x49), PgDn = Scan(0x51);
constexpr uint16_t Ins = Scan(0x52), Del = Scan(0x53), F1 = Scan(0x3B);

std::string Hex(const std::vector<uint16_t>& keys) {
  std::string text;
  // A blank, four hex digits and the terminating null take six bytes, and a 16-bit key cannot need
  // more digits.
  char word[8];
  for (uint16_t key : keys) {
    snprintf(word, sizeof word, " %04X", key);
    text += word;
  }
  return text.empty() ? " (none)" : text;
}

std::vector<uint16_t> Decode(std::string_view bytes, bool utf8 = true) {
  KeyDecoder decoder(utf8);
  std::deque<uint16_t> keys;
  decoder.Feed(bytes, keys);
  // Stands for the end of the burst: "\e" alone becomes Esc only here, and "\e[" becomes Alt-[.
  decoder.Flush(keys);
  return {keys.begin(), keys.end()};
}

struct DecodeCase {
  const char* Name;
  // Made from a literal, so the view ends at the first null byte; a case containing one would need
  // an explicit length.
  std::string_view Bytes;
  std::vector<uint16_t> Keys;
};

template <size_t N>
void ExpectAll(const DecodeCase (&cases)[N], bool utf8 = true) {
  for (const DecodeCase& c : cases) {
    const std::vector<uint16_t> keys = Decode(c.Bytes, utf8);
    EXPECT_EQ(keys, c.Keys) << c.Name << ": got" << Hex(keys) << ", expected" << Hex(c.Keys);
  }
}

TEST(KeyDecoder, KnowsTheFormsCommonTerminalsSend) {
  // The second parameter is one more than a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So "\e[1;5B"
  // is Ctrl-Down, 0x9100, and the 9 in "\e[1;9D" is Meta, which gives the same word as Alt. Shift
  // on an arrow is dropped because the PC has no separate word for it.
  const DecodeCase cases[] = {
      {"CSI arrows", "\e[A\e[B\e[D\e[C", {Up, Down, Left, Right}},
      {"SS3 arrows", "\eOA\eOB\eOD\eOC", {Up, Down, Left, Right}},
      {"Home in all its forms", "\e[H\eOH\e[1~\e[7~", {Home, Home, Home, Home}},
      {"End in all its forms", "\e[F\eOF\e[4~\e[8~", {End, End, End, End}},
      {"Insert, Delete, PgUp, PgDn", "\e[2~\e[3~\e[5~\e[6~", {Ins, Del, PgUp, PgDn}},
      {"F1 as SS3, as CSI 11 ~ and on the Linux console", "\eOP\e[11~\e[[A", {F1, F1, F1}},
      {"F2 .. F4 by SS3", "\eOQ\eOR\eOS", {Scan(0x3C), Scan(0x3D), Scan(0x3E)}},
      {"F5 .. F12 by number",
       "\e[15~\e[17~\e[21~\e[23~\e[24~",
       {Scan(0x3F), Scan(0x40), Scan(0x44), Scan(0x85), Scan(0x86)}},
      {"the Linux console's F5", "\e[[E", {Scan(0x3F)}},
      {"Ctrl-PgUp and Ctrl-PgDn", "\e[5;5~\e[6;5~", {Scan(0x84), Scan(0x76)}},
      {"Ctrl-Down as the PC gives it", "\e[1;5B", {Scan(0x91)}},
      {"Shift arrows are the arrows; Alt and Meta arrows the PC's Alt arrows",
       "\e[1;2A\e[1;3B\e[1;9D",
       {Up, Scan(0xA0), Scan(0x9B)}},
      {"Shift-F3, F5, F6, F7",
       "\e[1;2R\e[15;2~\e[17;2~\e[18;2~",
       {Scan(0x56), Scan(0x58), Scan(0x59), Scan(0x5A)}},
      {"Ctrl-F10 and Alt-F1, F2, F8, F9, F10",
       "\e[21;5~\e[1;3P\e[1;3Q\e[19;3~\e[20;3~\e[21;3~",
       {Scan(0x67), Scan(0x68), Scan(0x69), Scan(0x6F), Scan(0x70), Scan(0x71)}},
      {"Ctrl-F1", "\e[1;5P", {Scan(0x5E)}},
      {"rxvt's Shift and Ctrl forms", "\e[5^\e[6$\e[a\eOb", {Scan(0x84), PgDn, Up, Scan(0x91)}},
      {"Shift-Tab", "\e[Z", {Scan(0x0F)}},
      {"the keypad in application mode", "\eOM\eOq\eOk", {0x1C0D, 0x0231, 0x0D2B}},
      {"Alt-F1 as Esc and F1", "\e\eOP", {Scan(0x68)}},
      {"Esc and Up is Alt-Up", "\e\e[A", {Scan(0x98)}},
  };
  ExpectAll(cases);
}

// Every modified key in xterm's form gives the PC's own word for it, used
// by the viewer or not; the page's tests hold the browser to the same table.
TEST(KeyDecoder, ModifiedKeysAsThePcGivesThem) {
  const std::vector<ModifiedKey> keys = ModifiedKeys();
  // Three modifiers times twenty keys make 60. The assertion stops the test here, because the loop
  // below would pass on an empty table without checking anything.
  ASSERT_EQ(keys.size(), 60u) << "Shift, Ctrl and Alt with eight grey keys and twelve F-keys";
  for (const ModifiedKey& key : keys) {
    const std::vector<uint16_t> got = Decode(key.Xterm);
    EXPECT_EQ(got, std::vector<uint16_t>{key.Word})
        << key.Name() << ": got" << Hex(got) << ", expected" << Hex({key.Word});
  }
}

TEST(KeyDecoder, UnknownSequencesGiveNothing) {
  // An unknown sequence must be swallowed up to its final byte; if only its start were dropped,
  // the X of "\e[1;5X" would arrive as typed text. What follows must survive: the f after it is a
  // plain f, and the CR that cuts off "\e[1" still counts as Enter.
  const DecodeCase cases[] = {
      {"unknown finals", "\e[1;5X\e[y\eOz", {}},
      {"unknown numbers", "\e[9~\e[16~\e[99~\e[200~", {}},
      {"private parameters", "\e[?25h\e[>1;2c\e[<0;1;2M", {}},
      {"focus reports", "\e[I\e[O", {}},
      {"too many parameters", "\e[1;2;3A", {}},
      {"a key after an unknown sequence", "\e[1;5Xf", {0x2166}},
      {"a control cuts a sequence off", "\e[1\r", {0x1C0D}},
      {"an endless sequence is noise", "\e[11111111111111111111111111111111111111~", {}},
  };
  ExpectAll(cases);
}

TEST(KeyDecoder, TypedCharactersAndAlt) {
  // U+0080 to U+00FF are read as Alt plus the character 0x80 lower: U+00E9 gives 0x69, i, hence
  // Alt-i, while U+00A0 gives a space, which has no Alt code, so three characters yield two keys.
  // Stray high bytes follow the same rule, and the x after "\xe4" must not be lost with it. Arrows
  // and other glyphs of control bytes are refused because their code page bytes would pass for
  // control keys: U+2190 is byte 0x1B, the same as Esc.
  const DecodeCase cases[] = {
      {"Enter as CR and LF", "\r\n", {0x1C0D, 0x1C0D}},
      {"Backspace as DEL and BS", "\x7f\b", {0x0E08, 0x0E08}},
      {"Tab", "\t", {0x0F09}},
      {"letters, digits, space", "fR10 ", {0x2166, 0x1352, 0x0231, 0x0B30, 0x3920}},
      {"punctuation keeps its key", "?~\\", {0x353F, 0x297E, 0x2B5C}},
      {"Ctrl-letters", "\x01\x06\x1a", {0x1E01, 0x2106, 0x2C1A}},
      {"Ctrl-backslash is an ordinary key", "\x1c", {0x2B1C}},
      {"code page characters beyond U+00FF without scan code", "\u2591\u03b1", {0x00B0, 0x00E0}},
      {"glyphs of control bytes are not typed", "\u2190\u263a\u2302", {}},
      {"characters outside the code page are dropped", "\u20ac\u4e00", {}},
      {"Esc alone", "\e", {Esc}},
      {"Esc between keys", "a\e", {0x1E61, Esc}},
      {"Esc Esc is two Escs", "\e\e", {Esc, Esc}},
      {"Esc then a letter is Alt-letter", "\ed\eQ", {Scan(0x20), Scan(0x10)}},
      {"Alt-1, Alt-9, Alt-0", "\e1\e9\e0", {Scan(0x78), Scan(0x80), Scan(0x81)}},
      {"Alt-minus and Alt-equals", "\e-\e=", {Scan(0x82), Scan(0x83)}},
      {"Alt-Enter", "\e\r", {Scan(0x1C)}},
      {"Alt with a key that has no Alt code gives nothing", "\e \e\x01", {}},
      {"only the key after Esc takes Alt", "\exx", {Scan(0x2D), 0x2D78}},
      {"Alt-[ and Alt-O at the burst's end", "\e[", {Scan(0x1A)}},
      {"Alt-O", "\eO", {Scan(0x18)}},
      // xterm in a UTF-8 locale: the key's character plus 0x80, as UTF-8.
      {"xterm's Alt-3, Alt-0, Alt-D",
       "\xc2\xb3\xc2\xb0\xc3\xa4",
       {Scan(0x7A), Scan(0x81), Scan(0x20)}},
      {"U+0080 to U+00FF are never text", "\u00e9\u00fc\u00a0", {Scan(0x17), Scan(0x2B)}},
      {"Esc then xterm's Alt-D", "\e\xc3\xa4", {Scan(0x20)}},
      {"8-bit meta: a byte that starts no character", "\xb1", {Scan(0x78)}},
      {"8-bit meta: a lead byte that nothing follows", "\xe4", {Scan(0x20)}},
      {"8-bit meta: a lead byte that no continuation follows", "\xe4x", {Scan(0x20), 0x2D78}},
  };
  ExpectAll(cases);
}

TEST(KeyDecoder, WithoutUtf8HighBytesAreMeta) {
  // Here each byte stands alone with its top bit removed: 0xE4 is d and 0xB1 is 1. With UTF-8 on,
  // 0xE4 would be taken as the start of a three-byte character.
  const DecodeCase cases[] = {
      {"Alt-d and Alt-1", "\xe4\xb1", {Scan(0x20), Scan(0x78)}},
      {"Alt-F", "\xc6", {Scan(0x21)}},
  };
  ExpectAll(cases, false);
}

TEST(KeyDecoder, SequencesOfTheTerminalsEntryWin) {
  KeyDecoder decoder;
  decoder.Learn("\e[1~", End);          // a made-up entry that swaps Home and End
  decoder.Learn("\e[25~", Scan(0x56));  // rxvt's Shift-F3
  decoder.Learn("\x7f", Del);           // single bytes stay characters
  std::deque<uint16_t> keys;
  decoder.Feed("\e[1~\e[25~\x7f\e[4~", keys);
  decoder.Flush(keys);
  const std::vector<uint16_t> got(keys.begin(), keys.end());
  // The first End comes from the learned entry, which overrides the built-in Home; the last is the
  // built-in meaning of "\e[4~", which nothing replaced. 0x7F still gives Backspace, not Del.
  const std::vector<uint16_t> expected{End, Scan(0x56), 0x0E08, End};
  EXPECT_EQ(got, expected) << "got" << Hex(got);
}

TEST(KeyDecoder, HoldsAnOpenSequenceUntilTheBurstEnds) {
  KeyDecoder decoder;
  std::deque<uint16_t> keys;
  decoder.Feed("\e[1;", keys);  // Ctrl-Home, in pieces
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed("5", keys);
  decoder.Feed("~", keys);
  // The final byte completes the key without a Flush, so a finished sequence never waits for the
  // burst to end.
  EXPECT_FALSE(decoder.Pending());
  decoder.Feed("\e", keys);
  EXPECT_TRUE(decoder.Pending());
  // Without this Flush the d below would join the held Esc and come out as Alt-d, 0x2000.
  decoder.Flush(keys);
  // The next burst starts afresh: its letter is a plain letter.
  decoder.Feed("d", keys);
  decoder.Flush(keys);
  const std::vector<uint16_t> got(keys.begin(), keys.end());
  const std::vector<uint16_t> expected{Scan(0x77), Esc, 0x2064};
  EXPECT_EQ(got, expected) << "got" << Hex(got);
}

struct CapabilityCase {
  const char* Name;
  // Zero means that the name must give no key.
  uint16_t Key;
};

TEST(KeyCapabilities, NameThePcKeys) {
  // Function key numbers run in blocks of twelve: plain, Shift, Ctrl, Ctrl-Shift, Alt, Alt-Shift.
  // So kf15 is Shift-F3 (15 - 12), and kf34 and kf46 are both F10 with Ctrl (34 - 24, 46 - 36).
  // The digit ending a name such as kNXT5 is the modifier number of the sequences, but 9 is not
  // accepted here.
  const CapabilityCase cases[] = {
      {"kcuu1", Up},        {"knp", PgDn},        {"kf1", F1},           {"kf11", Scan(0x85)},
      {"kf15", Scan(0x56)}, {"kf34", Scan(0x67)}, {"kf46", Scan(0x67)},  {"kf49", Scan(0x68)},
      {"kf61", Scan(0x68)}, {"kf25", Scan(0x5E)}, {"kNXT5", Scan(0x76)}, {"kPRV5", Scan(0x84)},
      {"kUP5", Scan(0x8D)}, {"kNXT", PgDn},       {"kent", 0x1C0D},      {"kcbt", Scan(0x0F)},
      {"kf99", 0},          {"kUP9", 0},          {"kUPX", 0},           {"kmous", 0},
  };
  for (const CapabilityCase& c : cases) EXPECT_EQ(PcKeyOfCapability(c.Name), c.Key) << c.Name;
  // Checks the opposite direction: a listed name that the mapping does not know would give 0,
  // which is no key.
  for (const std::string& name : KeyCapabilityNames())
    EXPECT_NE(PcKeyOfCapability(name), 0) << name << " is listed but names no key";
}

}  // namespace
