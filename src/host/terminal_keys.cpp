#include "host/terminal_keys.h"

#include "document/code_page.h"

namespace {

constexpr uint8_t EscByte = 0x1B;
// Longer than any key's sequence: what is still open then is noise.
constexpr size_t LongestSequence = 24;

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
    return PcKeyOfTerminalKey(
        key->Key, static_cast<uint8_t>(suffix->Char | ModifiersOfParameter(numbers[1])));
  }
  const FinalKey* key = FinalKeyOf(CsiFinals, final);
  if (key == nullptr) return 0;
  // ESC [ 1 ; 5 B: the first number is always 1, the second the modifiers.
  const uint8_t modifiers = count == 2 ? ModifiersOfParameter(numbers[1]) : 0;
  return PcKeyOfTerminalKey(key->Key, static_cast<uint8_t>(key->Modifiers | modifiers));
}

uint16_t KeyOfSs3(std::string_view body, char final) {
  int numbers[2];
  int count;
  if (!ReadParameters(body, numbers, count) || count > 1) return 0;
  if (const FinalChar* pad = Find(Ss3Keypad, [&](const FinalChar& f) { return f.Final == final; }))
    return PcKeyOfCharacter(static_cast<uint8_t>(pad->Char));
  const FinalKey* key = FinalKeyOf(Ss3Finals, final);
  if (key == nullptr) return 0;
  return PcKeyOfTerminalKey(
      key->Key, static_cast<uint8_t>(key->Modifiers | ModifiersOfParameter(numbers[0])));
}

bool IsFinal(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

uint16_t PcKeyOfTerminalKey(NamedKey key, uint8_t modifiers) {
  if (modifiers & ModMeta) modifiers = static_cast<uint8_t>(modifiers | ModAlt);
  return PcKeyOfNamedKey(key, static_cast<uint8_t>(modifiers & (ModShift | ModAlt | ModCtrl)));
}

uint16_t PcKeyOfCharacter(uint32_t codePoint) {
  if (codePoint < 0x80) return PcKeyOfAscii(static_cast<uint8_t>(codePoint));
  // Beyond ASCII the PC types only the upper half of its code page, with no
  // scan code, as Alt and the keypad's digits do; the glyphs of control bytes
  // would arrive as commands.
  const int byte = ByteOfGlyph(codePoint);
  return byte >= 0x80 ? static_cast<uint16_t>(byte) : 0;
}

uint16_t PcKeyOfCapability(std::string_view name) {
  if (name == "kent") return EnterKeyWord;
  if (const CapabilityKey* cap =
          Find(Capabilities, [&](const CapabilityKey& c) { return c.Name == name; }))
    return PcKeyOfTerminalKey(cap->Key, cap->Modifiers);
  if (name.starts_with("kf")) {
    int number = 0;
    for (char c : name.substr(2)) {
      if (!IsDigit(c)) return 0;
      number = number * 10 + (c - '0');
    }
    const int index = number - 1;
    if (index < 0 || index >= 12 * static_cast<int>(std::size(FunctionCapabilityGroups))) return 0;
    return PcKeyOfTerminalKey(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + index % 12),
                              FunctionCapabilityGroups[index / 12]);
  }
  for (const ModifiedCapability& cap : ModifiedCapabilities) {
    if (!name.starts_with(cap.Name)) continue;
    const std::string_view digit = name.substr(cap.Name.size());
    if (digit.empty()) return PcKeyOfTerminalKey(cap.Key, ModShift);
    if (digit.size() != 1 || digit[0] < '2' || digit[0] > '8') return 0;
    return PcKeyOfTerminalKey(cap.Key, ModifiersOfParameter(digit[0] - '0'));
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
        // xterm's Alt in a UTF-8 locale (eight-bit input, its default) sets
        // the character's eighth bit and sends the result as UTF-8: U+0080
        // to U+00FF are Alt with the key of their low seven bits, as the
        // 8-bit meta byte is, and never text.
        Emit(codePoint_ <= 0xFF ? AltFormOf(PcKeyOfCharacter(codePoint_ & 0x7F))
                                : PcKeyOfCharacter(codePoint_),
             keys);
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
                 ? PcKeyOfTerminalKey(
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
  Emit(doubleEscape_ && key != 0 ? AltFormOf(key) : key, keys);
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
