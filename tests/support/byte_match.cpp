/*
 * Finds the first byte at which two streams part and builds a test failure message around it.
 * SameBytes works out the offset, line and column, and Spelled renders the same stretch of both
 * streams in printable form.
 */
#include "support/byte_match.h"

#include <cstdio>

namespace {

std::string Spelled(const std::string& bytes, size_t from, size_t count) {
  std::string text;
  for (size_t i = from; i < bytes.size() && i < from + count; ++i) {
    const unsigned char ch = static_cast<unsigned char>(bytes[i]);
    // A backslash is escaped as well, so a real one can't be mistaken for the start of a
    // spelled-out byte.
    if (ch >= 32 && ch < 127 && ch != '\\') {
      text += static_cast<char>(ch);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", ch);
      text += code;
    }
  }
  return text;
}

}  // namespace

::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  size_t line = 1, column = 1;
  for (size_t i = 0; i < at; ++i) {
    if (expected[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  // Up to 16 matching bytes lead in: a difference at 100 shows bytes 84 to 131.
  const size_t from = at < 16 ? 0 : at - 16;
  return ::testing::AssertionFailure()
         << "streams differ at byte " << at << " (line " << line << ", column " << column
         << "); lengths " << expected.size() << " expected, " << actual.size() << " actual\n"
         << "  expected: ..." << Spelled(expected, from, 48) << "\n"
         << "  actual:   ..." << Spelled(actual, from, 48);
}
