// The DOS error codes that the file services answer; 0 is success.
#pragma once

#include <stdint.h>

constexpr uint16_t DosInvalidFunction = 1;
constexpr uint16_t DosFileNotFound = 2;
constexpr uint16_t DosPathNotFound = 3;
constexpr uint16_t DosTooManyOpenFiles = 4;
constexpr uint16_t DosAccessDenied = 5;
constexpr uint16_t DosInvalidHandle = 6;
constexpr uint16_t DosInsufficientMemory = 8;
// A write that did not take every byte.
constexpr uint16_t DosWriteFault = 29;
// A call whose critical error the program's handler failed.
constexpr uint16_t DosFailOnCriticalError = 0x53;
