// Markdown's blocks as lines of the page: paragraphs, headings, lists and
// quotes with their prefixes, code and raw HTML.
#include <algorithm>

#include "builder/markdown_reading.h"

namespace {

// The bullets of nested lists, outermost first, then again.
constexpr uint32_t Bullets[] = {0x25A0, 0x2219, '-'};
constexpr int CodeIndent = 2;

}  // namespace

// Containers (quotes, lists, items) are pushed here and popped in LeaveBlock. Leaves only reset
// the gathering state through StartLeaf; their lines are written when LeaveBlock ends them. The
// parser takes the returned 0 as leave to go on.
int MarkdownReader::EnterBlock(MD_BLOCKTYPE type, void* detail) {
  if (type != MD_BLOCK_TH && type != MD_BLOCK_TD && type != MD_BLOCK_TR) EndLooseText();
  switch (type) {
    case MD_BLOCK_QUOTE:
      // The blank before a quote or a list is the outer text's.
      StartBlock();
      containers_.emplace_back(type);
      break;
    case MD_BLOCK_UL:
    case MD_BLOCK_OL: {
      StartBlock();
      Container list(type);
      if (type == MD_BLOCK_UL) {
        list.Tight = static_cast<MD_BLOCK_UL_DETAIL*>(detail)->is_tight != 0;
      } else {
        const auto* ol = static_cast<MD_BLOCK_OL_DETAIL*>(detail);
        list.Tight = ol->is_tight != 0;
        list.Number = ol->start;
        list.Delimiter = ol->mark_delimiter;
      }
      containers_.push_back(list);
      break;
    }
    case MD_BLOCK_LI:
      EnterItem();
      break;
    case MD_BLOCK_HR: {
      StartBlock();
      // Quotes and lists nested past the page's width still leave a mark.
      const int width = std::max(Room(), 1);
      Line rule(static_cast<size_t>(width), Atom{AtomKind::Char, 0x2500, 0, last_, -1});
      AddLines({rule});
      wantBlank_ = true;
      break;
    }
    case MD_BLOCK_H:
      EndSection();
      StartLeaf(Leaf::Heading);
      level_ = static_cast<int>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
      // Set after StartLeaf, which puts base_ back to 0.
      base_ = level_ == 1 ? Bolded | Underlined : Bolded;
      headingPos_ = last_;
      headingText_.clear();
      headingRun_.clear();
      // Only the first level-1 heading outside every quote and list can become the title, and only
      // if the caller asked for one.
      isTitle_ = how_.HeadingTitle && page_.TitleHeading < 0 && level_ == 1 && containers_.empty();
      break;
    case MD_BLOCK_CODE:
      StartLeaf(Leaf::Code);
      break;
    case MD_BLOCK_HTML:
      StartLeaf(Leaf::Html);
      break;
    case MD_BLOCK_P:
      StartLeaf(Leaf::Paragraph);
      break;
    case MD_BLOCK_TABLE:
    case MD_BLOCK_TR:
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
      EnterTableBlock(type, detail);
      break;
    default:
      break;
  }
  return 0;
}

int MarkdownReader::LeaveBlock(MD_BLOCKTYPE type, void*) {
  switch (type) {
    case MD_BLOCK_QUOTE:
    case MD_BLOCK_UL:
    case MD_BLOCK_OL:
      EndLooseText();
      containers_.pop_back();
      wantBlank_ = true;
      break;
    case MD_BLOCK_LI:
      EndLooseText();
      // Unlike a list, an item asks for no blank of its own: its last paragraph has done so, and
      // StartBlock drops that request in a tight list.
      containers_.pop_back();
      break;
    case MD_BLOCK_H:
      EndHeading();
      break;
    case MD_BLOCK_CODE:
      EndCode();
      break;
    case MD_BLOCK_HTML:
      EndHtml();
      break;
    case MD_BLOCK_P:
      EndParagraph();
      break;
    case MD_BLOCK_TABLE:
      EndTable();
      break;
    default:
      break;
  }
  return 0;
}

void MarkdownReader::EnterItem() {
  // This reference points into containers_, so the push at the end may leave it dangling; the list
  // is read and its number advanced before that.
  Container& list = containers_.back();
  Container item(MD_BLOCK_LI);
  if (list.Type == MD_BLOCK_UL) {
    // Only bullet lists count towards the depth, not numbered ones between them. The second level
    // takes Bullets[1], and the fourth starts again at Bullets[0].
    int depth = 0;
    for (const Container& c : containers_) depth += c.Type == MD_BLOCK_UL ? 1 : 0;
    item.Marker = Line{{AtomKind::Char, Bullets[(depth - 1) % 3], 0, last_, -1}};
  } else {
    item.Marker = TextLine((std::to_string(list.Number++) + list.Delimiter).c_str(), last_);
  }
  item.Marker.push_back({AtomKind::Char, ' ', 0, last_, -1});
  // The width follows the marker: "9. " takes 3 columns and "10. " takes 4, so later lines of each
  // item align with its own text.
  item.Width = static_cast<int>(item.Marker.size());
  containers_.push_back(std::move(item));
}

