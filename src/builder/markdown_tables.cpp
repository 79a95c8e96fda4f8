/*
 * Collects a table's cells while the parser walks it, then draws them as a boxed grid. Entering a
 * row or cell appends an empty one, and inline text goes to the last cell until the table ends.
 * Then footnote marks are put in, column widths are chosen from the cells' contents, each row is
 * wrapped and padded to them, and a grid still too wide is cropped before it joins the page.
 */
#include "builder/markdown_tables.h"

#include <algorithm>
#include <numeric>

#include "builder/markdown_reading.h"

namespace {

// Each column gets its width plus 2, for the blank on either side of its content: widths 3 and 5
// make 1 + 5 + 1 + 7 + 1 = 15 atoms, the same as a content row.
Line Border(const std::vector<int>& widths, uint32_t left, uint32_t cross, uint32_t right,
            SourcePos pos) {
  Line line{{AtomKind::Char, left, 0, pos, -1}};
  for (size_t c = 0; c < widths.size(); ++c) {
    line.insert(line.end(), static_cast<size_t>(widths[c]) + 2,
                {AtomKind::Char, 0x2500, 0, pos, -1});
    line.push_back({AtomKind::Char, c + 1 < widths.size() ? cross : right, 0, pos, -1});
  }
  return line;
}

// The narrowest a column can be without WrapRun cutting one of its words.
int LongestWord(const Run& run) {
  int longest = 0, word = 0;
  for (const Atom& a : run) {
    word = a.Kind == AtomKind::Space || a.Kind == AtomKind::Break ? 0 : word + WidthOf(a);
    longest = std::max(longest, word);
  }
  return longest;
}

CellAlign AlignOf(void* detail) {
  switch (static_cast<MD_BLOCK_TD_DETAIL*>(detail)->align) {
    case MD_ALIGN_CENTER:
      return CellAlign::Centre;
    case MD_ALIGN_RIGHT:
      return CellAlign::Right;
    default:
      return CellAlign::Left;
  }
}

}  // namespace

std::vector<int> FitColumns(const std::vector<int>& natural, const std::vector<int>& least,
                            int room) {
  if (std::accumulate(natural.begin(), natural.end(), 0) <= room) return natural;
  // Words are not split to make the table fit: the result may exceed `room`, and EndTable then
  // crops the drawn lines.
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
  // A cap of 1 gives the least widths, which fit, as DrawTable keeps both lists at 1 or more. The
  // loop ends because the natural widths together exceed `room`. Natural 4, 20, 30 with least 4,
  // 6, 7 and room 41 stop at cap 18, which uses 40.
  int cap = 1;
  while (capped(cap + 1) <= room) ++cap;
  std::vector<int> widths;
  for (size_t c = 0; c < natural.size(); ++c) widths.push_back(width(c, cap));
  int left = room - capped(cap);
  // One pass is enough: a cap one higher would not fit, so more columns can grow than there are
  // columns left over. In the example the second column takes the spare one, giving 4, 19, 18.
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
      // At this width practically nothing wraps but hard breaks, so the natural width is that of
      // the cell's longest line as written.
      for (const Line& line : WrapRun(row[c], 1 << 20))
        natural[c] = std::max(natural[c], WidthOf(line));
      least[c] = std::max(least[c], LongestWord(row[c]));
    }
  // The frame takes 3 columns per cell, two blanks and a bar, and one more bar at the left: two
  // columns in 78 leave 71 for content.
  const std::vector<int> widths =
      FitColumns(natural, least, width - 3 * static_cast<int>(columns) - 1);

  std::vector<Line> lines{Border(widths, 0x250C, 0x252C, 0x2510, pos)};
  for (size_t r = 0; r < table.Rows.size(); ++r) {
    const auto& row = table.Rows[r];
    std::vector<std::vector<Line>> cells(columns);
    size_t height = 1;
    for (size_t c = 0; c < columns; ++c) {
      if (c >= row.size()) continue;
      // A copy, since the table is const and header cells are made bold.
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
        // Never negative, since WrapRun keeps lines within the column; the casts to size_t below
        // rely on that. An odd remainder in a centred cell goes to the right: 3 spare blanks are
        // split 1 and 2.
        const int extra = widths[c] - WidthOf(content);
        const CellAlign align = c < table.Aligns.size() ? table.Aligns[c] : CellAlign::Left;
        const int before = align == CellAlign::Right    ? extra
                           : align == CellAlign::Centre ? extra / 2
                                                        : 0;
        line.insert(line.end(), static_cast<size_t>(before) + 1,
                    Atom{AtomKind::Char, ' ', 0, pos, -1});
        line.insert(line.end(), content.begin(), content.end());
        line.insert(line.end(), static_cast<size_t>(extra - before) + 1,
                    Atom{AtomKind::Char, ' ', 0, pos, -1});
        line.push_back({AtomKind::Char, 0x2502, 0, pos, -1});
      }
      lines.push_back(std::move(line));
    }
    // The rule under the header is left out when no body row follows, so it never doubles the
    // bottom border.
    if (static_cast<int>(r) + 1 == table.HeadRows && r + 1 < table.Rows.size())
      lines.push_back(Border(widths, 0x251C, 0x253C, 0x2524, pos));
  }
  lines.push_back(Border(widths, 0x2514, 0x2534, 0x2518, pos));
  return lines;
}

void MarkdownReader::EnterTableBlock(MD_BLOCKTYPE type, void* detail) {
  switch (type) {
    case MD_BLOCK_TABLE:
      table_ = Table{};
      inTable_ = true;
      break;
    case MD_BLOCK_TR:
      table_.Rows.emplace_back();
      break;
    default:
      // Needs a row begun before it. Alignments are taken from the first row's cells alone, so
      // later rows don't lengthen the list.
      table_.Rows.back().emplace_back();
      if (table_.Rows.size() == 1) table_.Aligns.push_back(AlignOf(detail));
      break;
  }
}

void MarkdownReader::EndTable() {
  inTable_ = false;
  // Must come before drawing: a footnote's number may differ in width from its label, and the
  // columns are measured from the final text.
  for (auto& row : table_.Rows)
    for (Run& cell : row) MarkFootnotes(cell);
  SourcePos pos = last_;
  // Walking backwards leaves the place of the first cell with content; a table of empty cells
  // keeps the last place read.
  for (auto row = table_.Rows.rbegin(); row != table_.Rows.rend(); ++row)
    for (auto cell = row->rbegin(); cell != row->rend(); ++cell)
      if (!cell->empty()) pos = cell->front().Pos;
  StartBlock();
  std::vector<Line> drawn = DrawTable(table_, Room(), pos);
  const int width = drawn.empty() ? 0 : WidthOf(drawn.front());
  if (width > Room()) {
    Warn(pos, "the table is " + std::to_string(width) + " columns wide and " +
                  std::to_string(Room()) +
                  " fit beside the margin; narrower columns would split its words, so it is "
                  "cut off at the right edge, where \u00BB marks the cut");
    // The reader sees that the rows go on past the screen.
    for (Line& line : drawn) {
      // Stops one column short of the room so that the mark takes the last: with room 78, 77
      // columns stay. Counting widths instead of atoms keeps anchors from using up space.
      size_t keep = 0;
      for (int used = 0; keep < line.size() && used + WidthOf(line[keep]) < Room(); ++keep)
        used += WidthOf(line[keep]);
      line.resize(keep);
      line.push_back({AtomKind::Char, ContinuationMark, 0, pos, -1});
    }
  }
  AddLines(drawn);
  wantBlank_ = true;
}
