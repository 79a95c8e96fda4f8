/*
 * Gives access to the document block of a program, whether it lies in the raw bytes or as base64
 * text inside a web page. ImageOfProgram finds and unpacks the block and records in a PageSlot
 * where and how it was stored. PutImageBack uses that slot to reverse the steps, so it needs the
 * same program bytes, unchanged in between, or the offsets no longer fit.
 */
#include "builder/web_page.h"

#include <algorithm>
#include <array>

#include "builder/gzip_bytes.h"

namespace {

constexpr std::string_view Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> DecodeTable() {
  std::array<int8_t, 256> table{};
  table.fill(-1);
  for (size_t i = 0; i < Alphabet.size(); ++i)
    table[static_cast<uint8_t>(Alphabet[i])] = static_cast<int8_t>(i);
  return table;
}

// Far more than any block: a page that unpacks to more is not ours.
constexpr size_t MaxUnpackedBlock = 1 << 20;

bool IsBlank(char ch) {
  return ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t';
}

}  // namespace

std::string Base64Encode(const uint8_t* bytes, size_t count) {
  std::string text;
  text.reserve((count + 2) / 3 * 4);
  for (size_t i = 0; i < count; i += 3) {
    // Missing bytes count as zero and their characters become padding: the single byte 4D makes
    // the group 4D0000, whose first two values, 19 and 16, give "TQ==".
    const uint32_t group = static_cast<uint32_t>(bytes[i] << 16) |
                           (i + 1 < count ? bytes[i + 1] << 8 : 0) |
                           (i + 2 < count ? bytes[i + 2] : 0);
    text += Alphabet[(group >> 18) & 63];
    text += Alphabet[(group >> 12) & 63];
    text += i + 1 < count ? Alphabet[(group >> 6) & 63] : '=';
    text += i + 2 < count ? Alphabet[group & 63] : '=';
  }
  return text;
}

bool Base64Decode(std::string_view text, std::vector<uint8_t>& bytes) {
  static constexpr std::array<int8_t, 256> table = DecodeTable();
  bytes.clear();
  uint32_t group = 0;
  int bits = 0;
  size_t padding = 0;
  for (char ch : text) {
    if (IsBlank(ch)) continue;
    if (ch == '=') {
      ++padding;
      continue;
    }
    const int8_t value = table[static_cast<uint8_t>(ch)];
    // Nothing but padding may follow padding.
    if (value < 0 || padding > 0) return false;
    group = (group << 6) | static_cast<uint32_t>(value);
    bits += 6;
    // At most 7 bits wait between characters, and older bits shifted out of the top of `group` are
    // already stored. For "TQ==" the group is 1232 with 12 bits; shifting by 4 gives 4D, and the 4
    // bits left over are dropped.
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<uint8_t>(group >> bits));
    }
  }
  return padding <= 2;
}

bool ImageOfProgram(const std::vector<uint8_t>& program, std::vector<uint8_t>& image,
                    PageSlot& slot, std::string& problem) {
  slot = PageSlot{};
  const std::string_view text(reinterpret_cast<const char*>(program.data()), program.size());
  const size_t opening = text.find(PageBlockOpening);
  // A program without the opening tag is no error: its whole content is the image, and the slot
  // stays marked as no page.
  if (opening == std::string_view::npos) {
    image = program;
    return true;
  }
  slot.IsPage = true;
  slot.Start = opening + PageBlockOpening.size();
  slot.End = text.find(PageBlockClosing, slot.Start);
  // A second opening would leave it unclear which block to fill, so the page is refused. The
  // missing end is tested first, since the length passed to substr depends on it.
  if (slot.End == std::string_view::npos ||
      text.find(PageBlockOpening, slot.Start) != std::string_view::npos ||
      !Base64Decode(text.substr(slot.Start, slot.End - slot.Start), image)) {
    problem = "is a page whose document block is damaged";
    return false;
  }
  slot.Gzipped = LooksGzipped(image);
  if (!slot.Gzipped) return true;
  // The packed bytes are moved out first because `image` is also where Gunzip writes its result.
  const std::vector<uint8_t> packed = std::move(image);
  if (!Gunzip(packed, image, MaxUnpackedBlock)) {
    problem = "is a page whose document block is damaged";
    return false;
  }
  return true;
}

void PutImageBack(std::vector<uint8_t>& program, const std::vector<uint8_t>& image,
                  const PageSlot& slot) {
  if (!slot.IsPage) {
    program = image;
    return;
  }
  const std::vector<uint8_t> stored = slot.Gzipped ? GzipOf(image) : image;
  const std::string text = Base64Encode(stored.data(), stored.size());
  std::vector<uint8_t> page(program.begin(), program.begin() + static_cast<long>(slot.Start));
  // The new text may differ in length from the old, so the page is rebuilt around it. The tail
  // starts at slot.End, which keeps the closing tag.
  page.insert(page.end(), text.begin(), text.end());
  page.insert(page.end(), program.begin() + static_cast<long>(slot.End), program.end());
  program = std::move(page);
}
