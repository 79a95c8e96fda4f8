// The reader's state while md4c walks a Markdown text. Its blocks, its spans
// and its tables are each handled in a file of their own
// (markdown_blocks.cpp, markdown_spans.cpp, markdown_tables.cpp); what they
// share is here.
#pragma once

#include <md4c.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "builder/char_bytes.h"
#include "builder/markdown_reader.h"
#include "builder/markdown_tables.h"
#include "builder/markdown_text.h"

// Calls f(codePoint, where) for each character of UTF-8 text.
template <typename F>
void ForEachChar(std::string_view text, F&& f) {
  for (size_t i = 0; i < text.size();) {
    const uint8_t lead = static_cast<uint8_t>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t k = 1; k < length && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3Fu);
    f(cp, text.data() + i);
    i += length;
  }
}

enum class Leaf { None, Paragraph, LooseText, Heading, Code, Html };

struct Container {
  explicit Container(MD_BLOCKTYPE type) : Type(type) {}

  MD_BLOCKTYPE Type;
  bool Tight = false;   // a list
  unsigned Number = 1;  // an ordered list: the next item's number
  char Delimiter = '.';
  Line Marker;  // an item: its bullet or number, until its first line
  int Width = 0;
};

struct OpenLink {
  std::string Href;
  std::string Text;
  int Link = -1;  // a numbered link's index
  SourcePos Pos;
};

// A numbered note at the end of a section: a link's address or a footnote.
struct Note {
  int Number = 0;
  std::string Href;  // a link's address, or "^" and a footnote's label
  Run Text;
};

class MarkdownReader {
 public:
  // The first reading has no `first`; the second is given what it found.
  MarkdownReader(std::string_view text, const MarkdownReading& how, const MarkdownPage* first);

  MarkdownPage Read();

 private:
  void MapPlaces();
  SourcePos At(const char* p);
  void Warn(SourcePos pos, std::string message);

  // Blocks
  int EnterBlock(MD_BLOCKTYPE type, void* detail);
  int LeaveBlock(MD_BLOCKTYPE type, void* detail);
  void EnterItem();
  bool InTightItem() const;
  void StartLeaf(Leaf leaf);
  void EndLooseText();
  void StartBlock();
  Line Prefix(bool blank);
  int Room();
  void AddBlank();
  void AddLines(const std::vector<Line>& lines);
  void EndParagraph();
  bool TakeFootnote(const Run& run);
  void MarkFootnotes(Run& run);
  int NoteFor(const std::string& href, const Run& text);
  void EndHeading();
  void EndCode();
  void EndHtml();

  // Notes
  void EndSection();

  // Tables
  void EnterTableBlock(MD_BLOCKTYPE type, void* detail);
  void EndTable();

  // Spans and text
  Run& Target();
  uint8_t Styles() const;
  int EnterSpan(MD_SPANTYPE type, void* detail);
  int LeaveSpan(MD_SPANTYPE type, void* detail);
  void TellImage(SourcePos pos);
  void LeaveImage();
  bool InParagraph() const;
  bool InBadge() const;
  int HeadingOfFragment(const std::string& href) const;
  void EnterLink(const std::string& href);
  void LeaveLink();
  int Text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size);
  void InlineHtml(std::string_view tag, SourcePos pos);
  void Pieces(std::string_view text);
  void AddRaw(std::string_view text);
  void Take(uint32_t cp, SourcePos pos);
  void AddText(Run& run, const std::string& text, SourcePos pos);
  void AddChar(Run& run, uint32_t cp, SourcePos pos, uint8_t styles, CharWriter* writer = nullptr,
               TextPlace place = TextPlace::Body);

  std::string_view text_;
  MarkdownReading how_;
  const MarkdownPage* first_;
  std::vector<Note> notes_;  // the section's, for its end
  int noteCount_ = 0;
  std::vector<SourcePos> places_;
  SourcePos last_{1, 1};
  MarkdownPage page_;
  SlugMaker slugMaker_;

  std::vector<Container> containers_;
  bool wantBlank_ = false;
  Leaf leaf_ = Leaf::None;
  Run run_;
  Run raw_;
  uint8_t base_ = 0;
  int level_ = 1;
  std::string headingText_;
  Run headingRun_;
  SourcePos headingPos_;
  bool isTitle_ = false;  // the heading being read becomes the title
  bool htmlWarned_ = false;
  Table table_;
  bool inTable_ = false;

  int em_ = 0, strong_ = 0, code_ = 0, images_ = 0;
  std::optional<SourcePos> imagePos_;  // the image's first character
  bool imageDropped_ = false;          // the image being read is a badge
  bool bodyText_ = false;              // a paragraph of text has been laid out
  int badges_ = 0;
  SourcePos badgePos_;
  // The leaf being read: its images, whether one stands outside a link,
  // whether it has text of its own, and where the notes stood at its start.
  int leafImages_ = 0;
  bool unlinkedImage_ = false, leafText_ = false;
  std::vector<SourcePos> leafImagePos_;
  size_t leafNotes_ = 0;
  int leafNoteCount_ = 0;
  std::vector<OpenLink> links_;
  Run* labelRun_ = nullptr;
  size_t labelAt_ = 0;
  CharWriter writer_{page_.Messages, "", false};
  // The heading's characters again, for the contents: said once already.
  Diagnostics unheard_;
  CharWriter quiet_{unheard_, "", false};
};
