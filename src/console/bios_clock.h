// The BIOS's time of day: the timer's ticks since midnight, counted in the
// BIOS data area. The timer runs at 1,193,182 Hz divided by 65,536, about
// 18.2 ticks a second, and the count starts again from 0 at midnight.
#pragma once

#include <stdint.h>

constexpr uint16_t BiosDataSegment = 0x0040;
constexpr uint16_t TickCountLow = 0x006C;
constexpr uint16_t TickCountHigh = 0x006E;
constexpr uint32_t TimerHz = 1193182;
constexpr uint32_t TickDivisor = 65536;
constexpr uint32_t TicksPerDay = 0x1800B0;

// Whole ticks in Milliseconds, in 32-bit arithmetic.
constexpr uint32_t TicksIn(uint16_t milliseconds) {
  return static_cast<uint32_t>(milliseconds) * (TimerHz / 1000) / TickDivisor;
}
