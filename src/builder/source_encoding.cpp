/*
 * Turns text in other encodings into UTF-8 through iconv and guesses an encoding from byte counts.
 * Both conversions run through Convert, which also gives the offset where the input stopped
 * fitting. Marked text falls back to its original bytes on failure, while a named encoding keeps
 * the converted part and reports the place.
 */
#include "builder/source_encoding.h"

#include <errno.h>
#include <iconv.h>

namespace {

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

// Where the byte at `offset` stands, counted as a single-byte text.
SourcePos PlaceOfByte(std::string_view bytes, size_t offset) {
  SourcePos pos{1, 1};
  for (size_t i = 0; i < offset && i < bytes.size(); ++i)
    pos = bytes[i] == '\n' ? SourcePos{pos.Line + 1, 1} : SourcePos{pos.Line, pos.Column + 1};
  return pos;
}

// false when the bytes stop being `encoding`; `offset` says where.
bool Convert(std::string_view bytes, const char* encoding, std::string& text, size_t& offset) {
  const iconv_t cd = iconv_open("UTF-8", encoding);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in(bytes);
  char* from = in.data();
  size_t left = in.size();
  bool whole = true;
  while (left > 0) {
    char buffer[4096];
    char* to = buffer;
    size_t room = sizeof buffer;
    const size_t done = iconv(cd, &from, &left, &to, &room);
    text.append(buffer, static_cast<size_t>(to - buffer));
    // E2BIG only means that the buffer is full: iconv has moved `from` and `left` on, and the next
    // round continues there. Any other error, a sequence cut off at the end included, leaves
    // `from` at the start of the offending bytes.
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      whole = false;
      break;
    }
  }
  offset = static_cast<size_t>(from - in.data());
  iconv_close(cd);
  return whole;
}

}  // namespace

std::string Utf8OfMarkedText(std::string_view bytes) {
  const char* encoding = StartsWith(bytes, "\xFF\xFE")   ? "UTF-16LE"
                         : StartsWith(bytes, "\xFE\xFF") ? "UTF-16BE"
                                                         : nullptr;
  if (encoding == nullptr) {
    if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return std::string(bytes);
  }
  std::string text;
  size_t offset = 0;
  // Bytes that are not UTF-16 after all stay as they are, to be reported
  // as not UTF-8 where they stand.
  if (!Convert(bytes.substr(2), encoding, text, offset)) return std::string(bytes);
  return text;
}

bool IsKnownEncoding(const std::string& encoding) {
  const iconv_t cd = iconv_open("UTF-8", encoding.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

std::string Utf8OfEncoding(std::string_view bytes, const std::string& encoding,
                           Diagnostics& messages) {
  std::string text;
  size_t offset = 0;
  if (!Convert(bytes, encoding.c_str(), text, offset))
    messages.push_back({PlaceOfByte(bytes, offset), Severity::Error,
                        "the text is not " + encoding + " from here on"});
  return text;
}

const char* LikelyEncoding(std::string_view bytes) {
  size_t zeros[2] = {0, 0}, boxes = 0, windows = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // ASCII letters in UTF-16LE have their zero byte at odd offsets (A is 41 00), in UTF-16BE at
    // even ones. Forty bytes of such text hold 20 zeros, well over the limit of 10.
    if (b == 0) ++zeros[i % 2];
    // Single and double box lines, which no Latin text holds many of.
    if (b == 0xB3 || b == 0xBA || b == 0xC4 || b == 0xCD || b == 0xDA || b == 0xBF || b == 0xC0 ||
        b == 0xD9)
      ++boxes;
    if (b >= 0x80 && b <= 0x9F) ++windows;
  }
  if (zeros[1] > bytes.size() / 4) return "UTF-16LE";
  if (zeros[0] > bytes.size() / 4) return "UTF-16BE";
  // Boxes are tested first because CP437 also has letters at 80 to 9F. In ISO-8859-1 that range
  // holds only control codes, so a byte there points to WINDOWS-1252.
  if (boxes >= 4) return "CP437";
  return windows > 0 ? "WINDOWS-1252" : "ISO-8859-1";
}
