#include "host/terminal_caps.h"

#include <algorithm>
#include <iterator>

#include "host/terminal_keys.h"

// Last: curses defines macros that clash with names in the standard headers.
#include <curses.h>
#include <term.h>

namespace {

// Padding ($<5>) is for terminals of long ago and is not sent.
std::string WithoutPadding(std::string text) {
  for (size_t at; (at = text.find("$<")) != std::string::npos;) {
    const size_t end = text.find('>', at);
    if (end == std::string::npos) break;
    text.erase(at, end - at + 1);
  }
  return text;
}

std::string StringCap(const char* name) {
  const char* value = tigetstr(name);
  // Absent (0) or cancelled (-1).
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(value);
}

bool FlagCap(const char* name) {
  return tigetflag(name) > 0;
}

}  // namespace

bool ReadTerminalCaps(const char* name, int fd, bool utf8, bool direct, TerminalCaps& caps) {
  // With an error out-value, an unknown terminal is reported, not fatal.
  int error = 0;
  if (setupterm(name, fd, &error) != OK) return false;
  caps = TerminalCaps{};
  caps.MoveTo = StringCap("cup");
  caps.RightBy = StringCap("cuf");
  caps.ScrollRegion = StringCap("csr");
  caps.ColumnTo = StringCap("hpa");
  caps.RowTo = StringCap("vpa");
  caps.Foreground = StringCap("setaf");
  caps.Background = StringCap("setab");
  caps.Left = StringCap("cub1");
  caps.Return = StringCap("cr");
  caps.Clear = StringCap("clear");
  caps.EraseLine = StringCap("el");
  caps.ScrollForward = StringCap("ind");
  caps.ScrollReverse = StringCap("ri");
  caps.InsertLine = StringCap("il1");
  caps.DeleteLine = StringCap("dl1");
  caps.Reset = StringCap("sgr0");
  caps.Bold = StringCap("bold");
  caps.Blink = StringCap("blink");
  caps.Reverse = StringCap("rev");
  caps.Underline = StringCap("smul");
  // Standout's end ends reverse video alone where standout is reverse
  // video and its end is the ANSI one (elsewhere it may be a reset).
  if (!caps.Reverse.empty() && StringCap("smso") == caps.Reverse && StringCap("rmso") == "\x1b[27m")
    caps.ReverseOff = StringCap("rmso");
  caps.HideCursor = StringCap("civis");
  caps.ShowCursor = StringCap("cnorm");
  caps.CharsetOn = StringCap("smacs");
  caps.CharsetOff = StringCap("rmacs");
  caps.EnterScreen = StringCap("smcup");
  caps.LeaveScreen = StringCap("rmcup");
  caps.KeypadOn = StringCap("smkx");
  caps.KeypadOff = StringCap("rmkx");
  caps.Bell = StringCap("bel");
  const std::string pairs = StringCap("acsc");
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const unsigned char vt100 = static_cast<unsigned char>(pairs[i]);
    if (vt100 < 128) caps.LineDrawing[vt100] = pairs[i + 1];
  }
  if (caps.CharsetOn.empty())
    std::fill(std::begin(caps.LineDrawing), std::end(caps.LineDrawing), 0);
  caps.BackColourErase = FlagCap("bce");
  caps.WrapPending = !FlagCap("am") || FlagCap("xenl");
  const int colours = tigetnum("colors");
  caps.Depth = caps.Foreground.empty() || caps.Background.empty() ? ColourDepth::None
                                                                  : DepthOf(colours, direct);
  caps.Utf8 = utf8;
  for (const std::string& key : KeyCapabilityNames()) {
    const std::string sequence = StringCap(key.c_str());
    if (!sequence.empty()) caps.Keys.push_back({key, sequence});
  }
  // Everything is copied out: the entry itself is not needed again.
  del_curterm(cur_term);
  return true;
}

std::string Format(const std::string& capability, int first, int second) {
  const char* text = tiparm(capability.c_str(), first, second);
  return text != nullptr ? WithoutPadding(text) : std::string();
}
