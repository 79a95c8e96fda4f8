// The DOS error code that the host's file primitives answer for an errno.
#pragma once

#include <errno.h>
#include <stdint.h>

#include "console/dos_error_codes.h"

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
