#include "builder/plain_text.h"

#include <algorithm>
#include <vector>

#include "builder/char_bytes.h"
#include "builder/source_text.h"
#include "document/code_page.h"
#include "document/document_block.h"

namespace {

constexpr uint32_t Backspace = 0x08, FormFeed = 0x0C;
constexpr uint8_t Rule = 0xC4;  // ─
constexpr uint8_t Bold = 1, Underline = 2;

// One screen column as the text lays it out: a document byte, the emphasis
// the overstrikes gave it, and where it came from.
struct Cell {
  uint8_t Byte;
  uint8_t Styles;
  SourcePos Pos;
};
using Row = std::vector<Cell>;

struct Glyph {
  uint32_t CodePoint;
  uint8_t Styles;
  SourcePos Pos;
};

// "c BS c" is c in bold, "_ BS c" and "c BS _" are c underlined, as a
// typewriter would strike them; any other overstrike shows the later one.
std::vector<Glyph> ResolveOverstrikes(const std::vector<SourceChar>& line) {
  std::vector<Glyph> glyphs;
  for (size_t i = 0; i < line.size(); ++i) {
    const SourceChar& c = line[i];
    if (c.CodePoint != Backspace || glyphs.empty() || i + 1 >= line.size()) {
      glyphs.push_back({c.CodePoint, 0, c.Pos});
      continue;
    }
    Glyph& struck = glyphs.back();
    const uint32_t next = line[++i].CodePoint;
    if (next == struck.CodePoint) {
      struck.Styles |= Bold;
    } else if (struck.CodePoint == '_') {
      struck.CodePoint = next;
      struck.Styles |= Underline;
    } else if (next == '_') {
      struck.Styles |= Underline;
    } else {
      struck.CodePoint = next;
    }
  }
  return glyphs;
}

// The line's cells, with each tab moved on to the next multiple of 8.
Row CellsOf(const std::vector<Glyph>& glyphs, CharWriter& writer) {
  Row row;
  for (const Glyph& g : glyphs) {
    if (g.CodePoint == '\t') {
      do row.push_back({' ', g.Styles, g.Pos});
      while (row.size() % TabColumns != 0);
      continue;
    }
    for (const char byte : writer.BytesOf(g.CodePoint, TextPlace::Body, g.Pos))
      row.push_back({static_cast<uint8_t>(byte), g.Styles, g.Pos});
  }
  return row;
}

bool IsBlank(const Cell& c) {
  return c.Byte == ' ';
}

// Where the rest of a wrapped line starts: under its first word, or under
// the text after a bullet or a number ("* ", "- ", "12. ", "b) ").
size_t HangingIndent(const Row& row, size_t width) {
  size_t text = 0;
  while (text < row.size() && IsBlank(row[text])) ++text;
  size_t mark = text;
  const auto isDigit = [&](size_t k) { return row[k].Byte >= '0' && row[k].Byte <= '9'; };
  const auto isLetter = [&](size_t k) {
    return (row[k].Byte | 0x20) >= 'a' && (row[k].Byte | 0x20) <= 'z';
  };
  if (mark < row.size() &&
      (row[mark].Byte == '*' || row[mark].Byte == '-' || row[mark].Byte == '+' ||
       row[mark].Byte == 0x07 || row[mark].Byte == 0xF9 || row[mark].Byte == 0xFA)) {
    ++mark;
  } else {
    size_t end = mark;
    while (end < row.size() && end - mark < 3 && isDigit(end)) ++end;
    if (end == mark && end < row.size() && isLetter(end)) ++end;
    if (end > mark && end < row.size() && (row[end].Byte == '.' || row[end].Byte == ')'))
      mark = end + 1;
  }
  size_t after = mark;
  while (after < row.size() && IsBlank(row[after])) ++after;
  const bool listItem = mark > text && after > mark && after < row.size();
  const size_t indent = listItem ? after : text;
  // A deep indent would leave the rest too narrow to read.
  if (indent <= width / 2) return indent;
  return text <= width / 2 ? text : 0;
}

// A line wider than the screen as rows that fit, broken after the last
// blank that fits; a word wider than a row is broken at the edge. Each row
// that goes on opens with the continuation mark, so the reader can tell it
// from a line of its own.
std::vector<Row> WrapRow(const Row& line, size_t width) {
  if (line.size() <= width) return {line};
  const size_t indent = std::max<size_t>(HangingIndent(line, width), 2);
  std::vector<Row> rows;
  size_t at = 0;
  while (at < line.size() && IsBlank(line[at])) ++at;
  // The first row keeps its own indentation, unless that fills the row.
  const size_t start = at < width ? 0 : at - indent;
  while (at < line.size()) {
    const size_t lead = rows.empty() ? at - start : indent;
    const size_t room = width - lead;
    size_t end = line.size();
    size_t next = end;
    if (end - at > room) {
      end = at + room;
      while (end > at && !IsBlank(line[end])) --end;
      if (end == at) end = at + room;
      next = end;
      while (next < line.size() && IsBlank(line[next])) ++next;
      while (end > at && IsBlank(line[end - 1])) --end;
    }
    Row row;
    if (rows.empty())
      row.assign(line.begin() + static_cast<long>(start), line.begin() + static_cast<long>(at));
    else
      row.assign(indent, Cell{' ', 0, line[at].Pos});
    if (!rows.empty()) row.front().Byte = static_cast<uint8_t>(ByteOfGlyph(ContinuationMark));
    row.insert(row.end(), line.begin() + static_cast<long>(at),
               line.begin() + static_cast<long>(end));
    rows.push_back(std::move(row));
    at = next;
  }
  if (rows.empty()) rows.emplace_back();  // a line of blanks only
  return rows;
}

// A row with its emphasis as style codes, all off again at the line end.
void AddRow(DocumentText& text, const Row& row, SourcePos lineEnd) {
  uint8_t on = 0;
  const auto change = [&](uint8_t wanted, SourcePos pos) {
    if ((on & Underline) && !(wanted & Underline))
      text.Add(StyleByte(Style::Underline, false), pos);
    if ((on & Bold) && !(wanted & Bold)) text.Add(StyleByte(Style::Bold, false), pos);
    if (!(on & Bold) && (wanted & Bold)) text.Add(StyleByte(Style::Bold, true), pos);
    if (!(on & Underline) && (wanted & Underline)) text.Add(StyleByte(Style::Underline, true), pos);
    on = wanted;
  };
  for (const Cell& c : row) {
    if (c.Styles != on) change(c.Styles, c.Pos);
    text.Add(c.Byte, c.Pos);
  }
  change(0, lineEnd);
  text.Add(CR, lineEnd);
}

// The title comes from the command line: its characters have no place in
// the file, so they are reported at line 0.
void AddTitle(CompiledDocument& doc, const PlainOptions& options) {
  const SourcePos commandLine{0, 0};
  doc.Text.Add(options.Flag, commandLine);
  Diagnostics ignored;
  CharWriter writer(doc.Messages, "--title: ", false);
  for (const SourceChar& c : DecodeSource(options.Title, ignored)) {
    if (c.CodePoint == '\n') {
      doc.Messages.push_back({commandLine, Severity::Error, "--title: a title is one line"});
      continue;
    }
    for (const char byte : writer.BytesOf(c.CodePoint, TextPlace::Title, commandLine))
      doc.Text.Add(static_cast<uint8_t>(byte), commandLine);
  }
  if (!ignored.empty())
    doc.Messages.push_back({commandLine, Severity::Error, "--title: not UTF-8 text"});
  doc.Text.Add(CR, commandLine);
}

}  // namespace

