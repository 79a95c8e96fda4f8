#include "host/terminal_keys.h"

#include "console/platform.h"
#include "document/code_page.h"

namespace {

constexpr uint16_t Scan(uint8_t scan) {
  return static_cast<uint16_t>(scan << 8);
}
constexpr uint16_t EnterKey = 0x1C0D;
constexpr uint8_t EscByte = 0x1B;
// Longer than any key's sequence: what is still open then is noise.
constexpr size_t LongestSequence = 24;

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
    {8, 0x0E08},  {127, 0x0E08}, {9, 0x0F09},  {10, EnterKey}, {13, EnterKey},  {27, EscKeyWord},
    {28, 0x2B1C}, {29, 0x1B1D},  {30, 0x071E}, {31, 0x0C1F},   {0, Scan(0x03)},
};

// The grey keys by NamedKey, Up .. PgDn: plain, Ctrl and Alt scan codes.
struct GreyKey {
  uint8_t Plain, Ctrl, Alt;
};
constexpr GreyKey GreyKeys[] = {
    {0x48, 0x8D, 0x98}, {0x50, 0x91, 0xA0}, {0x4B, 0x73, 0x9B}, {0x4D, 0x74, 0x9D},
    {0x47, 0x77, 0x97}, {0x4F, 0x75, 0x9F}, {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3},
    {0x49, 0x84, 0x99}, {0x51, 0x76, 0xA1},
};

// The function keys' scan codes: plain, Shift, Ctrl, Alt. The PC gives Alt
// precedence over Ctrl and Ctrl over Shift.
struct FunctionGroup {
  uint8_t F1, F11;
};
constexpr FunctionGroup FunctionGroups[] = {{0x3B, 0x85}, {0x54, 0x87}, {0x5E, 0x89}, {0x68, 0x8B}};
enum FunctionGroupIndex { PlainGroup, ShiftGroup, CtrlGroup, AltGroup };

// The modified keys that the viewer acts on; any other modified form of a
// named key is taken as the plain key.
constexpr uint8_t ActedOnModified[] = {0x84, 0x76, 0x67, 0x68, 0x69, 0x6F,
                                       0x70, 0x71, 0x56, 0x58, 0x59, 0x5A};

// Alt with a key that is already two bytes: the function keys and the grey
// keys have Alt codes of their own.
struct KeyPair {
  uint16_t Key, Alt;
};
constexpr KeyPair AltOfSpecial[] = {
    {EnterKey, Scan(0x1C)},   {0x0E08, Scan(0x0E)},     {0x0F09, Scan(0xA5)},
    {EscKeyWord, Scan(0x01)}, {Scan(0x85), Scan(0x8B)}, {Scan(0x86), Scan(0x8C)},
    {Scan(0x87), Scan(0x8B)}, {Scan(0x88), Scan(0x8C)}, {Scan(0x89), Scan(0x8B)},
    {Scan(0x8A), Scan(0x8C)},
};

