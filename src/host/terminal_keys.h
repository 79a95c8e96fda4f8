// What the user's terminal sends, turned into the PC keyboard's BIOS key
// words: scan code in the high byte, character in the low byte (0 for a
// two-byte key). Pure tables, so they are tested without a terminal.
#pragma once

#include <stdint.h>

#include <deque>
#include <string_view>
#include <unordered_map>

// One input event as curses reports it: a key code (keypad mode) or a
// character (a Unicode code point).
struct TerminalInput {
  bool IsKeyCode;
  uint32_t Value;
};

// The PC key of a curses key code of its own (KEY_UP, KEY_F(25), ...); 0
// when the PC has none.
uint16_t PcKeyOfKeyCode(int keyCode);
// The PC key of a key that curses knows by a terminfo name only ("kUP5",
// "kNXT5", ...); 0 when the PC has none.
uint16_t PcKeyOfKeyName(std::string_view name);
// The PC key of a typed character; 0 when the PC cannot type it.
uint16_t PcKeyOfCharacter(uint32_t codePoint);
// The key that Alt held with Key gives; 0 when that combination gives
// nothing on the PC.
uint16_t AltFormOf(uint16_t key);

// Turns a burst of input events into PC keys. A lone Esc is told from the
// Alt prefix only by what follows it in the same burst, so it is held until
// the next event or the burst's end.
class KeyDecoder {
 public:
  // Teaches the decoder a key code that curses made up for a terminfo name.
  void LearnKeyName(int keyCode, std::string_view name);
  void Feed(TerminalInput input, std::deque<uint16_t>& keys);
  // The burst is over: an Esc still held is the Esc key.
  void Flush(std::deque<uint16_t>& keys);

 private:
  uint16_t PcKeyOf(TerminalInput input) const;

  std::unordered_map<int, uint16_t> named_;
  bool escapeHeld_ = false;
};
