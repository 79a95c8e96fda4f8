// What the user's terminal can do, read once from its terminfo entry: the
// strings that move the cursor, scroll, erase and set colours, and what
// its screen does at the edges.
#pragma once

#include <string>
#include <vector>

#include "host/terminal_style.h"

struct TerminalCaps {
  // Parameterised: fill in with Format.
  std::string MoveTo, RightBy, ScrollRegion, Foreground, Background;
  std::string ColumnTo, RowTo;  // in the same row; in the same column
  std::string Left, Return;     // one column left; to column 1
  std::string Clear, EraseLine, ScrollForward, ScrollReverse, InsertLine, DeleteLine;
  std::string Reset, Bold, Blink, Reverse, Underline;
  std::string ReverseOff;  // empty where only the reset ends reverse video
  std::string HideCursor, ShowCursor, CharsetOn, CharsetOff;
  std::string EnterScreen, LeaveScreen, KeypadOn, KeypadOff, Bell;
  // The terminal's character for each VT100 line-drawing character; 0
  // where it has none.
  char LineDrawing[128] = {};
  // Erasing fills with the background in force, not the default.
  bool BackColourErase = false;
  // Writing the last column leaves the cursor there until the next
  // character, so the bottom right cell can be written.
  bool WrapPending = true;
  ColourDepth Depth = ColourDepth::None;
  bool Utf8 = true;
  // The key capabilities that the entry has: name and sequence.
  struct KeyString {
    std::string Name, Sequence;
  };
  std::vector<KeyString> Keys;
};

// Reads the terminfo entry of terminal Name (for a terminal on descriptor
// Fd) into Caps; false when the entry is not known. Utf8: the locale's;
// Direct: the terminal takes colours by their red, green and blue.
bool ReadTerminalCaps(const char* name, int fd, bool utf8, bool direct, TerminalCaps& caps);
// A parameterised string with its numbers filled in.
std::string Format(const std::string& capability, int first, int second = 0);
