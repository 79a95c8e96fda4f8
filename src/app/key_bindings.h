// The main loop's keys: what it does with a key it has read and
// upper-cased, by the table of scan codes or the table of plain keys. The
// loop dispatches from these tables; platforms ask ViewerActsOnKey which
// keys the viewer uses, so that nothing restates them.
#pragma once

#include <stdint.h>

#include "console/numbers.h"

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

// Scan codes after upper-casing: Alt-1 (0x78) arrives as 0x58, Ctrl-PgDn
// (0x76) as 0x56, and so on. The space bar, a plain key, is read here too.
constexpr ScanCodeAction ScanCodeTable[] = {
    {0x3B, Action::Help, 0}, {0x20, Action::Down, 0},     {0x50, Action::Down, 0},
    {0x48, Action::Up, 0},   {0x51, Action::PageDown, 0}, {0x49, Action::PageUp, 0},
    {0x47, Action::Home, 0}, {0x84, Action::Home, 0},     {0x4F, Action::End, 0},
    {0x56, Action::End, 0},  {0x58, Action::Menu, 1},     {0x59, Action::Menu, 2},
    {0x5A, Action::Menu, 3}, {0x7B, Action::Menu, 4},     {0x7C, Action::Menu, 5},
    {0x7D, Action::Menu, 6}, {0x7E, Action::Menu, 7},     {0x7F, Action::Menu, 8},
    {0x80, Action::Menu, 9}, {0x81, Action::Menu, 0},
};

// Plain keys after upper-casing, First..Last.
struct PlainKeyAction {
  uint8_t First, Last;
  Action Act;
};
constexpr PlainKeyAction PlainKeyTable[] = {
    {27, 27, Action::Quit},     {'1', '9', Action::FollowLink}, {'F', 'F', Action::Find},
    {'R', 'R', Action::Repeat}, {'P', 'P', Action::Print},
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
