// Length-prefixed strings of at most 255 characters with a capacity fixed by
// their type. Assigning a longer value keeps its leading characters.
#pragma once

#include <stddef.h>
#include <stdint.h>

// A read-only view of characters, so that procedures can take any string,
// whatever its capacity, or a literal.
struct TextRef {
  const uint8_t* Chars;
  uint8_t Length;

  constexpr TextRef() : Chars(nullptr), Length(0) {}
  constexpr TextRef(const uint8_t* chars, uint8_t length) : Chars(chars), Length(length) {}
  // Not constexpr: a compile-time constant cannot turn a char pointer into a
  // byte pointer. Tables of literals keep the literal and make the view
  // where it is used.
  template <size_t N>
  TextRef(const char (&literal)[N])
      : Chars(reinterpret_cast<const uint8_t*>(literal)),
        Length(static_cast<uint8_t>(N - 1 > 255 ? 255 : N - 1)) {
    static_assert(N >= 1 && N - 1 <= 255, "a literal longer than a string can hold");
  }
  constexpr uint8_t operator[](uint8_t index) const { return Chars[index]; }
};

template <uint8_t Capacity>
struct ShortString {
  static_assert(Capacity >= 1, "a string holds at least one character");
  uint8_t Length = 0;
  uint8_t Chars[Capacity] = {};

  // Constant, so that a program's strings need no start-up code.
  constexpr ShortString() = default;
  constexpr ShortString(TextRef text) { Assign(text); }
  template <size_t N>
  constexpr ShortString(const char (&literal)[N]) {
    static_assert(N >= 1 && N - 1 <= 255, "a literal longer than a string can hold");
    Length = N - 1 < Capacity ? static_cast<uint8_t>(N - 1) : Capacity;
    for (uint8_t i = 0; i < Length; ++i) Chars[i] = static_cast<uint8_t>(literal[i]);
  }

  constexpr operator TextRef() const { return TextRef(Chars, Length); }

  constexpr void Assign(TextRef text) {
    Length = text.Length < Capacity ? text.Length : Capacity;
    for (uint8_t i = 0; i < Length; ++i) Chars[i] = text.Chars[i];
  }
  constexpr void Clear() { Length = 0; }
  // Returns false when the string is full and the character was not taken.
  constexpr bool Append(uint8_t ch) {
    if (Length >= Capacity) return false;
    Chars[Length++] = ch;
    return true;
  }
  constexpr void Append(TextRef text) {
    for (uint8_t i = 0; i < text.Length; ++i)
      if (!Append(text.Chars[i])) return;
  }
  // 1-based, as the rest of the system counts characters.
  constexpr uint8_t At(uint8_t index) const { return Chars[index - 1]; }
};

constexpr bool SameText(TextRef a, TextRef b) {
  if (a.Length != b.Length) return false;
  for (uint8_t i = 0; i < a.Length; ++i)
    if (a.Chars[i] != b.Chars[i]) return false;
  return true;
}
