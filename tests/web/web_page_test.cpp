// A page's document block: its base64 text of gzip and the builder's way in
// and out; the headings record and a book's pieces beside it.
#include "builder/web_page.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "builder/book_file.h"
#include "builder/gzip_bytes.h"
#include "builder/heading_record.h"
#include "builder/page_book.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The text on both sides of the block lets a test compare the whole page and so notice a change
// outside the block.
std::string Page(const std::string& blockText) {
  return "<!DOCTYPE html><p>x</p>" + std::string(PageBlockOpening) + blockText +
         std::string(PageBlockClosing) + "<script>tail</script>";
}

TEST(Base64, EncodesAndDecodesEveryLengthAndByte) {
  // The lengths leave 0, 1 and 2 bytes over after groups of three, which gives no, two and one
  // padding signs. The last string needs its length stated, since it starts with a zero byte.
  const struct {
    std::string Bytes, Text;
  } cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\0\xff\x80\x7f", 4), "AP+Afw=="},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> bytes = Bytes(c.Bytes);
    EXPECT_EQ(Base64Encode(bytes.data(), bytes.size()), c.Text);
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(Base64Decode(c.Text, decoded)) << c.Text;
    EXPECT_EQ(decoded, bytes) << c.Text;
  }
  // 256 bytes are 85 groups of three and one byte over, so this run has padding too.
  std::vector<uint8_t> all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<uint8_t>(b));
  std::vector<uint8_t> decoded;
  ASSERT_TRUE(Base64Decode(Base64Encode(all.data(), all.size()), decoded));
  EXPECT_EQ(decoded, all);
}

TEST(Base64, RefusesWhatIsNotBase64AndPassesOverBlanks) {
  std::vector<uint8_t> decoded;
  EXPECT_TRUE(Base64Decode(" Zm9v\nYg==\r\n", decoded));
  EXPECT_EQ(decoded, Bytes("foob"));
  // In turn: a sign outside the alphabet, text after the padding, the start of a tag, and a lone
  // letter, whose 6 bits cannot make a byte.
  for (const char* bad : {"Zm9v!", "Zg==Zg", "Zm9v<", "Z==="})
    EXPECT_FALSE(Base64Decode(bad, decoded)) << bad;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
  return Base64Encode(bytes.data(), bytes.size());
}

TEST(Gzip, PacksTheSameBytesTheSameWayAndRefusesAnythingButAWholeStream) {
  std::vector<uint8_t> text;
  // The pattern repeats every 7 * 23 = 161 bytes, which is why it packs to less than a tenth.
  for (int i = 0; i < 20000; ++i)
    text.push_back(static_cast<uint8_t>(i % 7 == 0 ? 13 : 'a' + i % 23));
  const std::vector<uint8_t> packed = GzipOf(text);
  EXPECT_TRUE(LooksGzipped(packed));
  EXPECT_LT(packed.size(), text.size() / 10);
  // The page tests below depend on this: they pack the expected bytes a second time and compare
  // whole pages.
  EXPECT_EQ(GzipOf(text), packed);
  std::vector<uint8_t> unpacked;
  ASSERT_TRUE(Gunzip(packed, unpacked, text.size()));
  EXPECT_EQ(unpacked, text);
  EXPECT_FALSE(Gunzip(packed, unpacked, text.size() - 1)) << "past the limit";
  // A gzip stream ends with a checksum and a length, so the missing byte belongs to that ending
  // and not to the text. The stream must be refused all the same.
  std::vector<uint8_t> cut(packed.begin(), packed.end() - 1);
  EXPECT_FALSE(Gunzip(cut, unpacked, text.size())) << "cut short";
  std::vector<uint8_t> longer = packed;
  longer.push_back(0);
  EXPECT_FALSE(Gunzip(longer, unpacked, text.size())) << "bytes after the stream";
  EXPECT_FALSE(Gunzip(Bytes("not gzip"), unpacked, text.size()));
}

TEST(PageImage, FillsAGzippedBlockAndWritesItBackGzipped) {
  std::vector<uint8_t> page = Bytes(Page(Base64(GzipOf(Bytes("foo")))));
  std::vector<uint8_t> image;
  PageSlot slot;
  std::string problem;
  ASSERT_TRUE(ImageOfProgram(page, image, slot, problem)) << problem;
  EXPECT_TRUE(slot.Gzipped);
  EXPECT_EQ(image, Bytes("foo"));
  // Twelve bytes in place of three: the block may change its size, and the text behind it must
  // move along unharmed.
  image = Bytes("longer block");
  // The slot must be the one ImageOfProgram filled from this same page. Its Gzipped flag decides
  // whether the block is packed again or, as in the next test, written as plain base64.
  PutImageBack(page, image, slot);
  EXPECT_EQ(std::string(page.begin(), page.end()), Page(Base64(GzipOf(Bytes("longer block")))));
}