CompiledDocument CompilePlain(std::string_view source, const PlainOptions& options) {
  CompiledDocument doc;
  AddTitle(doc, options);
  CharWriter writer(doc.Messages, "", false);
  const size_t width = ScreenColumns - doc.LeftMargin;
  const std::vector<SourceChar> chars = DecodeSource(source, doc.Messages);
  std::vector<SourceChar> line;
  bool broken = false;  // the line so far ended in a page break
  for (size_t i = 0; i < chars.size(); ++i) {
    const bool last = i + 1 == chars.size();
    const uint32_t cp = chars[i].CodePoint;
    // A form feed is a page break: a rule the reader sees, on a line of its own.
    if (cp == FormFeed) {
      if (!line.empty()) AddRow(doc.Text, CellsOf(ResolveOverstrikes(line), writer), chars[i].Pos);
      AddRow(doc.Text, Row(width, Cell{Rule, 0, chars[i].Pos}), chars[i].Pos);
      line.clear();
      broken = true;
      if (!last) continue;
    }
    if (cp != '\n' && cp != FormFeed) line.push_back(chars[i]);
    // A file whose last line has no line end still shows that line whole.
    if (cp != '\n' && !last) continue;
    if (!(broken && line.empty())) {
      const Row row = CellsOf(ResolveOverstrikes(line), writer);
      for (const Row& part : options.Wrap ? WrapRow(row, width) : std::vector<Row>{row})
        AddRow(doc.Text, part, chars[i].Pos);
    }
    line.clear();
    broken = false;
  }
  CheckDocument(doc.Text, doc.LeftMargin, doc.Messages,
                options.Wrap ? nullptr : "--wrap wraps long lines");
  return doc;
}
