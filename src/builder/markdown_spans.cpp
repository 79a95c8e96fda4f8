// Markdown's spans and text: emphasis, code spans, links, images, entities
// and inline HTML, each character into the run of the block it stands in.
#include "builder/markdown_reading.h"
#include "builder/source_text.h"

namespace {

// An attribute's text with its entities read, as a browser reads an address.
std::string AttributeText(const MD_ATTRIBUTE& a) {
  std::string text;
  for (unsigned k = 0; a.substr_offsets != nullptr && a.substr_offsets[k] < a.size; ++k) {
    const std::string_view piece(a.text + a.substr_offsets[k],
                                 a.substr_offsets[k + 1] - a.substr_offsets[k]);
    const uint32_t cp = a.substr_types[k] == MD_TEXT_ENTITY     ? EntityChar(piece)
                        : a.substr_types[k] == MD_TEXT_NULLCHAR ? 0xFFFD
                                                                : 0;
    if (cp != 0)
      AppendUtf8(text, cp);
    else
      text += piece;
  }
  return text;
}

}  // namespace

Run& MarkdownReader::Target() {
  if (inTable_ && !table_.Rows.empty() && !table_.Rows.back().empty())
    return table_.Rows.back().back();
  if (leaf_ == Leaf::None) StartLeaf(Leaf::LooseText);
  return run_;
}

uint8_t MarkdownReader::Styles() const {
  return base_ | (code_ > 0 ? Underlined : 0) | (strong_ > 0 ? Bolded : 0) |
         (em_ > 0 ? Italics : 0);
}

int MarkdownReader::EnterSpan(MD_SPANTYPE type, void* detail) {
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
      Target();  // the leaf its count belongs to
      if (images_++ == 0) {
        imagePos_.reset();
        imageDropped_ = false;
        unlinkedImage_ = unlinkedImage_ || links_.empty();
        ++leafImages_;
      }
      break;
    default:
      break;
  }
  return 0;
}

int MarkdownReader::LeaveSpan(MD_SPANTYPE type, void*) {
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
      if (--images_ == 0) LeaveImage();
      break;
    default:
      break;
  }
  return 0;
}

void MarkdownReader::TellImage(SourcePos pos) {
  Warn(pos, "an image cannot be shown; its alt text stands in its place");
}

// A paragraph's images are told once it is known to be more than badges.
void MarkdownReader::LeaveImage() {
  const SourcePos pos = imagePos_.value_or(last_);
  if (imageDropped_) {
    if (badges_++ == 0) badgePos_ = pos;
  } else if (InParagraph())
    leafImagePos_.push_back(pos);
  else
    TellImage(pos);
}

bool MarkdownReader::InParagraph() const {
  return (leaf_ == Leaf::Paragraph || leaf_ == Leaf::LooseText) && !inTable_;
}

// A status badge or a logo: an image in a heading, or inside a link before
// the text's first paragraph. It says nothing a reader of the text needs.
bool MarkdownReader::InBadge() const {
  return images_ > 0 && !inTable_ && (leaf_ == Leaf::Heading || (!links_.empty() && !bodyText_));
}

int MarkdownReader::HeadingOfFragment(const std::string& href) const {
  if (first_ == nullptr || href.size() < 2 || href[0] != '#') return -1;
  std::string fragment = PercentDecoded(href.substr(1));
  for (char& c : fragment)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  for (size_t h = 0; h < first_->Headings.size(); ++h)
    if (first_->Headings[h].Slug == fragment) return static_cast<int>(h);
  return -1;
}

void MarkdownReader::EnterLink(const std::string& href) {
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
    run.push_back({AtomKind::Link, '0', Styles(), last_, link.Link});
    run.push_back({AtomKind::Char, ' ', Styles(), last_, -1});
    labelRun_ = &run;
  }
  links_.push_back(std::move(link));
}