bool MarkdownReader::InTightItem() const {
  // The item must be the innermost container: a quote inside a tight item gets its blanks as
  // usual.
  const size_t n = containers_.size();
  return n >= 2 && containers_[n - 1].Type == MD_BLOCK_LI && containers_[n - 2].Tight;
}

void MarkdownReader::StartLeaf(Leaf leaf) {
  leaf_ = leaf;
  run_.clear();
  raw_.clear();
  base_ = 0;
  htmlWarned_ = false;
  leafImages_ = 0;
  unlinkedImage_ = leafText_ = false;
  leafImagePos_.clear();
  // Remembered so that EndParagraph can take back the notes of a paragraph it leaves out.
  leafNotes_ = notes_.size();
  leafNoteCount_ = noteCount_;
}

// A tight list's items hold text without a paragraph around it.
void MarkdownReader::EndLooseText() {
  if (leaf_ == Leaf::LooseText) EndParagraph();
}

void MarkdownReader::StartBlock() {
  // In a tight item the pending blank is dropped, not put off until later.
  if (wantBlank_ && !InTightItem()) AddBlank();
  wantBlank_ = false;
}

// The prefix of a line: quote bars and list markers or their indents.
Line MarkdownReader::Prefix(bool blank) {
  Line prefix;
  for (Container& c : containers_) {
    if (c.Type == MD_BLOCK_QUOTE) {
      prefix.push_back({AtomKind::Char, 0x2502, 0, last_, -1});
      prefix.push_back({AtomKind::Char, ' ', 0, last_, -1});
    } else if (c.Type == MD_BLOCK_LI) {
      // The marker is used up by the first line that isn't blank; later lines get spaces of the
      // same width. A blank line leaves it for the text that follows. Under a quote, item "1. "
      // gives a bar and "1. " first, then a bar and three spaces.
      if (!blank && !c.Marker.empty()) {
        prefix.insert(prefix.end(), c.Marker.begin(), c.Marker.end());
        c.Marker.clear();
      } else {
        prefix.insert(prefix.end(), static_cast<size_t>(c.Width),
                      Atom{AtomKind::Char, ' ', 0, last_, -1});
      }
    }
  }
  return prefix;
}

int MarkdownReader::Room() {
  // These widths must match what Prefix writes, or wrapped lines would run past the page. A quote
  // holding a "10. " item leaves MarkdownWidth - 6. Deep nesting can bring the result to zero or
  // below.
  int width = 0;
  for (const Container& c : containers_)
    width += c.Type == MD_BLOCK_QUOTE ? 2 : c.Type == MD_BLOCK_LI ? c.Width : 0;
  return MarkdownWidth - width;
}

void MarkdownReader::AddBlank() {
  // Quote bars stay on the blank line, so that the quote looks unbroken; only the spaces after the
  // last bar go.
  Line line = Prefix(true);
  while (!line.empty() && line.back().CodePoint == ' ') line.pop_back();
  page_.Lines.push_back(std::move(line));
}

void MarkdownReader::AddLines(const std::vector<Line>& lines) {
  for (const Line& content : lines) {
    Line line = Prefix(false);
    // The prefix takes the place of the text it stands before, so that messages about either point
    // to the same spot in the Markdown.
    const SourcePos pos = content.empty() ? last_ : content.front().Pos;
    for (Atom& a : line) a.Pos = pos;
    line.insert(line.end(), content.begin(), content.end());
    page_.Lines.push_back(std::move(line));
  }
}

void MarkdownReader::EndParagraph() {
  leaf_ = Leaf::None;
  bool empty = true;
  for (const Atom& a : run_) empty = empty && a.Kind == AtomKind::Space;
  // Badges, or a logo above the text: a paragraph of images and nothing else.
  if (leafImages_ > 0 && !leafText_ && (!unlinkedImage_ || !bodyText_)) {
    // Images flagged as unlinked are left out this way only while bodyText_ is still false; after
    // that each one goes to TellImage. The badge count runs on across paragraphs, with the place
    // of the first kept.
    for (const SourcePos& pos : leafImagePos_)
      if (badges_++ == 0) badgePos_ = pos;
    // List and count go back together, so that the next note's number follows on without a gap.
    notes_.resize(leafNotes_);
    noteCount_ = leafNoteCount_;
    return;
  }
  for (const SourcePos& pos : leafImagePos_) TellImage(pos);
  // Returning here leaves wantBlank_ as it was, so a paragraph that shows nothing adds no extra
  // blank.
  if (empty || TakeFootnote(run_)) return;
  bodyText_ = bodyText_ || leafText_;
  MarkFootnotes(run_);
  StartBlock();
  AddLines(WrapRun(run_, Room()));
  wantBlank_ = true;
}

