// The block as delivered is a file format that builders look for in built
// programs: every stored byte at its fixed offset.
#include <gtest/gtest.h>

#include <string>

#include "document/stored_values.h"
#include "support/byte_match.h"

namespace {

// 32 zero bytes with the given ones set.
std::string SetBytes(std::initializer_list<std::pair<int, uint8_t>> bytes) {
  std::string set(32, '\0');
  for (const auto& [index, value] : bytes) set[index] = static_cast<char>(value);
  return set;
}

TEST(DeliveredBlock, StoredBytesAtTheirOffsets) {
  static constexpr DocumentBlock block = MakeDeliveredBlock();
  const std::string bytes(reinterpret_cast<const char*>(&block), sizeof block);
  const struct {
    const char* Field;
    size_t Offset;
    std::string Expected;
  } cases[] = {
      {"spare set, 64..73", 0, SetBytes({{8, 0xFF}, {9, 0x03}})},
      {"spare, flags and menu count", 32, std::string("\0\0\0\0\0\1\1\0\0\0", 10)},
      {"style codes 3, 4, 5, 6, 16, 17", 42, SetBytes({{0, 0x78}, {2, 0x03}})},
      {"digits 0..9", 74, SetBytes({{6, 0xFF}, {7, 0x03}})},
      {"field characters 32..125", 106, std::string(11, '\xFF') + "\x3F"},
      {"spare, margin, length 1, marker", 118, std::string("\0\0\1\0\5ZZZZZ", 10)},
      {"text area", 128, std::string(TextCapacity, ' ')},
      {"status, normal, highlight", 10128, "\x70\x07\x0E"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Field);
    EXPECT_TRUE(SameBytes(c.Expected, bytes.substr(c.Offset, c.Expected.size())));
  }
}

}  // namespace
