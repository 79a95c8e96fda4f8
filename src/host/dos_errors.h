// The DOS result codes that the host's file primitives answer for errno.
#pragma once

#include <errno.h>
#include <stdint.h>

constexpr uint16_t DosFileNotFound = 2;
constexpr uint16_t DosPathNotFound = 3;
constexpr uint16_t DosTooManyOpenFiles = 4;
constexpr uint16_t DosAccessDenied = 5;
constexpr uint16_t DosInvalidHandle = 6;
constexpr uint16_t DosWriteFault = 29;

inline uint16_t DosError(int error) {
  switch (error) {
    case ENOENT:
      return DosFileNotFound;
    case ENOTDIR:
      return DosPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosTooManyOpenFiles;
    case EBADF:
      return DosInvalidHandle;
    case EPIPE:
    case EIO:
      return DosWriteFault;
    default:
      return DosAccessDenied;
  }
}
