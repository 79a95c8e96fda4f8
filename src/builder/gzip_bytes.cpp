/*
 * Packs byte vectors into gzip streams with zlib and unpacks them again under a size limit.
 * Packing runs one deflate stream over the input piece by piece and notes the output length after
 * each flush; the overload without offsets is the same run with a single piece.
 */
#include "builder/gzip_bytes.h"

#include <zlib.h>

#include <algorithm>

namespace {

// 15 bits of window, plus 16 for a gzip header and trailer.
constexpr int GzipWindowBits = 15 + 16;

}  // namespace

std::vector<uint8_t> GzipOf(const std::vector<uint8_t>& bytes) {
  std::vector<GzipStop> stops;
  return GzipOf(bytes, {}, stops);
}

std::vector<uint8_t> GzipOf(const std::vector<uint8_t>& bytes, const std::vector<size_t>& flushAt,
                            std::vector<GzipStop>& stops) {
  stops.clear();
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, GzipWindowBits, 9, Z_DEFAULT_STRATEGY);
  // Each flush adds a few bytes to the bound.
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(bytes.size())) +
                           16 * (flushAt.size() + 1));
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  size_t from = 0;
  for (size_t k = 0; k <= flushAt.size(); ++k) {
    // An offset past the end counts as the end. The offsets must ascend, or to - from would wrap
    // around. For 100 bytes and flushAt {40}, bytes 0 to 40 are flushed and 40 to 100 finish the
    // stream.
    const size_t to = k < flushAt.size() ? std::min(flushAt[k], bytes.size()) : bytes.size();
    z.next_in = const_cast<Bytef*>(bytes.data() + from);
    z.avail_in = static_cast<uInt>(to - from);
    deflate(&z, k < flushAt.size() ? Z_SYNC_FLUSH : Z_FINISH);
    if (k < flushAt.size()) stops.push_back({to, z.total_out});
    from = to;
  }
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

bool Gunzip(const std::vector<uint8_t>& stream, std::vector<uint8_t>& bytes, size_t limit) {
  bytes.clear();
  z_stream z{};
  if (inflateInit2(&z, GzipWindowBits) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  uint8_t chunk[4096];
  int result = Z_OK;
  while (result == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    result = inflate(&z, Z_NO_FLUSH);
    bytes.insert(bytes.end(), chunk, chunk + (sizeof chunk - z.avail_out));
    if (bytes.size() > limit) result = Z_DATA_ERROR;
  }
  // Bytes after the gzip trailer leave avail_in above zero and fail here; a stream cut short ends
  // the loop with Z_BUF_ERROR.
  const bool whole = result == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  return whole;
}

bool LooksGzipped(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}
