/*
 * Parses Markdown with md4c and lays it out as lines of atoms, together with the headings, links
 * and warnings found on the way. The parser calls back into a Reader: entering a block sets up
 * where text goes, text and spans fill that run, and leaving the block wraps it and adds the lines
 * behind the prefix of the open quotes and lists. The stack of containers gives both this prefix
 * and the room left for content, so it has to match the parser's nesting at each step.
 * ReadMarkdown runs two Readers one after the other, the second knowing the slugs that the first
 * collected.
 */
#include "builder/markdown_reader.h"

#include <md4c.h>

#include <algorithm>

#include "builder/char_bytes.h"
#include "builder/markdown_text.h"
#include "builder/source_text.h"

namespace {

// Calls f(codePoint, where) for each character of UTF-8 text.
template <typename F>
void ForEachChar(std::string_view text, F&& f) {
  // Expects well-formed UTF-8. The lead byte gives the length and its own low bits, each further
  // byte adds six: E2 96 A0 has length 3 and starts with 2, then becomes 0x96, then 0x25A0.
  for (size_t i = 0; i < text.size();) {
    const uint8_t lead = static_cast<uint8_t>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t k = 1; k < length && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3Fu);
    // The pointer leads into the text itself, so At can turn it into a place.
    f(cp, text.data() + i);
    i += length;
  }
}

// The bullets of nested lists, outermost first, then again.
constexpr uint32_t Bullets[] = {0x25A0, 0x2219, '-'};
constexpr int CodeIndent = 2;

// What the text now arriving belongs to. Code and Html collect into raw_, the others into run_;
// LooseText is opened by Target when text comes without a block of its own.
enum class Leaf { None, Paragraph, LooseText, Heading, Code, Html };

// An open quote, list or list item. A list and its item are two entries, the item directly above
// its list.
struct Container {
  explicit Container(MD_BLOCKTYPE type) : Type(type) {}

  MD_BLOCKTYPE Type;
  bool Tight = false;   // a list
  unsigned Number = 1;  // an ordered list: the next item's number
  char Delimiter = '.';
  Line Marker;  // an item: its bullet or number, until its first line
  // Stays after Marker is emptied, so that later lines are indented by the same columns.
  int Width = 0;
};

// Text gathers the characters shown inside the link, so that LeaveLink can tell whether the
// address would merely repeat them.
struct OpenLink {
  std::string Href;
  std::string Text;
  int Link = -1;  // a numbered link's index
  SourcePos Pos;
};

class Reader {
 public:
  // Without slugs, as in the first reading, no link is numbered and none is reported as leading
  // nowhere.
  Reader(std::string_view text, bool headingTitle, const std::vector<std::string>* slugs)
      : text_(text), headingTitle_(headingTitle), slugs_(slugs) {
    MapPlaces();
  }

  // Good for one call, since the page is moved out at the end. The parser takes plain function
  // pointers, so the lambdas capture nothing and get the Reader back through the last argument of
  // md_parse.
  MarkdownPage Read() {
    MD_PARSER parser{};
    parser.flags = MD_FLAG_TABLES;
    parser.enter_block = [](MD_BLOCKTYPE t, void* d, void* self) {
      return static_cast<Reader*>(self)->EnterBlock(t, d);
    };
    parser.leave_block = [](MD_BLOCKTYPE t, void* d, void* self) {
      return static_cast<Reader*>(self)->LeaveBlock(t, d);
    };
    parser.enter_span = [](MD_SPANTYPE t, void* d, void* self) {
      return static_cast<Reader*>(self)->EnterSpan(t, d);
    };
    parser.leave_span = [](MD_SPANTYPE t, void* d, void* self) {
      return static_cast<Reader*>(self)->LeaveSpan(t, d);
    };
    parser.text = [](MD_TEXTTYPE t, const MD_CHAR* s, MD_SIZE n, void* self) {
      return static_cast<Reader*>(self)->Text(t, s, n);
    };
    md_parse(text_.data(), static_cast<MD_SIZE>(text_.size()), &parser, this);
    EndLooseText();
    return std::move(page_);
  }