// A page made before blocks were packed keeps its scripts, which read the
// block as it is.
TEST(PageImage, FillsAnUnpackedBlockAndLeavesTheRestAsItWas) {
  std::vector<uint8_t> page = Bytes(Page("Zm9v"));
  std::vector<uint8_t> image;
  PageSlot slot;
  std::string problem;
  ASSERT_TRUE(ImageOfProgram(page, image, slot, problem)) << problem;
  EXPECT_TRUE(slot.IsPage);
  EXPECT_FALSE(slot.Gzipped);
  EXPECT_EQ(image, Bytes("foo"));
  image = Bytes("longer block");
  PutImageBack(page, image, slot);
  EXPECT_EQ(std::string(page.begin(), page.end()), Page("bG9uZ2VyIGJsb2Nr"));
}

TEST(PageImage, AProgramThatIsNoPageIsItsOwnImage) {
  // The literal is split because the E would otherwise be read as another hex digit of the escape.
  std::vector<uint8_t> program = Bytes(
      "\x7f"
      "ELF binary bytes");
  std::vector<uint8_t> image;
  PageSlot slot;
  std::string problem;
  ASSERT_TRUE(ImageOfProgram(program, image, slot, problem));
  EXPECT_FALSE(slot.IsPage);
  EXPECT_EQ(image, program);
  image[1] = 'e';
  PutImageBack(program, image, slot);
  EXPECT_EQ(program, image);
}

TEST(PageImage, ADamagedPageBlockIsReported) {
  const std::string unclosed = "<!DOCTYPE html>" + std::string(PageBlockOpening) + "Zm9v";
  std::vector<uint8_t> cut = GzipOf(Bytes("foo"));
  cut.pop_back();
  // In turn: a bad base64 sign, two blocks in one page, a block without its closing, and a gzip
  // stream short of its last byte. The caller gets the same message for each.
  for (const std::string& text :
       {Page("Zm9v!"), Page("Zm9v") + Page("Zm9v"), unclosed, Page(Base64(cut))}) {
    std::vector<uint8_t> image;
    PageSlot slot;
    std::string problem;
    EXPECT_FALSE(ImageOfProgram(Bytes(text), image, slot, problem)) << text;
    EXPECT_EQ(problem, "is a page whose document block is damaged");
  }
}

// Packed once, packed again into the packed page, or packed with no
// headings: one record at most, always right after the block.
TEST(HeadingRecord, StandsAfterTheBlockOnceAndGoesWithoutHeadings) {
  const std::string record = std::string(HeadingRecordOpening) + "[[[3,2],[4,6]]]</script>";
  const PartHeadings headings{{{3, 2}, {4, 6}}};
  std::vector<uint8_t> page = Bytes(Page("Zm9v"));
  PutHeadingRecord(page, headings);
  // The record goes on a line of its own between the block and the script that follows it.
  const std::string once = Page("Zm9v").insert(Page("Zm9v").find("<script>tail"), "\n" + record);
  EXPECT_EQ(std::string(page.begin(), page.end()), once);
  PutHeadingRecord(page, headings);
  EXPECT_EQ(std::string(page.begin(), page.end()), once);
  // One part with an empty list. The record must go together with its line break, so that the page
  // is again what it was before the first call.
  PutHeadingRecord(page, {{}});
  EXPECT_EQ(std::string(page.begin(), page.end()), Page("Zm9v"));

  std::vector<uint8_t> program = Bytes(
      "\x7f"
      "ELF");
  // Without a page block there is nowhere to put the record, and the program must keep its bytes.
  PutHeadingRecord(program, headings);
  EXPECT_EQ(program, Bytes("\x7f"
                           "ELF"));
}

// A book's part lists the headings of its own lines, counted from its
// first line with the builder's lines before the author's.
TEST(HeadingRecord, EachPartHasItsOwnLines) {
  CompiledDocument doc;
  doc.Headings = {{1, 2}, {5, 3}, {9, 2}, {12, 4}};
  Book book;
  book.Parts.resize(2);
  book.Parts[0].FirstLine = 1;
  book.Parts[0].AuthorLines = 8;
  book.Parts[1].FirstLine = 9;
  book.Parts[1].LeadLines = 3;
  book.Parts[1].AuthorLines = 10;
  const PartHeadings parts = HeadingsOfParts(doc, book);
  EXPECT_EQ(parts, (PartHeadings{{{1, 2}, {5, 3}}, {{4, 2}, {7, 4}}}));
  EXPECT_EQ(HeadingRecordText(parts), "[[[1,2],[5,3]],[[4,2],[7,4]]]");
  // A book without parts stands for a document of one block: a single list, with the lines as they
  // were.
  EXPECT_EQ(HeadingsOfParts(doc, Book{}), PartHeadings{doc.Headings});
  EXPECT_EQ(HeadingRecordText({{}}), "[[]]");
}

