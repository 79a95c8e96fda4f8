// The stand-in PC's disk: the host's own files, by path.
#pragma once

#include "pc/peripherals.h"

class PosixFiles : public FileSystem {
 public:
  uint16_t OpenRead(std::string_view name, int& handle) override;
  uint16_t Create(std::string_view name, int& handle) override;
  uint16_t Write(int handle, const uint8_t* data, uint16_t count, uint16_t& written) override;
  uint16_t Close(int handle) override;
};
