// The PC's keyboard as its BIOS reports it: a key word holds the scan code
// in the high byte and the character in the low byte (0 for a two-byte
// key). Every platform turns what its own keyboard sends into these words
// with the tables and the rule below; the web page gets them generated.
//
// The rule for modified keys: a key held with Shift, Ctrl or Alt is
// delivered as the word the PC's keyboard BIOS gives for it (Ctrl-Down is
// 0x9100, Alt-F1 0x6800), whether or not the viewer acts on it; the viewer
// acts only on what its own table binds. A combination that the PC has no
// word for is not delivered at all.
#pragma once

#include <stdint.h>

// The BIOS key words of the keys with a character of their own.
constexpr uint16_t EscKeyWord = 0x011B;
constexpr uint16_t EnterKeyWord = 0x1C0D;
constexpr uint16_t BackspaceKeyWord = 0x0E08;
constexpr uint16_t TabKeyWord = 0x0F09;
// Shift-Tab: the scan code alone.
constexpr uint16_t BackTabKeyWord = 0x0F00;
// Ctrl-Break leaves a word of nothing; Ctrl-C is character 3 on the C key.
constexpr uint16_t CtrlBreakKeyWord = 0x0000;
constexpr uint16_t CtrlCKeyWord = 0x2E03;

constexpr uint16_t ScanWord(uint8_t scan) {
  return static_cast<uint16_t>(scan << 8);
}

