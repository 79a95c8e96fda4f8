// The program segment prefix: what DOS puts in the first 256 bytes of a
// .COM program's segment, before the program itself.
#pragma once

#include <stdint.h>

constexpr uint16_t PrefixBytes = 0x100;
// The first segment past the memory DOS gave the program.
constexpr uint16_t PrefixMemoryEnd = 0x02;
// The segment of the program's environment: NUL-ended strings, an empty
// one, then (DOS 3.0 on) a count and the program's own full name.
constexpr uint16_t PrefixEnvironment = 0x2C;
// The command tail: its length, then its bytes and a closing CR, at most
// 127 bytes in all.
constexpr uint8_t PrefixTailLength = 0x80;
constexpr uint8_t PrefixTailStart = 0x81;
constexpr uint8_t PrefixTailCapacity = 127;
