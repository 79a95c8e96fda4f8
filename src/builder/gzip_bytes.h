// gzip streams, as a browser's DecompressionStream('gzip') reads them. The
// same bytes in give the same stream out (no name, no time), so a program
// packed again is the same file.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

std::vector<uint8_t> GzipOf(const std::vector<uint8_t>& bytes);

// Where the first Unpacked bytes of a stream have all come out: after its
// first Packed bytes.
struct GzipStop {
  size_t Unpacked = 0, Packed = 0;
};
// One stream, flushed after each of the ascending offsets FlushAt, so that
// a reader can unpack it as far as it needs; the stops, in Stops.
std::vector<uint8_t> GzipOf(const std::vector<uint8_t>& bytes, const std::vector<size_t>& flushAt,
                            std::vector<GzipStop>& stops);
// False when Stream is not one whole gzip stream, or unpacks past Limit.
bool Gunzip(const std::vector<uint8_t>& stream, std::vector<uint8_t>& bytes, size_t limit);
bool LooksGzipped(const std::vector<uint8_t>& bytes);
