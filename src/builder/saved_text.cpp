#include "builder/saved_text.h"

#include "document/code_page.h"
#include "document/format.h"

std::string Utf8OfSavedFile(const std::vector<uint8_t>& bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    if (IsStyleCode(b)) continue;
    // The viewer ends lines with CR LF; a CR alone still ends the line it
    // ends on the screen.
    if (b == CR || b == '\n') {
      if (b == CR && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      text += '\n';
      continue;
    }
    uint8_t utf8[4];
    text.append(reinterpret_cast<const char*>(utf8), EncodeUtf8(GlyphOfByte[b], utf8));
  }
  return text;
}
