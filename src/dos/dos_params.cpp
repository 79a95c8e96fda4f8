// The program's parameters: the words of the command tail that DOS keeps
// in the program segment prefix, separated by blanks and tabs.
#include "console/dos_prefix.h"
#include "console/platform.h"

// Placed at offset 0 of the segment by the linker script.
extern "C" const volatile uint8_t ProgramSegmentPrefix[PrefixBytes];

namespace {

bool IsSeparator(uint8_t ch) {
  return ch == ' ' || ch == '\t';
}

uint8_t TailByte(uint8_t index) {
  return ProgramSegmentPrefix[PrefixTailStart + index];
}

uint8_t TailSize() {
  const uint8_t length = ProgramSegmentPrefix[PrefixTailLength];
  uint8_t size = 0;
  while (size < length && size < PrefixTailCapacity && TailByte(size) != '\r') ++size;
  return size;
}

// Finds word Number (1-based) of the tail; false when there are fewer.
bool FindWord(uint8_t number, uint8_t& start, uint8_t& end) {
  const uint8_t size = TailSize();
  uint8_t seen = 0;
  uint8_t i = 0;
  while (i < size) {
    while (i < size && IsSeparator(TailByte(i))) ++i;
    if (i == size) break;
    start = i;
    while (i < size && !IsSeparator(TailByte(i))) ++i;
    end = i;
    if (++seen == number) return true;
  }
  return false;
}

}  // namespace

uint8_t PlatformParamCount() {
  uint8_t count = 0;
  uint8_t start = 0, end = 0;
  while (FindWord(static_cast<uint8_t>(count + 1), start, end)) ++count;
  return count;
}

ShortString<255> PlatformParamStr(uint8_t number) {
  ShortString<255> text;
  uint8_t start = 0, end = 0;
  if (number < 1 || !FindWord(number, start, end)) return text;
  for (uint8_t i = start; i < end; ++i) text.Append(TailByte(i));
  return text;
}
