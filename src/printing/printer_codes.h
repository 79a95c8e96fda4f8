// The printer's command set as the print job sends it: the byte that opens
// each command, the page length command, the codes that switch each style
// on and off, and the form feed. The page's print view reads the same
// table from the generated facts.
#pragma once

#include <stdint.h>

#include "document/format.h"

// The byte that opens every printer command.
constexpr uint8_t PrinterEsc = 27;
// ESC, this and the page length in lines.
constexpr uint8_t PageLengthCommand = 'C';
constexpr uint8_t FormFeed = 12;

// What follows ESC to switch each style on and off: underline (the values 1
// and 0, not digits), bold, italics.
struct PrinterCode {
  Style Kind;
  bool On;
  uint8_t Length;
  uint8_t Code[2];
};
constexpr PrinterCode PrinterCodes[] = {
    {Style::Underline, true, 2, {'-', 1}}, {Style::Underline, false, 2, {'-', 0}},
    {Style::Bold, true, 1, {'E'}},         {Style::Bold, false, 1, {'F'}},
    {Style::Italic, true, 1, {'4'}},       {Style::Italic, false, 1, {'5'}},
};
