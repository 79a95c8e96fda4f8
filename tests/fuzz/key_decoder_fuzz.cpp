// Any bytes from the terminal, read in bursts as the terminal reads them:
// the decoder must not crash, and no key may come from a sequence that is
// not finished. After the bytes, an escape sequence left open at the end
// of a burst gives nothing, and one cut off by a control byte gives only
// that byte's own key. The first byte picks UTF-8 or not, the burst length
// and the open sequence; the rest are the terminal's bytes.
#include <stdio.h>
#include <stdlib.h>

#include <deque>
#include <string>

#include "host/terminal_caps.h"
#include "host/terminal_keys.h"

namespace {

[[noreturn]] void Finding(const std::string& what) {
  fprintf(stderr, "key decoder fuzz finding: %s\n", what.c_str());
  abort();
}

// A decoder as the terminal makes one: the sequences of xterm's entry
// learned.
KeyDecoder XtermDecoder(bool utf8) {
  static TerminalCaps caps;
  static const bool known = ReadTerminalCaps("xterm-256color", 1, true, false, caps);
  if (!known) Finding("no terminfo entry for xterm-256color");
  KeyDecoder decoder(utf8);
  for (const TerminalCaps::KeyString& key : caps.Keys)
    decoder.Learn(key.Sequence, PcKeyOfCapability(key.Name));
  return decoder;
}

std::string Shown(const std::deque<uint16_t>& keys) {
  std::string text;
  char word[8];
  for (const uint16_t key : keys) {
    snprintf(word, sizeof word, " %04X", key);
    text += word;
  }
  return text;
}

// A control sequence or SS3 that has begun and not ended: its introducer
// and parameter bytes, none of them a final byte (nor rxvt's '$').
std::string OpenSequence(uint8_t kind, const uint8_t* data, size_t size) {
  std::string open = (kind & 1) != 0 ? "\x1bO" : "\x1b[";
  for (size_t i = 0; i < size && i < 6; ++i) open += static_cast<char>('0' + data[i] % 16);
  if (open.size() == 2) open += '1';
  return open;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t setup = data[0];
  const bool utf8 = (setup & 0x80) == 0;
  const size_t burst = 1 + (setup & 0x0F);
  ++data;
  --size;

  KeyDecoder decoder = XtermDecoder(utf8);
  std::deque<uint16_t> keys;
  for (size_t at = 0; at < size; at += burst) {
    const size_t end = at + burst < size ? at + burst : size;
    for (size_t i = at; i < end; ++i) decoder.Feed(data[i], keys);
    decoder.Flush(keys);
  }
  if (decoder.Pending()) Finding("a flushed decoder still holds a sequence");
  for (const uint16_t key : keys)
    if (key == 0) Finding("an empty key word");

  // What the bytes leave behind must not change how an open sequence ends.
  const std::string open = OpenSequence(setup >> 4, data, size);
  const size_t before = keys.size();
  decoder.Feed(open, keys);
  decoder.Flush(keys);
  if (keys.size() != before)
    Finding("keys from the open sequence" + Shown(keys) + " after " + std::to_string(before));
  const uint8_t cutter = static_cast<uint8_t>(1 + (size > 0 ? data[size - 1] : 0) % 0x1A);
  std::deque<uint16_t> alone;
  XtermDecoder(utf8).Feed(cutter, alone);
  decoder.Feed(open, keys);
  decoder.Feed(cutter, keys);
  decoder.Flush(keys);
  keys.erase(keys.begin(), keys.begin() + static_cast<long>(before));
  if (keys != alone)
    Finding("a sequence cut off by byte " + std::to_string(cutter) + " gave" + Shown(keys) +
            " instead of" + Shown(alone));
  return 0;
}
