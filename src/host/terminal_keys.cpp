#include "host/terminal_keys.h"

#include "document/code_page.h"
// Last: curses defines macros that clash with names in the standard headers.
#include <curses.h>

namespace {

constexpr uint16_t Scan(uint8_t scan) {
  return static_cast<uint16_t>(scan << 8);
}
constexpr uint16_t EscKey = 0x011B;
constexpr uint32_t EscChar = 27;

// The PC keyboard's rows, US layout: consecutive scan codes from the first.
struct KeyRow {
  uint8_t FirstScan;
  std::string_view Plain, Shifted;
};
constexpr KeyRow KeyRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {0x39, " ", " "},
};

// Control characters with keys of their own; Ctrl-A .. Ctrl-Z not listed
// here take their letter's scan code.
struct CharKey {
  uint32_t Char;
  uint16_t Key;
};
constexpr CharKey ControlChars[] = {
    {8, 0x0E08},  {127, 0x0E08}, {9, 0x0F09},  {10, 0x1C0D}, {13, 0x1C0D},    {27, EscKey},
    {28, 0x2B1C}, {29, 0x1B1D},  {30, 0x071E}, {31, 0x0C1F}, {0, Scan(0x03)},
};

struct CodeKey {
  int Code;
  uint16_t Key;
};
// Shift with a grey key gives the plain key, as on the PC.
constexpr CodeKey KeyCodes[] = {
    {KEY_UP, Scan(0x48)},    {KEY_DOWN, Scan(0x50)},  {KEY_LEFT, Scan(0x4B)},
    {KEY_RIGHT, Scan(0x4D)}, {KEY_HOME, Scan(0x47)},  {KEY_END, Scan(0x4F)},
    {KEY_PPAGE, Scan(0x49)}, {KEY_NPAGE, Scan(0x51)}, {KEY_IC, Scan(0x52)},
    {KEY_DC, Scan(0x53)},    {KEY_ENTER, 0x1C0D},     {KEY_BACKSPACE, 0x0E08},
    {KEY_BTAB, Scan(0x0F)},  {KEY_A1, Scan(0x47)},    {KEY_A3, Scan(0x49)},
    {KEY_C1, Scan(0x4F)},    {KEY_C3, Scan(0x51)},    {KEY_SR, Scan(0x48)},
    {KEY_SF, Scan(0x50)},    {KEY_SLEFT, Scan(0x4B)}, {KEY_SRIGHT, Scan(0x4D)},
    {KEY_SHOME, Scan(0x47)}, {KEY_SEND, Scan(0x4F)},  {KEY_SPREVIOUS, Scan(0x49)},
    {KEY_SNEXT, Scan(0x51)}, {KEY_SIC, Scan(0x52)},   {KEY_SDC, Scan(0x53)},
};

// Terminfo's function keys come in groups of twelve: plain, Shift, Ctrl,
// Ctrl-Shift, Alt, Alt-Shift. The PC gives Alt precedence over Ctrl and Ctrl
// over Shift.
struct FunctionGroup {
  uint8_t F1, F11;
};
constexpr FunctionGroup FunctionGroups[] = {
    {0x3B, 0x85}, {0x54, 0x87}, {0x5E, 0x89}, {0x5E, 0x89}, {0x68, 0x8B}, {0x68, 0x8B},
};

// The grey keys that terminfo names with xterm's modifier digit.
struct GreyKey {
  std::string_view Name;
  uint8_t Plain, Ctrl, Alt;
};
constexpr GreyKey GreyKeys[] = {
    {"kUP", 0x48, 0x8D, 0x98},  {"kDN", 0x50, 0x91, 0xA0},  {"kLFT", 0x4B, 0x73, 0x9B},
    {"kRIT", 0x4D, 0x74, 0x9D}, {"kHOM", 0x47, 0x77, 0x97}, {"kEND", 0x4F, 0x75, 0x9F},
    {"kPRV", 0x49, 0x84, 0x99}, {"kNXT", 0x51, 0x76, 0xA1}, {"kIC", 0x52, 0x92, 0xA2},
    {"kDC", 0x53, 0x93, 0xA3},
};
enum class Modifier { Plain, Ctrl, Alt };
// By xterm's modifier digit 2..7: Shift, Alt, Alt-Shift, Ctrl, Ctrl-Shift,
// Ctrl-Alt.
constexpr Modifier Modifiers[] = {
    Modifier::Plain, Modifier::Alt, Modifier::Alt, Modifier::Ctrl, Modifier::Ctrl, Modifier::Alt,
};

// Alt with a key that is already two bytes: the function keys and the grey
// keys have Alt codes of their own.
struct KeyPair {
  uint16_t Key, Alt;
};
constexpr KeyPair AltOfSpecial[] = {
    {0x1C0D, Scan(0x1C)},     {0x0E08, Scan(0x0E)},     {0x0F09, Scan(0xA5)},
    {EscKey, Scan(0x01)},     {Scan(0x85), Scan(0x8B)}, {Scan(0x86), Scan(0x8C)},
    {Scan(0x87), Scan(0x8B)}, {Scan(0x88), Scan(0x8C)}, {Scan(0x89), Scan(0x8B)},
    {Scan(0x8A), Scan(0x8C)},
};

