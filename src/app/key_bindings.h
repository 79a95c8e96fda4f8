// The main loop's keys: what it does with a key it has read and
// upper-cased, by the table of scan codes or the table of plain keys. The
// loop dispatches from these tables; platforms ask ViewerActsOnKey which
// keys the viewer uses, so that nothing restates them.
#pragma once

#include <stdint.h>

#include "console/console.h"
#include "console/numbers.h"
#include "console/pc_keyboard.h"

enum class Action : uint8_t {
  None,
  Help,
  Down,
  Up,
  PageDown,
  PageUp,
  Home,
  End,
  Menu,
  Quit,
  FollowLink,
  Find,
  Repeat,
  Print,
};

struct ScanCodeAction {
  uint8_t Code;
  Action Act;
  uint8_t Pick;
};

// A scan code as the loop compares it: upper-cased like every key it reads,
// so Alt-1 (0x78) arrives as 0x58 and Ctrl-PgDn (0x76) as 0x56.
constexpr uint8_t Bound(NamedKey key, uint8_t modifiers = 0) {
  return UpCase(ScanOfNamedKey(key, modifiers));
}
constexpr uint8_t BoundAlt(uint8_t digit) {
  return UpCase(AltScanOfDigit(digit));
}

// The space bar, a plain key, is read here too.
constexpr ScanCodeAction ScanCodeTable[] = {
    {Bound(NamedKey::F1), Action::Help, 0},
    {' ', Action::Down, 0},
    {Bound(NamedKey::Down), Action::Down, 0},
    {Bound(NamedKey::Up), Action::Up, 0},
    {Bound(NamedKey::PgDn), Action::PageDown, 0},
    {Bound(NamedKey::PgUp), Action::PageUp, 0},
    {Bound(NamedKey::Home), Action::Home, 0},
    {Bound(NamedKey::PgUp, ModCtrl), Action::Home, 0},
    {Bound(NamedKey::End), Action::End, 0},
    {Bound(NamedKey::PgDn, ModCtrl), Action::End, 0},
    {BoundAlt('1'), Action::Menu, 1},
    {BoundAlt('2'), Action::Menu, 2},
    {BoundAlt('3'), Action::Menu, 3},
    {BoundAlt('4'), Action::Menu, 4},
    {BoundAlt('5'), Action::Menu, 5},
    {BoundAlt('6'), Action::Menu, 6},
    {BoundAlt('7'), Action::Menu, 7},
    {BoundAlt('8'), Action::Menu, 8},
    {BoundAlt('9'), Action::Menu, 9},
    {BoundAlt('0'), Action::Menu, 0},
};

// The PC's own values that the bindings rest on, pinned, so that a change in
// the keyboard's tables cannot move a binding unseen.
static_assert(ScanOfNamedKey(NamedKey::F1) == 0x3B && ScanOfNamedKey(NamedKey::Down) == 0x50 &&
              ScanOfNamedKey(NamedKey::Up) == 0x48 && ScanOfNamedKey(NamedKey::PgDn) == 0x51 &&
              ScanOfNamedKey(NamedKey::PgUp) == 0x49 && ScanOfNamedKey(NamedKey::Home) == 0x47 &&
              ScanOfNamedKey(NamedKey::End) == 0x4F);
static_assert(ScanOfNamedKey(NamedKey::PgUp, ModCtrl) == 0x84 &&
              ScanOfNamedKey(NamedKey::PgDn, ModCtrl) == 0x76);
static_assert(AltScanOfDigit('1') == 0x78 && AltScanOfDigit('3') == 0x7A &&
              AltScanOfDigit('4') == 0x7B && AltScanOfDigit('9') == 0x80 &&
              AltScanOfDigit('0') == 0x81);
static_assert(Bound(NamedKey::PgDn, ModCtrl) == 0x56 && BoundAlt('1') == 0x58);

// Plain keys after upper-casing, First..Last.
struct PlainKeyAction {
  uint8_t First, Last;
  Action Act;
};
constexpr PlainKeyAction PlainKeyTable[] = {
    {EscKey, EscKey, Action::Quit}, {'1', '9', Action::FollowLink}, {'F', 'F', Action::Find},
    {'R', 'R', Action::Repeat},     {'P', 'P', Action::Print},
};

struct KeyBinding {
  Action Act;
  uint8_t Pick;
};

// The binding of LastKey, upper-cased already; Extended: it is the scan
// code of a two-byte key.
constexpr KeyBinding BindingOf(uint8_t lastKey, bool extended) {
  if (extended || lastKey == ' ') {
    for (const ScanCodeAction& entry : ScanCodeTable)
      if (entry.Code == lastKey) return {entry.Act, entry.Pick};
    return {Action::None, 0};
  }
  for (const PlainKeyAction& entry : PlainKeyTable)
    if (lastKey >= entry.First && lastKey <= entry.Last) return {entry.Act, 0};
  return {Action::None, 0};
}

// Whether the main loop acts on a BIOS key word, read as GetKey reads it
// (a word without a character is its scan code). A key counts whether or
// not the document gives it a use (P without printing, Alt-0 without a
// menu).
constexpr bool ViewerActsOnKey(uint16_t keyWord) {
  const uint8_t ch = static_cast<uint8_t>(keyWord & 0xFF);
  const bool extended = ch == 0;
  const uint8_t code = extended ? static_cast<uint8_t>(keyWord >> 8) : ch;
  return BindingOf(UpCase(code), extended).Act != Action::None;
}
