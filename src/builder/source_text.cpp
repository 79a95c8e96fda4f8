#include "builder/source_text.h"

#include <cstdio>
#include <string>

#include "builder/source_encoding.h"
#include "document/code_page.h"

namespace {

// Length of the sequence a lead byte starts and the bits it carries; 0 for a
// byte that cannot start one.
int SequenceLength(uint8_t lead) {
  // Leads 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 only code points
  // past 0x10FFFF, so they give 0.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The code point at bytes[i..], or -1 when the bytes there are not UTF-8.
long DecodeAt(std::string_view bytes, size_t i, int length) {
  const uint8_t lead = static_cast<uint8_t>(bytes[i]);
  if (length == 1) return lead;
  if (i + static_cast<size_t>(length) > bytes.size()) return -1;
  // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82 AC starts
  // as 2, becomes 0x82, then 0x20AC.
  long cp = lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const uint8_t b = static_cast<uint8_t>(bytes[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Indexed by length: the smallest code point that needs that many bytes. E0 80 80 decodes to 0,
  // below 0x800, and is refused as overlong; surrogates are refused too.
  static constexpr long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

// One error for a text that is not UTF-8, at its first stray byte, with the
// encoding it looks like and how to read it so.
void NotUtf8(std::string_view bytes, size_t at, SourcePos pos, Diagnostics& diagnostics) {
  size_t more = 0;
  for (size_t i = at + 1; i < bytes.size();) {
    const int length = SequenceLength(static_cast<uint8_t>(bytes[i]));
    const bool stray = length == 0 || DecodeAt(bytes, i, length) < 0;
    more += stray ? 1 : 0;
    i += stray ? 1 : static_cast<size_t>(length);
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X", static_cast<uint8_t>(bytes[at]));
  const char* likely = LikelyEncoding(bytes);
  diagnostics.push_back(
      {pos, Severity::Error,
       std::string("byte ") + hex + " is not UTF-8 text" +
           (more == 0   ? ""
            : more == 1 ? ", nor is 1 byte after it"
                        : ", nor are " + std::to_string(more) + " bytes after it") +
           "; the text looks like " + likely + ": read it with --encoding " + likely});
}

}  // namespace

std::vector<SourceChar> DecodeSource(std::string_view bytes, Diagnostics& diagnostics) {
  std::vector<SourceChar> chars;
  chars.reserve(bytes.size());
  SourcePos pos{1, 1};
  bool refused = false;
  size_t i = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (i < bytes.size()) {
    const uint8_t lead = static_cast<uint8_t>(bytes[i]);
    const int length = SequenceLength(lead);
    const long cp = length == 0 ? -1 : DecodeAt(bytes, i, length);
    if (cp < 0) {
      if (!refused) NotUtf8(bytes, i, pos, diagnostics);
      refused = true;
      ++i;
      ++pos.Column;
      continue;
    }
    i += static_cast<size_t>(length);
    if (cp == '\r' || cp == '\n') {
      if (cp == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
      chars.push_back({'\n', pos});
      pos = {pos.Line + 1, 1};
      continue;
    }
    chars.push_back({static_cast<uint32_t>(cp), pos});
    ++pos.Column;
  }
  return chars;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  uint8_t bytes[4];
  out.append(reinterpret_cast<const char*>(bytes), EncodeUtf8(cp, bytes));
}