// A reader that has only the stream up to a stop unpacks everything before
// it: the page unpacks a book no further than the part it moves to.
TEST(Gzip, AStreamUpToAStopUnpacksEverythingBeforeIt) {
  std::vector<uint8_t> text;
  for (int i = 0; i < 30000; ++i) text.push_back(static_cast<uint8_t>('a' + (i * i) % 26));
  std::vector<GzipStop> stops;
  const std::vector<uint8_t> packed = GzipOf(text, {9000, 18000, 25000}, stops);
  ASSERT_EQ(stops.size(), 3u);
  std::vector<uint8_t> whole;
  ASSERT_TRUE(Gunzip(packed, whole, text.size()));
  EXPECT_EQ(whole, text);
  for (const GzipStop& stop : stops) {
    SCOPED_TRACE(stop.Unpacked);
    z_stream z{};
    // 15 is the largest window and the added 16 makes zlib expect a gzip header.
    ASSERT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
    std::vector<uint8_t> out(text.size());
    z.next_in = const_cast<Bytef*>(packed.data());
    // Only the bytes before the stop are offered, while the output has room for the whole text, so
    // it is the input that ends the unpacking.
    z.avail_in = static_cast<uInt>(stop.Packed);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // The result is not checked, as the stream's end lies beyond the input given; the byte count
    // and the comparison below decide.
    inflate(&z, Z_SYNC_FLUSH);
    EXPECT_EQ(z.total_out, stop.Unpacked);
    EXPECT_TRUE(
        std::equal(out.begin(), out.begin() + static_cast<long>(stop.Unpacked), text.begin()));
    inflateEnd(&z);
  }
}

Book SmallBook() {
  Book book;
  for (const std::string text : {"#One\rfirst part\r", "#Two\rsecond\rpart\r"}) {
    BookPart part;
    for (const char c : text) part.Text.Add(static_cast<uint8_t>(c), {1, 1});
    part.AuthorLines = 1;
    book.Parts.push_back(part);
  }
  book.Targets = {{2, 1}};
  book.TitleLine = Bytes("#Small\r");
  return book;
}

// The element with nothing in it, which is how a page that can carry a book looks while it has
// none.
const std::string BookElement = std::string(PageBookOpening) + "</script>";

// The page's book is the file that follows a Linux program, with no
// program before it; packing a one-block document into that page empties it.
TEST(PageBook, CarriesTheBookFileAndGivesItBack) {
  const Book book = SmallBook();
  std::vector<uint8_t> page = Bytes(Page("Zm9v") + BookElement);
  std::string problem;
  ASSERT_TRUE(PutBookInPage(page, &book, problem)) << problem;
  std::vector<uint8_t> file, expected;
  // Appended to an empty vector, so the expected file has no program in front, as in the page.
  AppendBook(expected, book);
  ASSERT_TRUE(BookFileOfPage(page, file, problem)) << problem;
  EXPECT_EQ(file, expected);
  StoredBook stored;
  ASSERT_EQ(ReadBook(file, stored, problem), BookRead::Found) << problem;
  EXPECT_EQ(stored.Parts.size(), 2u);
  // A null book empties the element but leaves it in place, so the page can take a book again.
  ASSERT_TRUE(PutBookInPage(page, nullptr, problem));
  EXPECT_EQ(std::string(page.begin(), page.end()), Page("Zm9v") + BookElement);
  ASSERT_TRUE(BookFileOfPage(page, file, problem));
  EXPECT_TRUE(file.empty());

  // A page without the element: taking a book out is no error, as there is nothing to do, but
  // putting one in is refused.
  std::vector<uint8_t> older = Bytes(Page("Zm9v"));
  EXPECT_TRUE(PutBookInPage(older, nullptr, problem));
  EXPECT_FALSE(PutBookInPage(older, &book, problem));
  EXPECT_EQ(problem, "is a page that cannot carry a book");
}

TEST(PageBook, ADamagedBookIsReported) {
  const std::string opening(PageBookOpening);
  const std::string piece = Base64(GzipOf(Bytes("abc")));
  for (const std::string& json :
       std::vector<std::string>{"[", "[[0,3,\"" + piece + "\"]", "[[0,4,\"" + piece + "\"]]",
                                "[[0,3,\"!" + piece + "\"]]", "[[0,3,\"" + piece + "\",[[1]]]]",
                                "[[0,3]]", "{}", "[[0,3,\"" + piece + "\"]] "}) {
    SCOPED_TRACE(json);
    std::vector<uint8_t> file;
    std::string problem;
    EXPECT_FALSE(BookFileOfPage(Bytes(Page("Zm9v") + opening + json + "</script>"), file, problem));
    EXPECT_EQ(problem, "is a page whose book is damaged");
  }
  std::vector<uint8_t> file;
  std::string problem;
  // Pieces go where their offsets say, whatever their order: "abc" at 2 comes first here and "xy"
  // at 0 second, and together they give "xyabc".
  EXPECT_TRUE(BookFileOfPage(Bytes(opening + "[[2,3,\"" + piece + "\",[]],[0,2,\"" +
                                   Base64(GzipOf(Bytes("xy"))) + "\"]]</script>"),
                             file, problem));
  EXPECT_EQ(file, Bytes("xyabc"));
}

}  // namespace
