/*
 * Turns runs of inline atoms, and lines of code, into rows that fit a number of columns. Inline
 * text is gathered word by word and handed to a small wrapper, which puts back one blank between
 * words; code keeps its blanks and is sliced by position. Both count in atoms, so styles and
 * source places travel along with the characters.
 */
#include "builder/markdown_layout.h"

#include <algorithm>

#include "builder/char_bytes.h"

namespace {

Atom Blank(SourcePos pos, uint8_t styles = 0) {
  return {AtomKind::Char, ' ', styles, pos, -1};
}

// Fills lines word by word: a word goes on the line when it fits after one
// blank, else it starts the next line.
class Wrapper {
 public:
  explicit Wrapper(int width) : width_(std::max(width, 1)) {}

  void Word(const Line& word) {
    if (word.empty()) return;
    const int w = WidthOf(word);
    const int blank = spaceBefore_ && !line_.empty() ? 1 : 0;
    // With width 10 and 6 columns used, a word of 4 needs 6 + 1 + 4 = 11 and moves down. EndLine
    // also forgets the pending blank, so no line opens with it.
    if (!line_.empty() && used_ + blank + w > width_) EndLine();
    if (spaceBefore_ && !line_.empty()) {
      line_.push_back(Blank(space_.Pos, space_.Styles));
      ++used_;
    }
    spaceBefore_ = false;
    for (const Atom& a : word) {
      // Cuts a word wider than the line: at width 4, ten letters become 4, 4 and 2. Atoms of no
      // width never force a cut.
      if (WidthOf(a) > 0 && used_ + 1 > width_ && used_ > 0) EndLine();
      line_.push_back(a);
      used_ += WidthOf(a);
    }
  }

  void Space(const Atom& space) {
    spaceBefore_ = true;
    space_ = space;
  }

  void EndLine() {
    lines_.push_back(std::move(line_));
    line_.clear();
    used_ = 0;
    spaceBefore_ = false;
  }

  std::vector<Line> Finish() {
    // An empty run still gives one empty line, while a break at the very end adds none.
    if (!line_.empty() || lines_.empty()) EndLine();
    return std::move(lines_);
  }

 private:
  int width_;
  std::vector<Line> lines_;
  Line line_;
  int used_ = 0;
  bool spaceBefore_ = false;
  Atom space_;
};

}  // namespace

int WidthOf(const Atom& a) {
  return a.Kind == AtomKind::Char || a.Kind == AtomKind::Link ? 1 : 0;
}

int WidthOf(const Line& line) {
  int width = 0;
  for (const Atom& a : line) width += WidthOf(a);
  return width;
}

std::vector<Line> WrapRun(const Run& run, int width) {
  Wrapper wrapper(width);
  Line word;
  for (const Atom& a : run) {
    if (a.Kind == AtomKind::Space || a.Kind == AtomKind::Break) {
      wrapper.Word(word);
      word.clear();
      if (a.Kind == AtomKind::Space)
        wrapper.Space(a);
      else
        wrapper.EndLine();
    } else {
      word.push_back(a);
    }
  }
  wrapper.Word(word);
  return wrapper.Finish();
}

std::vector<Line> WrapCode(const Line& line, int width, int indent) {
  // At least 8 columns of code per row, even where the indent leaves fewer; such rows exceed
  // `width`.
  const size_t room = static_cast<size_t>(std::max(width - indent, 8));
  const size_t lead = static_cast<size_t>(indent);
  if (line.size() <= lead + room) return {line};
  std::vector<Line> rows;
  for (size_t at = lead; at < line.size();) {
    // A blank is looked for in the back half of the row: with room 20 and `at` 4, `end` runs from
    // 24 down to 15. Without one the row is cut at 24, so each pass moves on.
    size_t end = std::min(at + room, line.size());
    if (end < line.size())
      for (size_t k = end; k > at + room / 2; --k)
        if (line[k - 1].CodePoint == ' ') {
          end = k;
          break;
        }
    Line row;
    if (rows.empty()) {
      row.assign(line.begin(), line.begin() + static_cast<long>(lead));
    } else {
      row.assign(lead, Atom{AtomKind::Char, ' ', 0, line[at].Pos, -1});
      if (!row.empty()) row.front().CodePoint = ContinuationMark;
    }
    row.insert(row.end(), line.begin() + static_cast<long>(at),
               line.begin() + static_cast<long>(end));
    rows.push_back(std::move(row));
    at = end;
  }
  return rows;
}

Line TextLine(const char* text, SourcePos pos) {
  Line line;
  for (const char* c = text; *c != 0; ++c)
    line.push_back({AtomKind::Char, static_cast<uint8_t>(*c), 0, pos, -1});
  return line;
}
