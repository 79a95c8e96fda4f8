// gzip streams, as a browser's DecompressionStream('gzip') reads them. The
// same bytes in give the same stream out (no name, no time), so a program
// packed again is the same file.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

std::vector<uint8_t> GzipOf(const std::vector<uint8_t>& bytes);
// False when Stream is not one whole gzip stream, or unpacks past Limit.
bool Gunzip(const std::vector<uint8_t>& stream, std::vector<uint8_t>& bytes, size_t limit);
bool LooksGzipped(const std::vector<uint8_t>& bytes);