// The PC keyboard's rows, US layout: consecutive scan codes from the first.
struct KeyRow {
  uint8_t FirstScan;
  uint8_t Length;
  const char* Plain;
  const char* Shifted;
};
constexpr KeyRow KeyRows[] = {
    {0x02, 12, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, 12, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, 12, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, 11, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {0x39, 1, " ", " "},
};

// Control characters with keys of their own; Ctrl-A .. Ctrl-Z not listed
// here take their letter's scan code. DEL is the backspace key too.
struct CharKey {
  uint8_t Char;
  uint16_t Key;
};
constexpr CharKey ControlChars[] = {
    {8, BackspaceKeyWord}, {127, BackspaceKeyWord},
    {9, TabKeyWord},       {10, EnterKeyWord},
    {13, EnterKeyWord},    {27, EscKeyWord},
    {28, 0x2B1C},          {29, 0x1B1D},
    {30, 0x071E},          {31, 0x0C1F},
    {0, ScanWord(0x03)},
};

// The keys that have no character: the grey keys, then the function keys.
enum class NamedKey : uint8_t {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  Insert,
  Delete,
  PgUp,
  PgDn,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  BackTab,  // Shift-Tab, which terminals send as a key of its own
};
constexpr int GreyKeyCount = 10;
constexpr int FunctionKeyCount = 12;

// Modifier bits, as xterm counts them (its parameter is one more).
enum : uint8_t { ModShift = 1, ModAlt = 2, ModCtrl = 4 };

// The grey keys by NamedKey, Up .. PgDn: their names as a browser gives
// them, and their plain, Ctrl and Alt scan codes. Shift leaves them plain.
struct GreyKey {
  const char* Name;
  uint8_t Plain, Ctrl, Alt;
};
constexpr GreyKey GreyKeys[GreyKeyCount] = {
    {"ArrowUp", 0x48, 0x8D, 0x98},   {"ArrowDown", 0x50, 0x91, 0xA0},
    {"ArrowLeft", 0x4B, 0x73, 0x9B}, {"ArrowRight", 0x4D, 0x74, 0x9D},
    {"Home", 0x47, 0x77, 0x97},      {"End", 0x4F, 0x75, 0x9F},
    {"Insert", 0x52, 0x92, 0xA2},    {"Delete", 0x53, 0x93, 0xA3},
    {"PageUp", 0x49, 0x84, 0x99},    {"PageDown", 0x51, 0x76, 0xA1},
};

// The function keys' scan codes in four groups, plain, Shift, Ctrl, Alt:
// F1..F10 from the first, F11 and F12 from the second. Alt goes before
// Ctrl and Ctrl before Shift.
struct FunctionGroup {
  uint8_t F1, F11;
};
constexpr FunctionGroup FunctionGroups[] = {{0x3B, 0x85}, {0x54, 0x87}, {0x5E, 0x89}, {0x68, 0x8B}};
enum FunctionGroupIndex { PlainGroup, ShiftGroup, CtrlGroup, AltGroup };

// Alt with a key that has a character but no Alt character: the scan code
// alone (Tab has one of its own).
struct KeyPair {
  uint16_t Key, Alt;
};
constexpr KeyPair AltOfSpecial[] = {
    {EnterKeyWord, ScanWord(0x1C)},
    {BackspaceKeyWord, ScanWord(0x0E)},
    {TabKeyWord, ScanWord(0xA5)},
    {EscKeyWord, ScanWord(0x01)},
};

constexpr uint8_t ScanOfChar(uint8_t ch) {
  for (const KeyRow& row : KeyRows)
    for (uint8_t i = 0; i < row.Length; ++i)
      if (static_cast<uint8_t>(row.Plain[i]) == ch || static_cast<uint8_t>(row.Shifted[i]) == ch)
        return static_cast<uint8_t>(row.FirstScan + i);
  return 0;
}

// The key word that typing an ASCII character gives; 0 when no key types it.
constexpr uint16_t PcKeyOfAscii(uint8_t ch) {
  for (const CharKey& control : ControlChars)
    if (control.Char == ch) return control.Key;
  if (ch >= 0x80) return 0;
  if (ch < 0x20) return static_cast<uint16_t>(ScanWord(ScanOfChar('a' + ch - 1)) | ch);
  return static_cast<uint16_t>(ScanWord(ScanOfChar(ch)) | ch);
}

constexpr uint16_t FunctionKeyWord(int index, int group) {
  const FunctionGroup& g = FunctionGroups[group];
  return ScanWord(static_cast<uint8_t>(index < 10 ? g.F1 + index : g.F11 + index - 10));
}

// The key word of a named key held with Modifiers (ModShift, ModCtrl,
// ModAlt), by the rule above.
constexpr uint16_t PcKeyOfNamedKey(NamedKey key, uint8_t modifiers) {
  const int index = static_cast<int>(key);
  const bool alt = (modifiers & ModAlt) != 0;
  const bool ctrl = (modifiers & ModCtrl) != 0;
  if (key == NamedKey::BackTab) return BackTabKeyWord;
  if (index >= GreyKeyCount) {
    const int group = alt                      ? AltGroup
                      : ctrl                   ? CtrlGroup
                      : (modifiers & ModShift) ? ShiftGroup
                                               : PlainGroup;
    return FunctionKeyWord(index - GreyKeyCount, group);
  }
  const GreyKey& grey = GreyKeys[index];
  return ScanWord(alt ? grey.Alt : ctrl ? grey.Ctrl : grey.Plain);
}

// The scan code alone of a named key, as a program reads it after the 0 of
// a two-byte key.
constexpr uint8_t ScanOfNamedKey(NamedKey key, uint8_t modifiers = 0) {
  return static_cast<uint8_t>(PcKeyOfNamedKey(key, modifiers) >> 8);
}

// The key word that Alt held with Key gives; 0 when the PC gives nothing
// for that combination. A two-byte key without an Alt form stays itself.
constexpr uint16_t AltFormOf(uint16_t key) {
  for (const KeyPair& special : AltOfSpecial)
    if (special.Key == key) return special.Alt;
  const uint8_t scan = static_cast<uint8_t>(key >> 8);
  const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
  if (ch == 0) {
    for (int f = 0; f < FunctionKeyCount; ++f)
      for (int group = PlainGroup; group <= AltGroup; ++group)
        if (key == FunctionKeyWord(f, group)) return FunctionKeyWord(f, AltGroup);
    for (const GreyKey& grey : GreyKeys)
      if (scan == grey.Plain || scan == grey.Ctrl || scan == grey.Alt) return ScanWord(grey.Alt);
    return key;
  }
  // The digit row's Alt codes follow one another from Alt-1; the letters and
  // the other printable keys give their scan code alone.
  if (ch <= 0x20 || ch >= 0x7F) return 0;
  if (scan >= 0x02 && scan <= 0x0D) return ScanWord(static_cast<uint8_t>(0x76 + scan));
  return ScanWord(scan);
}

// The scan code of Alt held with a digit key (Alt-1 .. Alt-9, Alt-0).
constexpr uint8_t AltScanOfDigit(uint8_t digit) {
  return static_cast<uint8_t>(AltFormOf(PcKeyOfAscii(digit)) >> 8);
}