void MarkdownReader::EndHeading() {
  leaf_ = Leaf::None;
  base_ = 0;
  MarkdownHeading heading{level_, slugMaker_.Add(headingText_), headingRun_, headingPos_};
  const int index = static_cast<int>(page_.Headings.size());
  page_.Headings.push_back(std::move(heading));
  // The title is kept in Headings, so its slug is taken and links to it resolve, but it adds no
  // line to the body.
  if (isTitle_) {
    page_.TitleHeading = index;
    isTitle_ = false;
    return;
  }
  MarkFootnotes(run_);
  StartBlock();
  std::vector<Line> lines = WrapRun(run_, Room());
  // The row count lets the heading record cover every row of a wrapped heading, not just the one
  // with the anchor.
  page_.Headings[static_cast<size_t>(index)].Rows = static_cast<int>(lines.size());
  // Put in after wrapping, so that the anchor, which shows nothing, takes no room from the text.
  lines.front().insert(lines.front().begin(), {AtomKind::Anchor, 0, 0, headingPos_, index});
  AddLines(lines);
  wantBlank_ = true;
}

void MarkdownReader::EndCode() {
  leaf_ = Leaf::None;
  if (raw_.empty()) return;
  StartBlock();
  std::vector<Line> lines(1);
  for (const Atom& a : raw_) {
    if (a.CodePoint == '\n') {
      lines.emplace_back();
      continue;
    }
    Line& line = lines.back();
    // The indent waits for the first character, so that blank lines in the code stay empty.
    if (line.empty()) line.insert(line.end(), CodeIndent, Atom{AtomKind::Char, ' ', 0, a.Pos, -1});
    // A tab fills up to the next multiple of 8, counted from after the indent, with at least one
    // space. After "ab" the line holds 4 atoms, so 6 spaces bring it to 10, and 10 - 2 is 8.
    if (a.CodePoint == '\t') {
      do line.push_back({AtomKind::Char, ' ', 0, a.Pos, -1});
      while ((line.size() - CodeIndent) % 8 != 0);
      continue;
    }
    AddChar(line, a.CodePoint, a.Pos, 0, nullptr, TextPlace::Code);
  }
  // The line end that closes the last code line opened an empty one. Just that one goes; blank
  // lines before it stay.
  if (lines.back().empty()) lines.pop_back();
  std::vector<Line> rows;
  for (const Line& line : lines) {
    const std::vector<Line> wrapped = WrapCode(line, Room(), CodeIndent);
    rows.insert(rows.end(), wrapped.begin(), wrapped.end());
  }
  AddLines(rows);
  wantBlank_ = true;
}

// Raw HTML shows its text: tags and comments go, entities are read.
void MarkdownReader::EndHtml() {
  leaf_ = Leaf::None;
  if (raw_.empty()) return;
  Warn(raw_.front().Pos, "raw HTML cannot be shown; only the text between its tags stays");
  size_t i = 0;
  // It holds i by reference, so each call compares at the current place, and it gives false near
  // the end instead of reading past it.
  const auto startsWith = [this, &i](const char* s) {
    for (size_t k = 0; s[k] != 0; ++k)
      if (i + k >= raw_.size() || raw_[i + k].CodePoint != static_cast<uint8_t>(s[k])) return false;
    return true;
  };
  while (i < raw_.size()) {
    const Atom& a = raw_[i];
    if (startsWith("<!--")) {
      while (i < raw_.size() && !startsWith("-->")) ++i;
      // A comment that never closes takes the rest of the block; i then lies past the end, which
      // stops the outer loop.
      i += 3;
    } else if (a.CodePoint == '<') {
      while (i < raw_.size() && raw_[i].CodePoint != '>') ++i;
      ++i;
    } else if (a.CodePoint == '&') {
      // Gathers at most 12 ASCII characters, through the first semicolon: for "&amp;" k ends 5
      // further on. If EntityChar gives 0, the ampersand is shown as it is and reading goes on
      // right after it.
      std::string entity;
      size_t k = i;
      while (k < raw_.size() && k - i < 12 && raw_[k].CodePoint < 0x80 &&
             (entity.empty() || entity.back() != ';'))
        entity += static_cast<char>(raw_[k++].CodePoint);
      const uint32_t cp = EntityChar(entity);
      AddChar(run_, cp != 0 ? cp : '&', a.Pos, 0);
      i = cp != 0 ? k : i + 1;
    } else {
      if (a.CodePoint == ' ' || a.CodePoint == '\t' || a.CodePoint == '\n')
        run_.push_back({AtomKind::Space, ' ', 0, a.Pos, -1});
      else
        AddChar(run_, a.CodePoint, a.Pos, 0);
      ++i;
    }
  }
  // The text that is left is wrapped and prefixed like a paragraph, and a block whose tags leave
  // nothing but spaces adds no line.
  EndParagraph();
}
