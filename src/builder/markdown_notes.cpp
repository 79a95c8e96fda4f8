// Notes at the end of a section, numbered through the whole text: the
// addresses of its links and its footnotes, as a printed manual has them.
#include "builder/markdown_reading.h"
#include "builder/source_text.h"

namespace {

// A footnote's label where run[at] opens "[^label]"; empty elsewhere.
std::string FootnoteLabel(const Run& run, size_t at, size_t& end) {
  if (at + 3 >= run.size() || run[at].CodePoint != '[' || run[at + 1].CodePoint != '^') return {};
  std::string label;
  for (end = at + 2; end < run.size() && run[end].Kind == AtomKind::Char; ++end) {
    if (run[end].CodePoint == ']') break;
    AppendUtf8(label, run[end].CodePoint);
  }
  if (end >= run.size() || run[end].CodePoint != ']') return {};
  ++end;
  return label;
}

// The label of "[^label]:" at run[at], and where its text starts.
std::string DefinedLabel(const Run& run, size_t at, size_t& text) {
  std::string label = FootnoteLabel(run, at, text);
  if (label.empty() || text >= run.size() || run[text].CodePoint != ':') return {};
  for (++text; text < run.size() && run[text].Kind == AtomKind::Space;) ++text;
  return label;
}

}  // namespace

// A paragraph of "[^label]: text" lines holds footnotes: the first reading
// keeps their texts for the places that refer to them, the second leaves
// them out, or keeps one as a note where nothing refers to it.
bool MarkdownReader::TakeFootnote(const Run& run) {
  size_t text = 0;
  std::string label = DefinedLabel(run, 0, text);
  if (label.empty()) return false;
  // Its links' addresses are in its text already.
  notes_.resize(leafNotes_);
  noteCount_ = leafNoteCount_;
  while (!label.empty()) {
    size_t end = text, next = 0;
    std::string following;
    for (; end < run.size(); ++end)
      if (run[end].Kind == AtomKind::Space && run[end].CodePoint == '\n' &&
          !(following = DefinedLabel(run, end + 1, next)).empty())
        break;
    const Run body(run.begin() + static_cast<long>(text), run.begin() + static_cast<long>(end));
    if (first_ == nullptr)
      page_.Footnotes["^" + label] = body;
    else if (first_->Noted.count("^" + label) == 0)
      NoteFor("^" + label, body);
    label = following;
    text = next;
  }
  return true;
}

int MarkdownReader::NoteFor(const std::string& href, const Run& text) {
  for (const Note& note : notes_)
    if (note.Href == href) return note.Number;
  notes_.push_back({++noteCount_, href, text});
  return noteCount_;
}

// "[^label]" becomes the number of its note.
void MarkdownReader::MarkFootnotes(Run& run) {
  for (size_t at = 0; at < run.size(); ++at) {
    size_t end = 0;
    const std::string label = FootnoteLabel(run, at, end);
    if (label.empty()) continue;
    const std::string key = "^" + label;
    if (first_ == nullptr) {
      page_.Noted.insert(key);
      continue;
    }
    const auto found = first_->Footnotes.find(key);
    if (found == first_->Footnotes.end()) continue;
    const Atom open = run[at];
    Run number;
    for (const char c : "[" + std::to_string(NoteFor(key, found->second)) + "]")
      number.push_back({AtomKind::Char, static_cast<uint8_t>(c), open.Styles, open.Pos, -1});
    run.erase(run.begin() + static_cast<long>(at), run.begin() + static_cast<long>(end));
    run.insert(run.begin() + static_cast<long>(at), number.begin(), number.end());
    at += number.size() - 1;
  }
}

void MarkdownReader::EndSection() {
  if (notes_.empty() || !containers_.empty()) return;
  StartBlock();
  for (const Note& note : notes_) {
    const SourcePos pos = note.Text.empty() ? last_ : note.Text.front().Pos;
    Line label = TextLine(("[" + std::to_string(note.Number) + "] ").c_str(), pos);
    std::vector<Line> lines = WrapRun(note.Text, Room() - static_cast<int>(label.size()));
    for (size_t k = 0; k < lines.size(); ++k) {
      if (k == 1) label.assign(label.size(), Atom{AtomKind::Char, ' ', 0, pos, -1});
      lines[k].insert(lines[k].begin(), label.begin(), label.end());
    }
    AddLines(lines);
  }
  notes_.clear();
  wantBlank_ = true;
}
