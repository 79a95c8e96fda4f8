// The program's parameters and its end.
#pragma once

#include <stdint.h>

#include "console/platform.h"
#include "console/short_string.h"

inline uint8_t ParamCount() {
  return PlatformParamCount();
}
// Numbers run from 1 to ParamCount(); any other number, 0 included, gives the empty string instead
// of failing.
inline ShortString<255> ParamStr(uint8_t number) {
  return PlatformParamStr(number);
}
[[noreturn]] inline void Halt(uint8_t exitCode) {
  PlatformHalt(exitCode);
}