template <typename Table, typename Match>
auto Find(const Table& table, Match match) -> decltype(&table[0]) {
  for (const auto& entry : table)
    if (match(entry)) return &entry;
  return nullptr;
}

uint8_t ScanOfChar(uint32_t ch) {
  for (const KeyRow& row : KeyRows) {
    for (size_t i = 0; i < row.Plain.size(); ++i)
      if (static_cast<unsigned char>(row.Plain[i]) == ch ||
          static_cast<unsigned char>(row.Shifted[i]) == ch)
        return static_cast<uint8_t>(row.FirstScan + i);
  }
  return 0;
}

}  // namespace

uint16_t PcKeyOfKeyCode(int keyCode) {
  // Curses numbers function keys up to 63; the codes after them are others.
  if (keyCode >= KEY_F(1) && keyCode <= KEY_F(63)) {
    const int index = keyCode - KEY_F(1);
    const FunctionGroup& group = FunctionGroups[index / 12];
    const int key = index % 12;
    return Scan(static_cast<uint8_t>(key < 10 ? group.F1 + key : group.F11 + key - 10));
  }
  const CodeKey* found = Find(KeyCodes, [&](const CodeKey& k) { return k.Code == keyCode; });
  return found != nullptr ? found->Key : 0;
}

uint16_t PcKeyOfKeyName(std::string_view name) {
  for (const GreyKey& grey : GreyKeys) {
    if (!name.starts_with(grey.Name)) continue;
    const std::string_view digit = name.substr(grey.Name.size());
    if (digit.size() > 1) continue;
    const int number = digit.empty() ? 2 : digit[0] - '0';
    if (number < 2 || number > 7) return 0;
    switch (Modifiers[number - 2]) {
      case Modifier::Plain:
        return Scan(grey.Plain);
      case Modifier::Ctrl:
        return Scan(grey.Ctrl);
      case Modifier::Alt:
        return Scan(grey.Alt);
    }
  }
  return 0;
}

uint16_t PcKeyOfCharacter(uint32_t codePoint) {
  if (const CharKey* control =
          Find(ControlChars, [&](const CharKey& k) { return k.Char == codePoint; }))
    return control->Key;
  if (codePoint < 0x20)
    return static_cast<uint16_t>(Scan(ScanOfChar('a' + codePoint - 1)) | codePoint);
  if (codePoint < 0x7F) return static_cast<uint16_t>(Scan(ScanOfChar(codePoint)) | codePoint);
  // Beyond ASCII the PC types only the upper half of its code page, with no
  // scan code, as Alt and the keypad's digits do; the glyphs of control bytes
  // would arrive as commands.
  const int byte = ByteOfGlyph(codePoint);
  return byte >= 0x80 ? static_cast<uint16_t>(byte) : 0;
}

uint16_t AltFormOf(uint16_t key) {
  if (const KeyPair* special = Find(AltOfSpecial, [&](const KeyPair& p) { return p.Key == key; }))
    return special->Alt;
  const uint8_t scan = static_cast<uint8_t>(key >> 8);
  const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
  if (ch == 0) {
    for (const FunctionGroup& group : FunctionGroups)
      if (scan >= group.F1 && scan < group.F1 + 10)
        return Scan(static_cast<uint8_t>(FunctionGroups[4].F1 + scan - group.F1));
    for (const GreyKey& grey : GreyKeys)
      if (scan == grey.Plain || scan == grey.Ctrl) return Scan(grey.Alt);
    return key;
  }
  // The digit row's Alt codes follow one another from Alt-1; the letters and
  // the other printable keys give their scan code alone.
  if (ch <= 0x20 || ch >= 0x7F) return 0;
  if (scan >= 0x02 && scan <= 0x0D) return Scan(static_cast<uint8_t>(0x76 + scan));
  return Scan(scan);
}

void KeyDecoder::LearnKeyName(int keyCode, std::string_view name) {
  if (const uint16_t key = PcKeyOfKeyName(name)) named_[keyCode] = key;
}

uint16_t KeyDecoder::PcKeyOf(TerminalInput input) const {
  if (!input.IsKeyCode) return PcKeyOfCharacter(input.Value);
  const auto named = named_.find(static_cast<int>(input.Value));
  if (named != named_.end()) return named->second;
  return PcKeyOfKeyCode(static_cast<int>(input.Value));
}

void KeyDecoder::Feed(TerminalInput input, std::deque<uint16_t>& keys) {
  const bool isEscape = !input.IsKeyCode && input.Value == EscChar;
  if (escapeHeld_) {
    escapeHeld_ = false;
    // Two escapes: the first was the Esc key, the second may prefix a key.
    if (isEscape) {
      keys.push_back(EscKey);
      escapeHeld_ = true;
      return;
    }
    const uint16_t key = PcKeyOf(input);
    if (const uint16_t alt = key != 0 ? AltFormOf(key) : 0) keys.push_back(alt);
    return;
  }
  if (isEscape) {
    escapeHeld_ = true;
    return;
  }
  if (const uint16_t key = PcKeyOf(input)) keys.push_back(key);
}

void KeyDecoder::Flush(std::deque<uint16_t>& keys) {
  if (escapeHeld_) keys.push_back(EscKey);
  escapeHeld_ = false;
}
