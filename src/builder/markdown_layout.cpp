/*
 * Breaks runs of inline content into lines of a given width and draws tables out of such lines.
 * WrapRun gathers the atoms between two spaces or breaks into a word and hands it to a Wrapper,
 * which decides where lines end. DrawTable measures the cells with the same wrapping, lets
 * FitColumns share the width among the columns, then wraps the cells again to those widths and
 * sets them side by side between Border lines. Widths count Char and Link atoms alone, so an
 * Anchor never shifts a column.
 */
#include "builder/markdown_layout.h"

#include <algorithm>
#include <numeric>

namespace {

int AtomWidth(const Atom& a) {
  return a.Kind == AtomKind::Char || a.Kind == AtomKind::Link ? 1 : 0;
}

Atom Blank(SourcePos pos, uint8_t styles = 0) {
  return {AtomKind::Char, ' ', styles, pos, -1};
}

// Fills lines word by word: a word goes on the line when it fits after one
// blank, else it starts the next line.
class Wrapper {
 public:
  // Deep nesting can leave a caller with no room or less; at least one column keeps the cutting in
  // Word moving forward.
  explicit Wrapper(int width) : width_(std::max(width, 1)) {}

  // With a width of 5, "ab" and then "cde" need 2 + 1 + 3 = 6 columns, so "cde" opens the next
  // line. EndLine forgets the pending space, so the blank at the break is dropped.
  void Word(const Line& word) {
    if (word.empty()) return;
    const int w = WidthOf(word);
    const int blank = spaceBefore_ && !line_.empty() ? 1 : 0;
    if (!line_.empty() && used_ + blank + w > width_) EndLine();
    if (spaceBefore_ && !line_.empty()) {
      line_.push_back(Blank(space_.Pos, space_.Styles));
      ++used_;
    }
    spaceBefore_ = false;
    for (const Atom& a : word) {
      // Takes effect for a word wider than a whole line, which is cut at the limit and goes on
      // below.
      if (AtomWidth(a) > 0 && used_ + 1 > width_ && used_ > 0) EndLine();
      line_.push_back(a);
      used_ += AtomWidth(a);
    }
  }

