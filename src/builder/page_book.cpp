/*
 * Writes a book into the JSON script element of a web page and reads it back out as one flat file.
 * Both directions find the element by its exact opening tag and work on the bytes between the
 * tags. Writing serialises the book, compresses its texts and its table apart, and splices the
 * result in as base64. Reading walks that same compact form strictly, unpacks each piece and puts
 * it at its stated offset, so a change to the written form must be matched in the reader.
 */
#include "builder/page_book.h"

#include <algorithm>
#include <charconv>

#include "builder/book_file.h"
#include "builder/gzip_bytes.h"
#include "builder/web_page.h"

namespace {

constexpr std::string_view Closing = "</script>";

struct Slot {
  size_t Start = 0, End = 0;
};

// True once the opening tag is found; End is npos when no closing tag follows, and each caller has
// to test for that itself.
bool FindSlot(std::string_view text, Slot& slot) {
  const size_t opening = text.find(PageBookOpening);
  if (opening == std::string_view::npos) return false;
  slot.Start = opening + PageBookOpening.size();
  slot.End = text.find(Closing, slot.Start);
  return true;
}

// The JSON text: [[offset,length,"base64",[[unpacked,packed],...]],...], the
// stops optional.
class PieceReader {
 public:
  explicit PieceReader(std::string_view text) : text_(text) {}

  // Moves on only when the character matches, so a failed Take can serve as a test for something
  // optional.
  bool Take(char ch) {
    if (at_ >= text_.size() || text_[at_] != ch) return false;
    ++at_;
    return true;
  }
  // Takes bare decimal digits: a sign, a blank or a value too large for size_t fails and leaves
  // the position where it was.
  bool Number(size_t& value) {
    const auto [end, error] =
        std::from_chars(text_.data() + at_, text_.data() + text_.size(), value);
    if (error != std::errc{}) return false;
    at_ = static_cast<size_t>(end - text_.data());
    return true;
  }
  // The value is a view into the page, ending at the next quote. No escapes are handled, as base64
  // needs none.
  bool Text(std::string_view& value) {
    if (!Take('"')) return false;
    const size_t end = text_.find('"', at_);
    if (end == std::string_view::npos) return false;
    value = text_.substr(at_, end - at_);
    at_ = end + 1;
    return true;
  }
  bool AtEnd() const { return at_ == text_.size(); }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// A piece's stops, where the page may stop unpacking: the builder's own
// reading has no use for them.
bool SkipStops(PieceReader& reader) {
  if (!reader.Take(',')) return true;
  if (!reader.Take('[')) return false;
  if (reader.Take(']')) return true;
  do {
    size_t unpacked = 0, packed = 0;
    if (!reader.Take('[') || !reader.Number(unpacked) || !reader.Take(',') ||
        !reader.Number(packed) || !reader.Take(']'))
      return false;
  } while (reader.Take(','));
  return reader.Take(']');
}

// Far more than a book of the most parts holds.
constexpr size_t MaxBookFile = 4u << 20;

}  // namespace

bool PutBookInPage(std::vector<uint8_t>& page, const Book* book, std::string& problem) {
  const std::string_view text(reinterpret_cast<const char*>(page.data()), page.size());
  Slot slot;
  // Without a complete element, a null book leaves the page untouched and still succeeds.
  if (!FindSlot(text, slot) || slot.End == std::string_view::npos) {
    if (book == nullptr) return true;
    problem = "is a page that cannot carry a book";
    return false;
  }
  std::string pieces;
  if (book != nullptr) {
    std::vector<uint8_t> file;
    AppendBook(file, *book);
    // The parts as one stream, which packs far better than a stream each,
    // flushed at every part's end so that the page unpacks no further than
    // the part it moves to; the table on its own, read at the start.
    std::vector<size_t> partEnds;
    size_t end = 0;
    // Parts of 10, 20 and 5 bytes give ends 10, 30 and 35; the last is dropped below, as the
    // stream ends there anyway. The split then relies on AppendBook writing the texts first, so
    // that the table starts at 35.
    for (const BookPart& part : book->Parts) partEnds.push_back(end += part.Text.Bytes.size());
    const std::vector<uint8_t> parts(file.begin(), file.begin() + static_cast<long>(end));
    const std::vector<uint8_t> table(file.begin() + static_cast<long>(end), file.end());
    partEnds.pop_back();
    std::vector<GzipStop> stops;
    const std::vector<uint8_t> packedParts = GzipOf(parts, partEnds, stops);
    const std::vector<uint8_t> packedTable = GzipOf(table);
    pieces = "[[0," + std::to_string(parts.size()) + ",\"" +
             Base64Encode(packedParts.data(), packedParts.size()) + "\",[";
    // With no stops this leaves "[]", which SkipStops accepts.
    for (size_t k = 0; k < stops.size(); ++k)
      pieces += (k ? ",[" : "[") + std::to_string(stops[k].Unpacked) + "," +
                std::to_string(stops[k].Packed) + "]";
    pieces += "]],[" + std::to_string(end) + "," + std::to_string(table.size()) + ",\"" +
              Base64Encode(packedTable.data(), packedTable.size()) + "\"]]";
  }
  // The old content between the tags is left out, so filling a page again replaces its book, and a
  // null book empties the element.
  std::vector<uint8_t> filled(page.begin(), page.begin() + static_cast<long>(slot.Start));
  filled.insert(filled.end(), pieces.begin(), pieces.end());
  filled.insert(filled.end(), page.begin() + static_cast<long>(slot.End), page.end());
  page = std::move(filled);
  return true;
}

bool BookFileOfPage(const std::vector<uint8_t>& page, std::vector<uint8_t>& file,
                    std::string& problem) {
  file.clear();
  const std::string_view text(reinterpret_cast<const char*>(page.data()), page.size());
  Slot slot;
  if (!FindSlot(text, slot)) return true;
  problem = "is a page whose book is damaged";
  if (slot.End == std::string_view::npos) return false;
  PieceReader reader(text.substr(slot.Start, slot.End - slot.Start));
  // An empty element is a page without a book, whereas "[]" fails below because at least one piece
  // is expected.
  if (reader.AtEnd()) return true;
  if (!reader.Take('[')) return false;
  do {
    size_t offset = 0, length = 0;
    std::string_view base64;
    std::vector<uint8_t> packed, piece;
    // The offset is checked first so that the subtraction cannot wrap below zero.
    if (!reader.Take('[') || !reader.Number(offset) || !reader.Take(',') ||
        !reader.Number(length) || !reader.Take(',') || !reader.Text(base64) || !SkipStops(reader) ||
        !reader.Take(']') || offset > MaxBookFile || length > MaxBookFile - offset ||
        !Base64Decode(base64, packed) || !Gunzip(packed, piece, length) || piece.size() != length)
      return false;
    // Grows but never shrinks: pieces at 0 and 35 of lengths 35 and 8 give 35, then 43 bytes.
    if (file.size() < offset + length) file.resize(offset + length);
    std::copy(piece.begin(), piece.end(), file.begin() + static_cast<long>(offset));
  } while (reader.Take(','));
  if (!reader.Take(']') || !reader.AtEnd()) return false;
  problem.clear();
  return true;
}