// Sequences by their final byte. CSI and SS3 share the cursor and F1..F4
// forms; rxvt adds Shift (CSI) and Ctrl (SS3) arrows in lower case.
struct FinalKey {
  char Final;
  NamedKey Key;
  uint8_t Modifiers = 0;
};
constexpr FinalKey SharedFinals[] = {
    {'A', NamedKey::Up},   {'B', NamedKey::Down}, {'C', NamedKey::Right}, {'D', NamedKey::Left},
    {'H', NamedKey::Home}, {'F', NamedKey::End},  {'P', NamedKey::F1},    {'Q', NamedKey::F2},
    {'R', NamedKey::F3},   {'S', NamedKey::F4},
};
constexpr FinalKey CsiFinals[] = {
    {'Z', NamedKey::BackTab},        {'a', NamedKey::Up, ModShift},
    {'b', NamedKey::Down, ModShift}, {'c', NamedKey::Right, ModShift},
    {'d', NamedKey::Left, ModShift},
};
constexpr FinalKey Ss3Finals[] = {
    {'a', NamedKey::Up, ModCtrl},
    {'b', NamedKey::Down, ModCtrl},
    {'c', NamedKey::Right, ModCtrl},
    {'d', NamedKey::Left, ModCtrl},
};
// The keypad in application mode sends SS3 and a letter for its keys.
struct FinalChar {
  char Final;
  char Char;
};
constexpr FinalChar Ss3Keypad[] = {
    {'M', '\r'}, {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},
    {'n', '.'},  {'o', '/'}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'},
    {'t', '4'},  {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};
// CSI number ~ (and rxvt's ^ $ @ for Ctrl, Shift, Ctrl-Shift).
struct NumberKey {
  int Number;
  NamedKey Key;
};
constexpr NumberKey TildeKeys[] = {
    {1, NamedKey::Home}, {2, NamedKey::Insert}, {3, NamedKey::Delete}, {4, NamedKey::End},
    {5, NamedKey::PgUp}, {6, NamedKey::PgDn},   {7, NamedKey::Home},   {8, NamedKey::End},
    {11, NamedKey::F1},  {12, NamedKey::F2},    {13, NamedKey::F3},    {14, NamedKey::F4},
    {15, NamedKey::F5},  {17, NamedKey::F6},    {18, NamedKey::F7},    {19, NamedKey::F8},
    {20, NamedKey::F9},  {21, NamedKey::F10},   {23, NamedKey::F11},   {24, NamedKey::F12},
};
constexpr FinalChar TildeFinals[] = {
    {'~', 0}, {'^', ModCtrl}, {'$', ModShift}, {'@', ModCtrl | ModShift}};

// Terminfo's key capabilities. Its function keys come in groups of twelve:
// plain, Shift, Ctrl, Ctrl-Shift, Alt, Alt-Shift.
struct CapabilityKey {
  std::string_view Name;
  NamedKey Key;
  uint8_t Modifiers = 0;
};
constexpr CapabilityKey Capabilities[] = {
    {"kcuu1", NamedKey::Up},
    {"kcud1", NamedKey::Down},
    {"kcub1", NamedKey::Left},
    {"kcuf1", NamedKey::Right},
    {"khome", NamedKey::Home},
    {"kend", NamedKey::End},
    {"kich1", NamedKey::Insert},
    {"kdch1", NamedKey::Delete},
    {"kpp", NamedKey::PgUp},
    {"knp", NamedKey::PgDn},
    {"kcbt", NamedKey::BackTab},
    {"ka1", NamedKey::Home},
    {"ka3", NamedKey::PgUp},
    {"kc1", NamedKey::End},
    {"kc3", NamedKey::PgDn},
    {"kri", NamedKey::Up, ModShift},
    {"kind", NamedKey::Down, ModShift},
};
constexpr uint8_t FunctionCapabilityGroups[] = {
    0, ModShift, ModCtrl, ModCtrl | ModShift, ModAlt, ModAlt | ModShift,
};
// The grey keys that terminfo names with xterm's modifier digit (kUP5) or,
// for Shift, bare (kNXT).
struct ModifiedCapability {
  std::string_view Name;
  NamedKey Key;
};
constexpr ModifiedCapability ModifiedCapabilities[] = {
    {"kUP", NamedKey::Up},     {"kDN", NamedKey::Down},   {"kLFT", NamedKey::Left},
    {"kRIT", NamedKey::Right}, {"kHOM", NamedKey::Home},  {"kEND", NamedKey::End},
    {"kIC", NamedKey::Insert}, {"kDC", NamedKey::Delete}, {"kPRV", NamedKey::PgUp},
    {"kNXT", NamedKey::PgDn},
};

template <typename Table, typename Match>
auto Find(const Table& table, Match match) -> decltype(&table[0]) {
  for (const auto& entry : table)
    if (match(entry)) return &entry;
  return nullptr;
}

template <size_t N>
const FinalKey* FinalKeyOf(const FinalKey (&own)[N], char final) {
  const auto match = [&](const FinalKey& k) { return k.Final == final; };
  const FinalKey* shared = Find(SharedFinals, match);
  return shared != nullptr ? shared : Find(own, match);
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

bool ViewerActsOn(uint16_t key) {
  for (uint8_t scan : ActedOnModified)
    if (key == Scan(scan)) return true;
  return false;
}

uint16_t FunctionKey(int index, int group) {
  const FunctionGroup& g = FunctionGroups[group];
  return Scan(static_cast<uint8_t>(index < 10 ? g.F1 + index : g.F11 + index - 10));
}

// Alt with a named key that the viewer acts on only in its plain form is
// the plain key, as for the xterm modifier forms.
uint16_t WithAlt(uint16_t key) {
  const uint16_t alt = AltFormOf(key);
  if ((key & 0xFF) == 0 && !ViewerActsOn(alt)) return key;
  return alt;
}

// The numbers of a CSI's parameters; false when they are not plain
// numbers (private forms such as ESC [ ? or ESC [ <).
bool ReadParameters(std::string_view text, int (&numbers)[2], int& count) {
  numbers[0] = numbers[1] = 0;
  count = 0;
  if (text.empty()) return true;
  count = 1;
  for (char c : text) {
    if (c == ';') {
      if (++count > 2) return false;
    } else if (c >= '0' && c <= '9') {
      int& n = numbers[count - 1];
      if (n < 1000) n = n * 10 + (c - '0');
    } else {
      return false;
    }
  }
  return true;
}

// Xterm's modifier parameter is one more than the modifier bits.
uint8_t ModifiersOfParameter(int parameter) {
  return parameter > 1 ? static_cast<uint8_t>((parameter - 1) & 0x0F) : 0;
}

uint16_t KeyOfCsi(std::string_view body, char final) {
  int numbers[2];
  int count;
  if (!ReadParameters(body, numbers, count)) return 0;
  if (const FinalChar* suffix =
          Find(TildeFinals, [&](const FinalChar& f) { return f.Final == final; })) {
    const NumberKey* key =
        Find(TildeKeys, [&](const NumberKey& k) { return k.Number == numbers[0]; });
    if (key == nullptr) return 0;
    return PcKeyOfNamedKey(key->Key,
                           static_cast<uint8_t>(suffix->Char | ModifiersOfParameter(numbers[1])));
  }
  const FinalKey* key = FinalKeyOf(CsiFinals, final);
  if (key == nullptr) return 0;
  // ESC [ 1 ; 5 B: the first number is always 1, the second the modifiers.
  const uint8_t modifiers = count == 2 ? ModifiersOfParameter(numbers[1]) : 0;
  return PcKeyOfNamedKey(key->Key, static_cast<uint8_t>(key->Modifiers | modifiers));
}

uint16_t KeyOfSs3(std::string_view body, char final) {
  int numbers[2];
  int count;
  if (!ReadParameters(body, numbers, count) || count > 1) return 0;
  if (const FinalChar* pad = Find(Ss3Keypad, [&](const FinalChar& f) { return f.Final == final; }))
    return PcKeyOfCharacter(static_cast<uint8_t>(pad->Char));
  const FinalKey* key = FinalKeyOf(Ss3Finals, final);
  if (key == nullptr) return 0;
  return PcKeyOfNamedKey(key->Key,
                         static_cast<uint8_t>(key->Modifiers | ModifiersOfParameter(numbers[0])));
}

bool IsFinal(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

uint16_t PcKeyOfNamedKey(NamedKey key, uint8_t modifiers) {
  const int index = static_cast<int>(key);
  const bool alt = (modifiers & (ModAlt | ModMeta)) != 0;
  const bool ctrl = (modifiers & ModCtrl) != 0;
  uint16_t plain, modified;
  if (key == NamedKey::BackTab) return Scan(0x0F);
  if (key >= NamedKey::F1) {
    const int function = index - static_cast<int>(NamedKey::F1);
    plain = FunctionKey(function, PlainGroup);
    modified = FunctionKey(function, alt                      ? AltGroup
                                     : ctrl                   ? CtrlGroup
                                     : (modifiers & ModShift) ? ShiftGroup
                                                              : PlainGroup);
  } else {
    const GreyKey& grey = GreyKeys[index];
    plain = Scan(grey.Plain);
    modified = Scan(alt ? grey.Alt : ctrl ? grey.Ctrl : grey.Plain);
  }
  return ViewerActsOn(modified) ? modified : plain;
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
        return Scan(static_cast<uint8_t>(FunctionGroups[AltGroup].F1 + scan - group.F1));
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

uint16_t PcKeyOfCapability(std::string_view name) {
  if (name == "kent") return EnterKey;
  if (const CapabilityKey* cap =
          Find(Capabilities, [&](const CapabilityKey& c) { return c.Name == name; }))
    return PcKeyOfNamedKey(cap->Key, cap->Modifiers);
  if (name.starts_with("kf")) {
    int number = 0;
    for (char c : name.substr(2)) {
      if (!IsDigit(c)) return 0;
      number = number * 10 + (c - '0');
    }
    const int index = number - 1;
    if (index < 0 || index >= 12 * static_cast<int>(std::size(FunctionCapabilityGroups))) return 0;
    return PcKeyOfNamedKey(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + index % 12),
                           FunctionCapabilityGroups[index / 12]);
  }
  for (const ModifiedCapability& cap : ModifiedCapabilities) {
    if (!name.starts_with(cap.Name)) continue;
    const std::string_view digit = name.substr(cap.Name.size());
    if (digit.empty()) return PcKeyOfNamedKey(cap.Key, ModShift);
    if (digit.size() != 1 || digit[0] < '2' || digit[0] > '8') return 0;
    return PcKeyOfNamedKey(cap.Key, ModifiersOfParameter(digit[0] - '0'));
  }
  return 0;
}

std::vector<std::string> KeyCapabilityNames() {
  std::vector<std::string> names{"kent"};
  for (const CapabilityKey& cap : Capabilities) names.emplace_back(cap.Name);
  for (int number = 1; number <= 12 * static_cast<int>(std::size(FunctionCapabilityGroups));
       ++number)
    names.push_back("kf" + std::to_string(number));
  for (const ModifiedCapability& cap : ModifiedCapabilities) {
    names.emplace_back(cap.Name);
    for (char digit = '2'; digit <= '8'; ++digit) names.push_back(std::string(cap.Name) + digit);
  }
  return names;
}

void KeyDecoder::Learn(std::string_view sequence, uint16_t key) {
  // Single bytes (Backspace as DEL or BS) are characters already.
  if (key != 0 && sequence.size() >= 2 && sequence[0] == static_cast<char>(EscByte))
    learned_[std::string(sequence)] = key;
}

void KeyDecoder::Feed(std::string_view bytes, std::deque<uint16_t>& keys) {
  for (char byte : bytes) Feed(static_cast<uint8_t>(byte), keys);
}

void KeyDecoder::Emit(uint16_t key, std::deque<uint16_t>& keys) {
  if (key != 0) keys.push_back(key);
}

void KeyDecoder::Ground(uint8_t byte, std::deque<uint16_t>& keys) {
  if (byte == EscByte) {
    state_ = State::Escape;
    sequence_.assign(1, static_cast<char>(byte));
    doubleEscape_ = false;
    overflowed_ = false;
    return;
  }
  if (byte < 0x80) {
    Emit(PcKeyOfCharacter(byte), keys);
    return;
  }
  const int left = !utf8_                         ? 0
                   : byte >= 0xC2 && byte <= 0xDF ? 1
                   : byte >= 0xE0 && byte <= 0xEF ? 2
                   : byte >= 0xF0 && byte <= 0xF4 ? 3
                                                  : 0;
  if (left == 0) {
    // 8-bit meta: Alt with the key of the low seven bits.
    Emit(AltFormOf(PcKeyOfCharacter(byte & 0x7F)), keys);
    return;
  }
  state_ = State::Utf8;
  sequence_.assign(1, static_cast<char>(byte));
  codePoint_ = byte & (0x3F >> left);
  utf8Left_ = left;
}

void KeyDecoder::Feed(uint8_t byte, std::deque<uint16_t>& keys) {
  switch (state_) {
    case State::Ground:
      Ground(byte, keys);
      return;
    case State::Utf8:
      if ((byte & 0xC0) != 0x80) {
        // Not UTF-8 after all: the lead byte was 8-bit meta.
        state_ = State::Ground;
        Emit(AltFormOf(PcKeyOfCharacter(static_cast<uint8_t>(sequence_[0]) & 0x7F)), keys);
        Ground(byte, keys);
        return;
      }
      codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
      if (--utf8Left_ == 0) {
        state_ = State::Ground;
        Emit(PcKeyOfCharacter(codePoint_), keys);
      }
      return;
    case State::Escape:
      if (byte == EscByte) {
        // Esc Esc: the first is the Esc key unless a sequence follows.
        if (doubleEscape_) Emit(EscKeyWord, keys);
        doubleEscape_ = true;
        return;
      }
      sequence_ += static_cast<char>(byte);
      if (byte == '[') {
        state_ = State::Csi;
        return;
      }
      if (byte == 'O') {
        state_ = State::Ss3;
        return;
      }
      state_ = State::Ground;
      if (doubleEscape_) Emit(EscKeyWord, keys);
      // Alt with a character; Alt gives nothing with the code page's upper
      // half, so such a character is let through as it is.
      if (byte >= 0x80) {
        Ground(byte, keys);
        return;
      }
      Emit(AltFormOf(PcKeyOfCharacter(byte)), keys);
      return;
    case State::Csi:
    case State::Ss3:
    case State::LinuxFunction:
      break;
  }
  const bool linuxFunction = state_ == State::LinuxFunction;
  if (byte == EscByte || byte < 0x20 || byte > 0x7E) {
    // A control inside a sequence cuts it off; the byte starts afresh.
    state_ = State::Ground;
    Ground(byte, keys);
    return;
  }
  sequence_ += static_cast<char>(byte);
  if (linuxFunction) return Finish(keys);
  // The Linux console's F1..F5: ESC [ [ and a letter.
  if (state_ == State::Csi && !overflowed_ && sequence_.size() == 3 && byte == '[') {
    state_ = State::LinuxFunction;
    return;
  }
  // Rxvt ends its Shift forms with '$', an intermediate byte elsewhere.
  const bool rxvtShift =
      state_ == State::Csi && byte == '$' && IsDigit(sequence_[sequence_.size() - 2]);
  if (IsFinal(byte) || rxvtShift) return Finish(keys);
  if (sequence_.size() > LongestSequence) {
    // Taken to its end all the same, so that none of it leaks out as keys.
    overflowed_ = true;
    sequence_.resize(2);
  }
}

uint16_t KeyDecoder::KeyOfSequence() const {
  const auto learned = learned_.find(sequence_);
  if (learned != learned_.end()) return learned->second;
  const char final = sequence_.back();
  const std::string_view body = std::string_view(sequence_).substr(2, sequence_.size() - 3);
  switch (state_) {
    case State::LinuxFunction:
      return final >= 'A' && final <= 'E'
                 ? PcKeyOfNamedKey(
                       static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + final - 'A'), 0)
                 : 0;
    case State::Csi:
      return KeyOfCsi(body, final);
    case State::Ss3:
      return KeyOfSs3(body, final);
    default:
      return 0;
  }
}

void KeyDecoder::Finish(std::deque<uint16_t>& keys) {
  const uint16_t key = overflowed_ ? 0 : KeyOfSequence();
  state_ = State::Ground;
  Emit(doubleEscape_ && key != 0 ? WithAlt(key) : key, keys);
  doubleEscape_ = false;
}

void KeyDecoder::Flush(std::deque<uint16_t>& keys) {
  switch (state_) {
    case State::Escape:
      if (doubleEscape_) Emit(EscKeyWord, keys);
      Emit(EscKeyWord, keys);
      break;
    case State::Csi:
    case State::Ss3:
      // ESC [ or ESC O and nothing more: Alt with the bracket or the letter.
      if (sequence_.size() == 2) {
        if (doubleEscape_) Emit(EscKeyWord, keys);
        Emit(AltFormOf(PcKeyOfCharacter(static_cast<uint8_t>(sequence_[1]))), keys);
      }
      break;
    case State::Utf8:
      Emit(AltFormOf(PcKeyOfCharacter(static_cast<uint8_t>(sequence_[0]) & 0x7F)), keys);
      break;
    case State::Ground:
    case State::LinuxFunction:
      break;
  }
  state_ = State::Ground;
  doubleEscape_ = false;
}