 private:
  // Line and column of every byte; columns count characters.
  void MapPlaces() {
    // One place more than there are bytes, for a pointer to the very end, which At accepts.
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
  SourcePos At(const char* p) {
    if (p >= text_.data() && p <= text_.data() + text_.size())
      last_ = places_[static_cast<size_t>(p - text_.data())];
    return last_;
  }

  void Warn(SourcePos pos, std::string message) {
    page_.Messages.push_back({pos, Severity::Warning, std::move(message)});
  }

  // ---- blocks ----

  int EnterBlock(MD_BLOCKTYPE type, void* detail) {
    // The text of a tight item has no end of its own when a nested list follows. Laid out here, it
    // still gets its own item's prefix and stands above the nested list.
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
        StartLeaf(Leaf::Heading);
        level_ = static_cast<int>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
        // Has to follow StartLeaf, which resets base_.
        base_ = level_ == 1 ? Bolded | Underlined : Bolded;
        // Stands in until Take meets the heading's first character; a heading without text keeps
        // it.
        headingPos_ = last_;
        headingText_.clear();
        headingRun_.clear();
        // Just the first level-1 heading outside quotes and lists can become the title.
        isTitle_ = headingTitle_ && page_.TitleHeading < 0 && level_ == 1 && containers_.empty();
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
        table_ = Table{};
        inTable_ = true;
        break;
      case MD_BLOCK_TR:
        table_.Rows.emplace_back();
        break;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD:
        table_.Rows.back().emplace_back();
        // The first row alone sets the alignment, one entry for each of its cells.
        if (table_.Rows.size() == 1) table_.Aligns.push_back(AlignOf(detail));
        break;
      default:
        break;
    }
    return 0;
  }

