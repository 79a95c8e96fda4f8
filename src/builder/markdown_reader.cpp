// The walk over a Markdown text: md4c calls in, each byte's place in the
// source, and the two readings that let links lead to later headings.
#include "builder/markdown_reader.h"

#include "builder/markdown_reading.h"

MarkdownReader::MarkdownReader(std::string_view text, const MarkdownReading& how,
                               const MarkdownPage* first)
    : text_(text), how_(how), first_(first) {
  MapPlaces();
}

MarkdownPage MarkdownReader::Read() {
  MD_PARSER parser{};
  parser.flags = MD_FLAG_TABLES;
  parser.enter_block = [](MD_BLOCKTYPE t, void* d, void* self) {
    return static_cast<MarkdownReader*>(self)->EnterBlock(t, d);
  };
  parser.leave_block = [](MD_BLOCKTYPE t, void* d, void* self) {
    return static_cast<MarkdownReader*>(self)->LeaveBlock(t, d);
  };
  parser.enter_span = [](MD_SPANTYPE t, void* d, void* self) {
    return static_cast<MarkdownReader*>(self)->EnterSpan(t, d);
  };
  parser.leave_span = [](MD_SPANTYPE t, void* d, void* self) {
    return static_cast<MarkdownReader*>(self)->LeaveSpan(t, d);
  };
  parser.text = [](MD_TEXTTYPE t, const MD_CHAR* s, MD_SIZE n, void* self) {
    return static_cast<MarkdownReader*>(self)->Text(t, s, n);
  };
  md_parse(text_.data(), static_cast<MD_SIZE>(text_.size()), &parser, this);
  EndLooseText();
  EndSection();
  if (badges_ > 0)
    Warn(badgePos_, std::to_string(badges_) + (badges_ == 1 ? " badge is" : " badges are") +
                        " left out: images in a heading or in links above the text, and "
                        "paragraphs of images alone");
  return std::move(page_);
}

// Line and column of every byte; columns count characters.
void MarkdownReader::MapPlaces() {
  places_.reserve(text_.size() + 1);
  SourcePos pos{1, 1};
  for (size_t i = 0; i < text_.size(); ++i) {
    places_.push_back(pos);
    const char c = text_[i];
    if (c == '\n' || (c == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n')))
      pos = {pos.Line + 1, 1};
    else if ((static_cast<uint8_t>(c) & 0xC0) != 0x80 && c != '\r')
      ++pos.Column;
  }
  places_.push_back(pos);
}

// Where a piece of text the parser hands over stands; pieces of its own
// (line breaks, indentation) stand where the last one did.
SourcePos MarkdownReader::At(const char* p) {
  if (p >= text_.data() && p <= text_.data() + text_.size())
    last_ = places_[static_cast<size_t>(p - text_.data())];
  return last_;
}

void MarkdownReader::Warn(SourcePos pos, std::string message) {
  page_.Messages.push_back({pos, Severity::Warning, std::move(message)});
}

// The character, or what stands in for it where the code page lacks it.
void MarkdownReader::AddChar(Run& run, uint32_t cp, SourcePos pos, uint8_t styles,
                             CharWriter* writer, TextPlace place) {
  for (const char byte : (writer ? *writer : writer_).BytesOf(cp, place, pos)) {
    const uint8_t b = static_cast<uint8_t>(byte);
    run.push_back({AtomKind::Char, CharOfByte(b, place).value_or(b), styles, pos, -1});
  }
}

MarkdownPage ReadMarkdown(std::string_view text, const MarkdownReading& how) {
  // Links may lead to headings further down and footnotes be written after
  // they are used: a first reading finds them, the second lays the text out.
  const MarkdownPage first = MarkdownReader(text, how, nullptr).Read();
  return MarkdownReader(text, how, &first).Read();
}
