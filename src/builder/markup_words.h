// The words of the markup that stand for one byte each, shared by the
// compiler and by the extractor that writes a source back.
#pragma once

#include <stdint.h>

#include <string_view>

// The author writes "{" for markup and "{{" for the brace itself.
constexpr char MarkupOpen = '{';
constexpr char MarkupClose = '}';

struct StyleWord {
  std::string_view Word;
  uint8_t Byte;
  int Style;  // 0 underline, 1 bold, 2 italic
  bool On;
};

constexpr StyleWord StyleWords[] = {
    {"u", 3, 0, true},   {"/u", 4, 0, false}, {"b", 6, 1, true},
    {"/b", 5, 1, false}, {"i", 16, 2, true},  {"/i", 17, 2, false},
};

constexpr const StyleWord* StyleOfByte(uint8_t byte) {
  for (const StyleWord& s : StyleWords)
    if (s.Byte == byte) return &s;
  return nullptr;
}

struct TitleFlagWord {
  std::string_view Word, LongWord;
  uint8_t Flag;
};

constexpr TitleFlagWord TitleFlagWords[] = {
    {"#", "none", '#'},
    {"p", "printer", 'p'},
    {"f", "file", 'f'},
};

constexpr int MaxLeftMargin = 79;