  // Spaces in a row overwrite each other, so one blank comes out, with the styles and place of the
  // last.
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
    // An empty run still gives one empty line, so callers may use front(); a break at the very end
    // adds no further line.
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

Line Border(const std::vector<int>& widths, uint32_t left, uint32_t cross, uint32_t right,
            SourcePos pos) {
  Line line{{AtomKind::Char, left, 0, pos, -1}};
  for (size_t c = 0; c < widths.size(); ++c) {
    // The two extra columns match the blank DrawTable puts on either side of a cell's content.
    line.insert(line.end(), static_cast<size_t>(widths[c]) + 2,
                {AtomKind::Char, 0x2500, 0, pos, -1});
    line.push_back({AtomKind::Char, c + 1 < widths.size() ? cross : right, 0, pos, -1});
  }
  return line;
}

// Chars that are blanks count into the word, as they do in WrapRun, so this is the narrowest
// column WrapRun fills without cutting.
int LongestWord(const Run& run) {
  int longest = 0, word = 0;
  for (const Atom& a : run) {
    word = a.Kind == AtomKind::Space || a.Kind == AtomKind::Break ? 0 : word + AtomWidth(a);
    longest = std::max(longest, word);
  }
  return longest;
}

}  // namespace

int WidthOf(const Line& line) {
  int width = 0;
  for (const Atom& a : line) width += AtomWidth(a);
  return width;
}

std::vector<Line> WrapRun(const Run& run, int width) {
  Wrapper wrapper(width);
  Line word;
  for (const Atom& a : run) {
    if (a.Kind == AtomKind::Space || a.Kind == AtomKind::Break) {
      // The word has to go out before its space or break is noted, since both act on what follows
      // it.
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

Line TextLine(const char* text, SourcePos pos) {
  Line line;
  for (const char* c = text; *c != 0; ++c)
    line.push_back({AtomKind::Char, static_cast<uint8_t>(*c), 0, pos, -1});
  return line;
}

std::vector<int> FitColumns(const std::vector<int>& natural, const std::vector<int>& least,
                            int room) {
  if (std::accumulate(natural.begin(), natural.end(), 0) <= room) return natural;
  if (std::accumulate(least.begin(), least.end(), 0) >= room) return least;
  // The largest cap on every column that still fits, then the room left
  // over to the capped columns, one column each from the left.
  const auto width = [&](size_t c, int cap) {
    return std::max(least[c], std::min(natural[c], cap));
  };
  const auto capped = [&](int cap) {
    int sum = 0;
    for (size_t c = 0; c < natural.size(); ++c) sum += width(c, cap);
    return sum;
  };
  // The search ends because the natural widths together exceed the room. Natural widths 4, 10, 20
  // with small least widths and 23 columns: cap 9 takes 4 + 9 + 9 = 22, cap 10 would take 24, so
  // the cap is 9 and one column is left, giving 4, 10, 9.
  int cap = 1;
  while (capped(cap + 1) <= room) ++cap;
  std::vector<int> widths;
  for (size_t c = 0; c < natural.size(); ++c) widths.push_back(width(c, cap));
  int left = room - capped(cap);
  for (size_t c = 0; c < widths.size() && left > 0; ++c)
    if (widths[c] == cap && natural[c] > cap) {
      ++widths[c];
      --left;
    }
  return widths;
}

std::vector<Line> DrawTable(const Table& table, int width, SourcePos pos) {
  size_t columns = table.Aligns.size();
  for (const auto& row : table.Rows) columns = std::max(columns, row.size());
  if (columns == 0) return {};
  std::vector<int> natural(columns, 1), least(columns, 1);
  for (const auto& row : table.Rows)
    for (size_t c = 0; c < row.size(); ++c) {
      // A width no cell reaches leaves just the hard breaks to split lines, so this finds the
      // widest line the cell would like to have.
      for (const Line& line : WrapRun(row[c], 1 << 20))
        natural[c] = std::max(natural[c], WidthOf(line));
      least[c] = std::max(least[c], LongestWord(row[c]));
    }
  // Each column costs two blanks and a bar, and the left edge one bar more: two columns in a width
  // of 40 leave 33 for content.
  const std::vector<int> widths =
      FitColumns(natural, least, width - 3 * static_cast<int>(columns) - 1);

  std::vector<Line> lines{Border(widths, 0x250C, 0x252C, 0x2510, pos)};
  for (size_t r = 0; r < table.Rows.size(); ++r) {
    const auto& row = table.Rows[r];
    std::vector<std::vector<Line>> cells(columns);
    size_t height = 1;
    for (size_t c = 0; c < columns; ++c) {
      if (c >= row.size()) continue;
      // A copy, so that making the header bold leaves the caller's table alone.
      Run cell = row[c];
      if (static_cast<int>(r) < table.HeadRows)
        for (Atom& a : cell) a.Styles |= Bolded;
      cells[c] = WrapRun(cell, widths[c]);
      height = std::max(height, cells[c].size());
    }
    for (size_t k = 0; k < height; ++k) {
      Line line{{AtomKind::Char, 0x2502, 0, pos, -1}};
      for (size_t c = 0; c < columns; ++c) {
        const Line content = k < cells[c].size() ? cells[c][k] : Line{};
        // Not negative, since WrapRun cut the cell to this width; the casts to size_t below depend
        // on that.
        const int extra = widths[c] - WidthOf(content);
        const CellAlign align = c < table.Aligns.size() ? table.Aligns[c] : CellAlign::Left;
        // Centred content with an odd remainder leans left: 4 columns in a width of 7 get 1 blank
        // before and 2 after.
        const int before = align == CellAlign::Right    ? extra
                           : align == CellAlign::Centre ? extra / 2
                                                        : 0;
        line.insert(line.end(), static_cast<size_t>(before) + 1, Blank(pos));
        line.insert(line.end(), content.begin(), content.end());
        line.insert(line.end(), static_cast<size_t>(extra - before) + 1, Blank(pos));
        line.push_back({AtomKind::Char, 0x2502, 0, pos, -1});
      }
      lines.push_back(std::move(line));
    }
    // The rule under the header is left out when no row follows it.
    if (static_cast<int>(r) + 1 == table.HeadRows && r + 1 < table.Rows.size())
      lines.push_back(Border(widths, 0x251C, 0x253C, 0x2524, pos));
  }
  lines.push_back(Border(widths, 0x2514, 0x2534, 0x2518, pos));
  return lines;
}