void MarkdownReader::LeaveLink() {
  OpenLink link = std::move(links_.back());
  links_.pop_back();
  if (link.Link >= 0) return;
  const std::string& href = link.Href;
  if (first_ != nullptr && href.size() > 1 && href[0] == '#')
    Warn(link.Pos,
         "no heading has the slug \"" + href.substr(1) + "\"; the link shows its text and address");
  // A badge's link goes with it; an address shown as the text needs no note.
  if (link.Text.empty() || href.empty() || href == link.Text || href == "mailto:" + link.Text)
    return;
  // The title row has no room for a note's number.
  if (isTitle_ || how_.Links == LinkAddresses::None) return;
  Run& run = Target();
  const SourcePos pos = last_;
  // The first reading keeps footnotes' texts, and they cannot hold notes.
  if (how_.Links == LinkAddresses::Inline || first_ == nullptr) {
    run.push_back({AtomKind::Space, ' ', Styles(), pos, -1});
    AddText(run, "(" + href + ")", pos);
    return;
  }
  Run address;
  AddText(address, href, pos);
  AddText(run, "[" + std::to_string(NoteFor(href, address)) + "]", pos);
}

int MarkdownReader::Text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size) {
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
      Take(' ', pos);
      // Footnotes written one to a line are told apart by their line ends.
      if (Run& run = Target(); !run.empty() && run.back().Kind == AtomKind::Space)
        run.back().CodePoint = '\n';
      break;
    case MD_TEXT_ENTITY: {
      const uint32_t cp = EntityChar(std::string_view(text, size));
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

void MarkdownReader::InlineHtml(std::string_view tag, SourcePos pos) {
  if (!htmlWarned_) Warn(pos, "raw HTML cannot be shown; only the text between its tags stays");
  htmlWarned_ = true;
  if (tag.substr(0, 3) == "<br" || tag.substr(0, 3) == "<BR")
    Target().push_back({AtomKind::Break, '\n', 0, pos, -1});
}

// Each character of a piece of the source, at its own place.
void MarkdownReader::Pieces(std::string_view text) {
  ForEachChar(text, [this](uint32_t cp, const char* at) { Take(cp, At(at)); });
}

void MarkdownReader::AddRaw(std::string_view text) {
  ForEachChar(text, [this](uint32_t cp, const char* at) {
    raw_.push_back({AtomKind::Char, cp, 0, At(at), -1});
  });
}

// One character of inline text into the block, its heading and its link.
void MarkdownReader::Take(uint32_t cp, SourcePos pos) {
  Run& run = Target();
  if (labelRun_ != nullptr) {
    for (size_t k = labelAt_; k < labelAt_ + 2 && k < run.size(); ++k) run[k].Pos = pos;
    labelRun_ = nullptr;
  }
  if (images_ > 0 && !imagePos_) imagePos_ = pos;
  if (InBadge()) {
    imageDropped_ = true;
    return;
  }
  const bool blank = cp == ' ' || cp == '\t' || cp == '\n';
  if (images_ == 0 && !blank) leafText_ = true;
  if (!links_.empty()) {
    if (links_.back().Text.empty()) links_.back().Pos = pos;
    AppendUtf8(links_.back().Text, cp);
  }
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
  // The blanks of code are the code's: a line may break at the first of a
  // run, the others hold.
  const bool held = code_ > 0 && !run.empty() && run.back().CodePoint == ' ';
  if (blank && !held)
    run.push_back({AtomKind::Space, ' ', Styles(), pos, -1});
  else if (blank)
    run.push_back({AtomKind::Char, ' ', Styles(), pos, -1});
  else
    AddChar(run, cp, pos, Styles(), nullptr, code_ > 0 ? TextPlace::Code : TextPlace::Body);
}

void MarkdownReader::AddText(Run& run, const std::string& text, SourcePos pos) {
  ForEachChar(text, [&](uint32_t cp, const char*) { AddChar(run, cp, pos, Styles()); });
}
