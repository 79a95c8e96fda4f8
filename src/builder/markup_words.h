// The words of the markup that stand for one byte each, shared by the
// compiler and by the extractor that writes a source back.
#pragma once

#include <stdint.h>

#include <string_view>

#include "document/format.h"

// The author writes "{" for markup and "{{" for the brace itself.
constexpr char MarkupOpen = '{';
constexpr char MarkupClose = '}';

struct StyleWord {
  std::string_view Word;
  Style Kind;
  bool On;

  constexpr uint8_t Byte() const { return StyleByte(Kind, On); }
};

constexpr StyleWord StyleWords[] = {
    {"u", Style::Underline, true}, {"/u", Style::Underline, false}, {"b", Style::Bold, true},
    {"/b", Style::Bold, false},    {"i", Style::Italic, true},      {"/i", Style::Italic, false},
};

constexpr const StyleWord* StyleOfByte(uint8_t byte) {
  for (const StyleWord& s : StyleWords)
    if (s.Byte() == byte) return &s;
  return nullptr;
}

struct TitleFlagWord {
  std::string_view Word, LongWord;
  uint8_t Flag;
};

constexpr TitleFlagWord TitleFlagWords[] = {
    {"#", "none", NoPrintFlag},
    {"p", "printer", PrinterFlag},
    {"f", "file", FileFlag},
};

constexpr int MaxLeftMargin = 79;

// What {#name} may call a line: letters, digits, "-", "_" and ".", not a
// number alone, which a link would take for a line number.
constexpr bool IsAnchorName(std::string_view word) {
  return !word.empty() &&
         word.find_first_not_of(
             "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.") ==
             std::string_view::npos &&
         word.find_first_not_of("0123456789") != std::string_view::npos;
}