  int LeaveBlock(MD_BLOCKTYPE type, void*) {
    switch (type) {
      case MD_BLOCK_QUOTE:
      case MD_BLOCK_UL:
      case MD_BLOCK_OL:
        // Before the pop, since loose text still needs this container's prefix and width.
        EndLooseText();
        containers_.pop_back();
        wantBlank_ = true;
        break;
      case MD_BLOCK_LI:
        EndLooseText();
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

  static CellAlign AlignOf(void* detail) {
    switch (static_cast<MD_BLOCK_TD_DETAIL*>(detail)->align) {
      case MD_ALIGN_CENTER:
        return CellAlign::Centre;
      case MD_ALIGN_RIGHT:
        return CellAlign::Right;
      default:
        return CellAlign::Left;
    }
  }

  void EnterItem() {
    Container& list = containers_.back();
    Container item(MD_BLOCK_LI);
    if (list.Type == MD_BLOCK_UL) {
      // Counts bulleted lists only, this one included: depth 1 takes the first bullet and depth 4
      // takes it again. Numbered lists in between do not change the bullet.
      int depth = 0;
      for (const Container& c : containers_) depth += c.Type == MD_BLOCK_UL ? 1 : 0;
      item.Marker = Line{{AtomKind::Char, Bullets[(depth - 1) % 3], 0, last_, -1}};
    } else {
      // The width belongs to the item, not the list: "9. " takes 3 columns and the next item's
      // "10. " takes 4.
      item.Marker = TextLine((std::to_string(list.Number++) + list.Delimiter).c_str(), last_);
    }
    item.Marker.push_back({AtomKind::Char, ' ', 0, last_, -1});
    item.Width = static_cast<int>(item.Marker.size());
    containers_.push_back(std::move(item));
  }

  // Looks at the innermost pair alone, so a quote inside a tight item gets its blank lines again.
  bool InTightItem() const {
    const size_t n = containers_.size();
    return n >= 2 && containers_[n - 1].Type == MD_BLOCK_LI && containers_[n - 2].Tight;
  }

  // Clears what the last block left behind; with htmlWarned_ reset, inline HTML is reported again
  // in a new block.
  void StartLeaf(Leaf leaf) {
    leaf_ = leaf;
    run_.clear();
    raw_.clear();
    base_ = 0;
    htmlWarned_ = false;
  }

  // A tight list's items hold text without a paragraph around it.
  void EndLooseText() {
    if (leaf_ == Leaf::LooseText) EndParagraph();
  }

  // The blank line is owed by the block before and drawn once another follows, so none is left
  // hanging at the end of the page. In a tight item it is dropped.
  void StartBlock() {
    if (wantBlank_ && !InTightItem()) AddBlank();
    wantBlank_ = false;
  }

  // The prefix of a line: quote bars and list markers or their indents.
  Line Prefix(bool blank) {
    Line prefix;
    for (Container& c : containers_) {
      if (c.Type == MD_BLOCK_QUOTE) {
        prefix.push_back({AtomKind::Char, 0x2502, 0, last_, -1});
        prefix.push_back({AtomKind::Char, ' ', 0, last_, -1});
      } else if (c.Type == MD_BLOCK_LI) {
        // Printing a marker uses it up, so later lines get blanks instead. A blank line must not
        // use it, since in a loose list it comes after the item was entered. An item that starts
        // with another list shows both markers on one line.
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

  // May be zero or negative when nesting is deep; WrapRun and the horizontal rule both raise that
  // to one column.
  int Room() {
    int width = 0;
    for (const Container& c : containers_)
      width += c.Type == MD_BLOCK_QUOTE ? 2 : c.Type == MD_BLOCK_LI ? c.Width : 0;
    return MarkdownWidth - width;
  }

  void AddBlank() {
    // Trailing blanks go, but quote bars stay, so a quote runs on unbroken through its blank
    // lines.
    Line line = Prefix(true);
    while (!line.empty() && line.back().CodePoint == ' ') line.pop_back();
    page_.Lines.push_back(std::move(line));
  }

  void AddLines(const std::vector<Line>& lines) {
    for (const Line& content : lines) {
      // Asked for anew with each line, since the first one takes the markers.
      Line line = Prefix(false);
      const SourcePos pos = content.empty() ? last_ : content.front().Pos;
      // By now last_ is at the end of the block; a message about the prefix should point to the
      // line's own content.
      for (Atom& a : line) a.Pos = pos;
      line.insert(line.end(), content.begin(), content.end());
      page_.Lines.push_back(std::move(line));
    }
  }

  void EndParagraph() {
    leaf_ = Leaf::None;
    bool empty = true;
    // A run of nothing but spaces, or an HTML block of nothing but tags, leaves no line and asks
    // for no blank.
    for (const Atom& a : run_) empty = empty && a.Kind == AtomKind::Space;
    if (empty) return;
    StartBlock();
    AddLines(WrapRun(run_, Room()));
    wantBlank_ = true;
  }

  void EndHeading() {
    leaf_ = Leaf::None;
    base_ = 0;
    // The title is recorded too, so that a heading's index is the same as that of its slug in the
    // second reading.
    MarkdownHeading heading{level_, slugMaker_.Add(headingText_), headingRun_, headingPos_};
    const int index = static_cast<int>(page_.Headings.size());
    page_.Headings.push_back(std::move(heading));
    if (isTitle_) {
      page_.TitleHeading = index;
      isTitle_ = false;
      return;
    }
    StartBlock();
    std::vector<Line> lines = WrapRun(run_, Room());
    // Put in after wrapping, at no width, so the first line stays within the room. WrapRun returns
    // at least one line, so front() exists.
    lines.front().insert(lines.front().begin(), {AtomKind::Anchor, 0, 0, headingPos_, index});
    AddLines(lines);
    wantBlank_ = true;
  }

  void EndCode() {
    leaf_ = Leaf::None;
    if (raw_.empty()) return;
    StartBlock();
    // Lines of code are not wrapped; they keep their length however little room there is.
    std::vector<Line> lines(1);
    for (const Atom& a : raw_) {
      if (a.CodePoint == '\n') {
        lines.emplace_back();
        continue;
      }
      Line& line = lines.back();
      // Indented at the first character, so that an empty line of code stays empty.
      if (line.empty())
        line.insert(line.end(), CodeIndent, Atom{AtomKind::Char, ' ', 0, a.Pos, -1});
      if (a.CodePoint == '\t') {
        // At least one blank, then on to the next multiple of 8 counted without the indent: after
        // "ab" a tab gives six blanks.
        do line.push_back({AtomKind::Char, ' ', 0, a.Pos, -1});
        while ((line.size() - CodeIndent) % 8 != 0);
        continue;
      }
      AddChar(line, a.CodePoint, a.Pos, 0);
    }
    // The newline that ends the code has opened one line too many.
    if (lines.back().empty()) lines.pop_back();
    AddLines(lines);
    wantBlank_ = true;
  }

  // Raw HTML shows its text: tags and comments go, entities are read.
  void EndHtml() {
    leaf_ = Leaf::None;
    if (raw_.empty()) return;
    Warn(raw_.front().Pos, "raw HTML cannot be shown; only the text between its tags stays");
    size_t i = 0;
    const auto startsWith = [this, &i](const char* s) {
      for (size_t k = 0; s[k] != 0; ++k)
        if (i + k >= raw_.size() || raw_[i + k].CodePoint != static_cast<uint8_t>(s[k]))
          return false;
      return true;
    };
    while (i < raw_.size()) {
      const Atom& a = raw_[i];
      // Tested before the plain tag, because a comment may hold a ">" that would end a tag early.
      if (startsWith("<!--")) {
        while (i < raw_.size() && !startsWith("-->")) ++i;
        // Skips the closing mark. For a comment that never ends this goes beyond the text, and the
        // loop stops.
        i += 3;
      } else if (a.CodePoint == '<') {
        while (i < raw_.size() && raw_[i].CodePoint != '>') ++i;
        ++i;
      } else if (a.CodePoint == '&') {
        // Collects up to 12 ASCII characters, stopping after a semicolon. If they name no entity,
        // the "&" stands for itself and reading goes on right after it, so "A&B" keeps all its
        // characters.
        std::string entity;
        size_t k = i;
        while (k < raw_.size() && k - i < 12 && raw_[k].CodePoint < 0x80 &&
               (entity.empty() || entity.back() != ';'))
          entity += static_cast<char>(raw_[k++].CodePoint);
        const uint32_t cp = EntityChar(entity);
        AddChar(run_, cp != 0 ? cp : '&', a.Pos, 0);
        i = cp != 0 ? k : i + 1;
      } else {
        // Newlines count as spaces too, so the text is wrapped afresh as one paragraph.
        if (a.CodePoint == ' ' || a.CodePoint == '\t' || a.CodePoint == '\n')
          run_.push_back({AtomKind::Space, ' ', 0, a.Pos, -1});
        else
          AddChar(run_, a.CodePoint, a.Pos, 0);
        ++i;
      }
    }
    EndParagraph();
  }

  void EndTable() {
    inTable_ = false;
    // Going backwards, the last assignment is made by the first cell in reading order that has
    // content.
    SourcePos pos = last_;
    for (auto row = table_.Rows.rbegin(); row != table_.Rows.rend(); ++row)
      for (auto cell = row->rbegin(); cell != row->rend(); ++cell)
        if (!cell->empty()) pos = cell->front().Pos;
    StartBlock();
    const std::vector<Line> drawn = DrawTable(table_, Room(), pos);
    const int width = drawn.empty() ? 0 : WidthOf(drawn.front());
    if (width > Room()) {
      Warn(pos, "the table is " + std::to_string(width) + " columns wide and " +
                    std::to_string(Room()) +
                    " fit beside the margin; narrower columns would split its words, so it is "
                    "cut off at the right edge");
      // These are the numbers the lines will have, so this belongs after StartBlock, which may add
      // a blank line, and before AddLines.
      for (size_t k = 0; k < drawn.size(); ++k) page_.ToldWide.push_back(page_.Lines.size() + k);
    }
    AddLines(drawn);
    wantBlank_ = true;
  }

  // ---- spans and text ----

  Run& Target() {
    // A table cell comes first, since a table opens no leaf. Text with neither a cell nor a leaf
    // belongs to a tight item and opens loose text.
    if (inTable_ && !table_.Rows.empty() && !table_.Rows.back().empty())
      return table_.Rows.back().back();
    if (leaf_ == Leaf::None) StartLeaf(Leaf::LooseText);
    return run_;
  }

  // Counters rather than flags, because emphasis can nest: leaving the inner span must not end the
  // outer one. Code is shown underlined.
  uint8_t Styles() const {
    return base_ | (code_ > 0 ? Underlined : 0) | (strong_ > 0 ? Bolded : 0) |
           (em_ > 0 ? Italics : 0);
  }

  // The parser's strings have no terminating zero, so the size is needed.
  static std::string AttributeText(const MD_ATTRIBUTE& a) { return std::string(a.text, a.size); }

  int EnterSpan(MD_SPANTYPE type, void* detail) {
    switch (type) {
      case MD_SPAN_EM:
        ++em_;
        break;
      case MD_SPAN_STRONG:
        ++strong_;
        break;
      case MD_SPAN_CODE:
        ++code_;
        break;
      case MD_SPAN_A:
        EnterLink(AttributeText(static_cast<MD_SPAN_A_DETAIL*>(detail)->href));
        break;
      case MD_SPAN_IMG:
        // An image inside another's alt text is not told separately.
        if (images_++ == 0) imageWarning_ = true;
        break;
      default:
        break;
    }
    return 0;
  }

  int LeaveSpan(MD_SPANTYPE type, void*) {
    switch (type) {
      case MD_SPAN_EM:
        --em_;
        break;
      case MD_SPAN_STRONG:
        --strong_;
        break;
      case MD_SPAN_CODE:
        --code_;
        break;
      case MD_SPAN_A:
        LeaveLink();
        break;
      case MD_SPAN_IMG:
        --images_;
        // Has an effect if the image had no alt text; otherwise Take has already given the
        // warning, at the first character of that text.
        TellImage(last_);
        break;
      default:
        break;
    }
    return 0;
  }

  void TellImage(SourcePos pos) {
    if (!imageWarning_) return;
    imageWarning_ = false;
    Warn(pos, "an image cannot be shown; its alt text stands in its place");
  }

  // Slugs are compared in lower case, so "#Intro" finds "intro". The result is an index into
  // page_.Headings, or -1.
  int HeadingOfFragment(const std::string& href) const {
    if (slugs_ == nullptr || href.size() < 2 || href[0] != '#') return -1;
    std::string fragment = PercentDecoded(href.substr(1));
    for (char& c : fragment)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    for (size_t h = 0; h < slugs_->size(); ++h)
      if ((*slugs_)[h] == fragment) return static_cast<int>(h);
    return -1;
  }

  void EnterLink(const std::string& href) {
    const int heading = HeadingOfFragment(href);
    OpenLink link;
    link.Href = href;
    link.Pos = last_;
    if (heading >= 0) {
      // The label digit, then the link's text after a blank that holds.
      link.Link = static_cast<int>(page_.Links.size());
      page_.Links.push_back({heading, 0});
      Run& run = Target();
      labelAt_ = run.size();
      // The opening of a link comes without a place, so digit and blank stand at last_ until Take
      // moves them to the first character of the link's text. The digit itself is a placeholder,
      // filled in once the whole page is known.
      run.push_back({AtomKind::Link, '0', Styles(), last_, link.Link});
      run.push_back({AtomKind::Char, ' ', Styles(), last_, -1});
      labelRun_ = &run;
    }
    links_.push_back(std::move(link));
  }

  void LeaveLink() {
    OpenLink link = std::move(links_.back());
    links_.pop_back();
    // A numbered link is complete with its label; the others get their address appended.
    if (link.Link >= 0) return;
    const std::string& href = link.Href;
    if (slugs_ != nullptr && href.size() > 1 && href[0] == '#')
      Warn(link.Pos, "no heading has the slug \"" + href.substr(1) +
                         "\"; the link shows its text and address");
    // An address written out as a link is its own text and is not repeated, nor is a mail address
    // for lacking "mailto:".
    if (href.empty() || href == link.Text || href == "mailto:" + link.Text) return;
    Run& run = Target();
    const SourcePos pos = last_;
    // A Space and not a Char blank, so that the address may move to the next line.
    run.push_back({AtomKind::Space, ' ', Styles(), pos, -1});
    AddText(run, "(" + href + ")", pos);
  }

  int Text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size) {
    // Done for raw text as well, since it also moves last_, which blocks and spans without a place
    // fall back on.
    const SourcePos pos = At(text);
    if (leaf_ == Leaf::Code || leaf_ == Leaf::Html) {
      AddRaw(std::string_view(text, size));
      return 0;
    }
    switch (type) {
      case MD_TEXT_NULLCHAR:
        Take(0xFFFD, pos);
        break;
      case MD_TEXT_BR:
        Target().push_back({AtomKind::Break, '\n', 0, pos, -1});
        break;
      case MD_TEXT_SOFTBR:
        // A line end inside a paragraph is just a blank, and WrapRun chooses the breaks anew.
        Take(' ', pos);
        break;
      case MD_TEXT_ENTITY: {
        const uint32_t cp = EntityChar(std::string_view(text, size));
        // An entity without a character is shown as it was written.
        if (cp != 0)
          Take(cp, pos);
        else
          Pieces(std::string_view(text, size));
        break;
      }
      case MD_TEXT_HTML:
        InlineHtml(std::string_view(text, size), pos);
        break;
      default:
        Pieces(std::string_view(text, size));
        break;
    }
    return 0;
  }

  void InlineHtml(std::string_view tag, SourcePos pos) {
    if (!htmlWarned_) Warn(pos, "raw HTML cannot be shown; only the text between its tags stays");
    htmlWarned_ = true;
    // Comparing three characters covers "<br>", "<br/>" and "<br />". Other tags leave nothing;
    // the text between them arrives in calls of its own.
    if (tag.substr(0, 3) == "<br" || tag.substr(0, 3) == "<BR")
      Target().push_back({AtomKind::Break, '\n', 0, pos, -1});
  }

  // Each character of a piece of the source, at its own place.
  void Pieces(std::string_view text) {
    ForEachChar(text, [this](uint32_t cp, const char* at) { Take(cp, At(at)); });
  }

  void AddRaw(std::string_view text) {
    ForEachChar(text, [this](uint32_t cp, const char* at) {
      raw_.push_back({AtomKind::Char, cp, 0, At(at), -1});
    });
  }

  // One character of inline text into the block, its heading and its link.
  void Take(uint32_t cp, SourcePos pos) {
    // Comes first because it may open loose text, which clears run_.
    Run& run = Target();
    if (labelRun_ != nullptr) {
      for (size_t k = labelAt_; k < labelAt_ + 2 && k < run.size(); ++k) run[k].Pos = pos;
      labelRun_ = nullptr;
    }
    TellImage(pos);
    if (!links_.empty()) {
      // The first character gives the link its place, for a warning in LeaveLink.
      if (links_.back().Text.empty()) links_.back().Pos = pos;
      AppendUtf8(links_.back().Text, cp);
    }
    // A heading is gathered three ways: as plain text for its slug, as an unstyled run for the
    // contents or the title, and, unless it is the title, as styled text for the body below.
    if (leaf_ == Leaf::Heading && !inTable_) {
      if (headingText_.empty()) headingPos_ = pos;
      AppendUtf8(headingText_, cp);
      if (cp == ' ' || cp == '\t')
        headingRun_.push_back({AtomKind::Space, ' ', 0, pos, -1});
      else if (isTitle_)
        AddChar(headingRun_, cp, pos, 0, &writer_, TextPlace::Title);
      else
        AddChar(headingRun_, cp, pos, 0, &quiet_);
      // The title row shows glyphs that would be codes in the body.
      if (isTitle_) return;
    }
    if (cp == ' ' || cp == '\t' || cp == '\n')
      run.push_back({AtomKind::Space, ' ', Styles(), pos, -1});
    else
      AddChar(run, cp, pos, Styles());
  }

  // An address from a link has no place for each character, so all of them share one.
  void AddText(Run& run, const std::string& text, SourcePos pos) {
    ForEachChar(text, [&](uint32_t cp, const char*) { AddChar(run, cp, pos, Styles()); });
  }

  // The character, or what stands in for it where the code page lacks it.
  void AddChar(Run& run, uint32_t cp, SourcePos pos, uint8_t styles, CharWriter* writer = nullptr,
               TextPlace place = TextPlace::Body) {
    for (const char byte : (writer ? *writer : writer_).BytesOf(cp, place, pos)) {
      const uint8_t b = static_cast<uint8_t>(byte);
      run.push_back({AtomKind::Char, CharOfByte(b, place).value_or(b), styles, pos, -1});
    }
  }

  std::string_view text_;
  bool headingTitle_;
  const std::vector<std::string>* slugs_;
  std::vector<SourcePos> places_;
  // The place seen last, at first the start of the text.
  SourcePos last_{1, 1};
  MarkdownPage page_;
  SlugMaker slugMaker_;

  std::vector<Container> containers_;
  bool wantBlank_ = false;
  Leaf leaf_ = Leaf::None;
  Run run_;
  // Code and HTML before they are laid out, with newlines and tabs still in it as characters.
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
  bool imageWarning_ = false;
  std::vector<OpenLink> links_;
  Run* labelRun_ = nullptr;
  size_t labelAt_ = 0;
  // Members are initialised in the order of their declaration, so page_ has to stay above this
  // one, and unheard_ above quiet_.
  CharWriter writer_{page_.Messages, "", false};
  // The heading's characters again, for the contents: said once already.
  Diagnostics unheard_;
  CharWriter quiet_{unheard_, "", false};
};

}  // namespace

// Both readings need the same headingTitle and the same text, or the indexes of headings and slugs
// would no longer agree.
MarkdownPage ReadMarkdown(std::string_view text, bool headingTitle) {
  // Links may lead to headings further down: a first reading finds the
  // slugs, the second lays the text out with them.
  const MarkdownPage first = Reader(text, headingTitle, nullptr).Read();
  // Just the slugs are kept from the first reading. Its warnings are dropped, as the second
  // reading gives them again.
  std::vector<std::string> slugs;
  for (const MarkdownHeading& h : first.Headings) slugs.push_back(h.Slug);
  return Reader(text, headingTitle, &slugs).Read();
}
