// What the user's terminal sends, turned into the PC keyboard's BIOS key
// words: scan code in the high byte, character in the low byte (0 for a
// two-byte key). Pure tables, so they are tested without a terminal.
#pragma once

#include <stdint.h>

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "console/pc_keyboard.h"

// Xterm's modifier bits beyond the PC's (console/pc_keyboard.h): Meta,
// which the PC knows as Alt.
enum : uint8_t { ModMeta = 8 };

// The PC key of a named key held with xterm's Modifiers, by the PC's rule
// for modified keys.
uint16_t PcKeyOfTerminalKey(NamedKey key, uint8_t modifiers);
// The PC key of a typed character; 0 when the PC cannot type it.
uint16_t PcKeyOfCharacter(uint32_t codePoint);
// The PC key that a terminfo key capability ("kcuu1", "kf13", "kNXT5")
// stands for; 0 when it is none of the PC's.
uint16_t PcKeyOfCapability(std::string_view name);
// Every key capability that PcKeyOfCapability knows, to look up in the
// running terminal's entry.
std::vector<std::string> KeyCapabilityNames();

// Turns the bytes that the terminal sends into PC keys. Escape sequences
// are taken whole by their grammar (CSI: ESC [ parameters, intermediates,
// one final byte; SS3: ESC O and one byte) and give a key only when they
// name one; an unknown sequence gives nothing. A lone Esc is told from the
// Alt prefix only by what follows it in the same burst, so a sequence left
// open is settled when the burst ends.
class KeyDecoder {
 public:
  // Utf8: the terminal sends characters as UTF-8, where U+0080 to U+00FF
  // are Alt with the key of their low seven bits (xterm's eight-bit
  // input); otherwise bytes from 0x80 are (8-bit meta).
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}
  // A sequence that this terminal's database names; it wins over the
  // forms common to all terminals.
  void Learn(std::string_view sequence, uint16_t key);
  void Feed(uint8_t byte, std::deque<uint16_t>& keys);
  void Feed(std::string_view bytes, std::deque<uint16_t>& keys);
  // Whether a sequence or a character has begun and not ended.
  bool Pending() const { return state_ != State::Ground; }
  // The burst is over: an Esc still held is the Esc key.
  void Flush(std::deque<uint16_t>& keys);

 private:
  enum class State : uint8_t { Ground, Escape, Csi, LinuxFunction, Ss3, Utf8 };

  void Ground(uint8_t byte, std::deque<uint16_t>& keys);
  void Finish(std::deque<uint16_t>& keys);
  void Emit(uint16_t key, std::deque<uint16_t>& keys);
  uint16_t KeyOfSequence() const;

  bool utf8_;
  std::unordered_map<std::string, uint16_t> learned_;
  State state_ = State::Ground;
  // Esc Esc: the first may be Alt for the sequence that follows.
  bool doubleEscape_ = false;
  bool overflowed_ = false;
  std::string sequence_;  // from its ESC
  uint32_t codePoint_ = 0;
  int utf8Left_ = 0;
};
