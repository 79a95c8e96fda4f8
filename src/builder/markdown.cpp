#include "builder/markdown.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "builder/char_bytes.h"
#include "builder/markdown_reader.h"
#include "builder/markup.h"
#include "builder/markup_words.h"
#include "builder/source_text.h"
#include "console/screen_geometry.h"

namespace {

// A page of links shows the screen's text rows; links this close share a page.
constexpr int PageRows = TextRows;

// The markup text being written, with the Markdown place of each of its
// characters, so that the compiler's messages can be told where they arose.
class MarkupWriter {
 public:
  // Markup as it is.
  void Put(std::string_view markup, SourcePos pos) {
    Diagnostics ignored;
    for (const SourceChar& c : DecodeSource(markup, ignored)) {
      AppendUtf8(text_, c.CodePoint);
      Place(pos);
    }
  }

  // A character of the text, the brace doubled.
  void Char(uint32_t cp, SourcePos pos) {
    if (cp == static_cast<uint32_t>(MarkupOpen)) Put("{", pos);
    AppendUtf8(text_, cp);
    Place(pos);
  }

  // From one set of styles to another. On screen any "off" code ends the
  // emphasis, so the styles that stay on are switched on again after one.
  void Styles(uint8_t from, uint8_t to, SourcePos pos) {
    static constexpr std::array<std::pair<uint8_t, const char*>, 3> names{
        {{Underlined, "u"}, {Bolded, "b"}, {Italics, "i"}}};
    const uint8_t off = from & ~to;
    for (const auto& [bit, name] : names)
      if ((off & bit) != 0) Put(std::string("{/") + name + "}", pos);
    const uint8_t on = off != 0 ? to : to & ~from;
    for (const auto& [bit, name] : names)
      if ((on & bit) != 0) Put(std::string("{") + name + "}", pos);
  }

  void EndLine(SourcePos pos) {
    text_ += '\n';
    Place(pos);
    places_.emplace_back();
  }

  const std::string& Text() const { return text_; }
  // The markup line being written, counted from 1.
  int LineNumber() const { return static_cast<int>(places_.size()); }

  // The Markdown place of a place in the markup; line 0 stays the command line.
  SourcePos Back(SourcePos at) const {
    if (at.Line <= 0) return at;
    for (size_t line = std::min(static_cast<size_t>(at.Line), places_.size()); line > 0; --line) {
      const std::vector<SourcePos>& row = places_[line - 1];
      if (row.empty()) continue;
      const size_t column = static_cast<size_t>(std::max(at.Column, 1)) - 1;
      return row[std::min(column, row.size() - 1)];
    }
    return {1, 1};
  }

 private:
  void Place(SourcePos pos) { places_.back().push_back(pos); }

  std::string text_;
  std::vector<std::vector<SourcePos>> places_{1};
};

// A slug names its line where the markup allows it; others get a name no
// slug can have, since slugs drop the dot.
std::vector<std::string> AnchorNames(const std::vector<MarkdownHeading>& headings) {
  std::vector<std::string> names;
  for (size_t h = 0; h < headings.size(); ++h)
    names.push_back(IsAnchorName(headings[h].Slug) ? headings[h].Slug
                                                   : "heading." + std::to_string(h + 1));
  return names;
}

// Numbered lines that lead to `entries`, indented by level below `top`.
// Nine to a page, so that each entry a reader sees answers to its own
// digit: the tenth starts a page below the first.
std::vector<Line> EntryLines(MarkdownPage& page, const std::vector<int>& entries, int top) {
  std::vector<Line> lines;
  size_t groupAt = 0;
  for (size_t e = 0; e < entries.size(); ++e) {
    const MarkdownHeading& entry = page.Headings[static_cast<size_t>(entries[e])];
    if (e > 0 && e % 9 == 0) {
      lines.push_back(TextLine("  (more of the contents below)", entry.Pos));
      lines.resize(std::max(lines.size(), groupAt + PageRows));
      groupAt = lines.size();
    }
    const int indent = 2 * (entry.Level - top);
    const int link = static_cast<int>(page.Links.size());
    page.Links.push_back({entries[e], 0});
    Run run{{AtomKind::Link, '0', 0, entry.Pos, link}, {AtomKind::Char, ' ', 0, entry.Pos, -1}};
    run.insert(run.end(), entry.Text.begin(), entry.Text.end());
    const std::vector<Line> wrapped = WrapRun(run, MarkdownWidth - indent - 2);
    for (size_t k = 0; k < wrapped.size(); ++k) {
      Line line(static_cast<size_t>(indent + (k == 0 ? 0 : 2)),
                Atom{AtomKind::Char, ' ', 0, entry.Pos, -1});
      line.insert(line.end(), wrapped[k].begin(), wrapped[k].end());
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

// The headings of the body, and the level of the highest.
std::vector<int> BodyHeadings(const MarkdownPage& page, int& top) {
  std::vector<int> headings;
  top = 7;
  for (size_t h = 0; h < page.Headings.size(); ++h)
    if (static_cast<int>(h) != page.TitleHeading) {
      top = std::min(top, page.Headings[h].Level);
      headings.push_back(static_cast<int>(h));
    }
  return headings;
}

// Contents: one numbered line per heading of the body. More than nine
// would not fit one screen's digits, so then it lists the highest level
// alone, and each such section opens with the contents of its own.
std::vector<Line> ContentsLines(MarkdownPage& page) {
  int top = 7;
  std::vector<int> entries = BodyHeadings(page, top);
  if (entries.size() < 2) return {};
  const SourcePos first = page.Headings[static_cast<size_t>(entries.front())].Pos;
  Line heading = TextLine("Contents", first);
  for (Atom& a : heading) a.Styles = Underlined;
  const Line hint =
      TextLine("  (press a digit to follow a link, Alt-0 brings you back here)", first);
  heading.insert(heading.end(), hint.begin(), hint.end());
  std::vector<Line> lines{heading, {}};
  if (entries.size() > 9)
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](int h) { return page.Headings[h].Level != top; }),
                  entries.end());
  const std::vector<Line> listed = EntryLines(page, entries, top);
  lines.insert(lines.end(), listed.begin(), listed.end());
  lines.emplace_back();
  return lines;
}

// Each section of the highest level that the contents lists alone gets the
// contents of its own under its heading.
void AddSectionContents(MarkdownPage& page) {
  int top = 7;
  const std::vector<int> headings = BodyHeadings(page, top);
  if (headings.size() <= 9) return;
  for (size_t k = 0; k < headings.size(); ++k) {
    if (page.Headings[static_cast<size_t>(headings[k])].Level != top) continue;
    std::vector<int> inside;
    for (size_t n = k + 1; n < headings.size(); ++n) {
      if (page.Headings[static_cast<size_t>(headings[n])].Level == top) break;
      inside.push_back(headings[n]);
    }
    if (inside.empty()) continue;
    const auto at = std::find_if(page.Lines.begin(), page.Lines.end(), [&](const Line& line) {
      return !line.empty() && line.front().Kind == AtomKind::Anchor &&
             line.front().Index == headings[k];
    });
    if (at == page.Lines.end()) continue;
    std::vector<Line> listed = EntryLines(page, inside, top + 1);
    listed.insert(listed.begin(), Line{});
    page.Lines.insert(at + 1, listed.begin(), listed.end());
  }
}

// Links that share a page get different digits wherever nine suffice: each
// takes the smallest digit no link in the 22 lines above it has, or else
// the digit used longest ago.
void AssignDigits(std::vector<Line>& lines, std::vector<MarkdownLink>& links) {
  std::array<int, 10> lastLine;
  lastLine.fill(-PageRows);
  for (int i = 0; i < static_cast<int>(lines.size()); ++i)
    for (Atom& a : lines[static_cast<size_t>(i)]) {
      if (a.Kind != AtomKind::Link) continue;
      int digit = 1;
      for (int d = 9; d >= 1; --d)
        if (lastLine[d] <= lastLine[digit]) digit = d;
      for (int d = 1; d <= 9; ++d)
        if (i - lastLine[d] >= PageRows) {
          digit = d;
          break;
        }
      lastLine[digit] = i;
      links[static_cast<size_t>(a.Index)].Digit = digit;
      a.CodePoint = static_cast<uint32_t>('0' + digit);
    }
}

void WriteLine(MarkupWriter& out, Line line, const MarkdownPage& page,
               const std::vector<std::string>& anchors) {
  while (!line.empty() && line.back().Kind == AtomKind::Char && line.back().CodePoint == ' ')
    line.pop_back();
  uint8_t styles = 0;
  SourcePos pos = line.empty() ? SourcePos{1, 1} : line.front().Pos;
  for (const Atom& a : line) {
    pos = a.Pos;
    if (a.Kind == AtomKind::Anchor) {
      out.Put("{#" + anchors[static_cast<size_t>(a.Index)] + "}", pos);
    } else if (a.Kind == AtomKind::Link) {
      const MarkdownLink& link = page.Links[static_cast<size_t>(a.Index)];
      out.Styles(styles, a.Styles | Bolded, pos);
      out.Put("{link " + std::to_string(link.Digit) + " " +
                  anchors[static_cast<size_t>(link.Heading)] + "}",
              pos);
      // A style code after the target keeps a digit that follows apart.
      out.Styles(a.Styles | Bolded, a.Styles & ~Bolded, pos);
      styles = a.Styles & ~Bolded;
    } else {
      out.Styles(styles, a.Styles, pos);
      styles = a.Styles;
      out.Char(a.CodePoint, pos);
    }
  }
  out.Styles(styles, 0, pos);
  out.EndLine(pos);
}

// The body lines each heading of the body shows on: its anchor's line and
// the rows it wrapped to (a section's contents may follow its first). The
// contents' own first line heads it too.
std::vector<HeadingLine> HeadingLinesOf(const std::vector<Line>& lines, const MarkdownPage& page,
                                        bool contents) {
  std::vector<HeadingLine> found;
  if (contents) found.push_back({1, 2});
  for (size_t i = 0; i < lines.size(); ++i)
    for (const Atom& a : lines[i]) {
      if (a.Kind != AtomKind::Anchor || a.Index == page.TitleHeading) continue;
      const MarkdownHeading& heading = page.Headings[static_cast<size_t>(a.Index)];
      const int level = std::clamp(heading.Level, 2, 6);
      for (size_t k = i; k < i + static_cast<size_t>(heading.Rows) && k < lines.size(); ++k) {
        if (lines[k].empty()) break;
        found.push_back({static_cast<int>(k) + 1, level});
      }
    }
  return found;
}

// The title line, in the characters the title row shows.
void WriteTitle(MarkupWriter& out, const Run& title, uint8_t flag, CharWriter& writer) {
  std::string head = "{title ";
  head += static_cast<char>(flag);
  head += "}  ";
  const SourcePos start = title.empty() ? SourcePos{0, 0} : title.front().Pos;
  out.Put(head, start);
  bool spaced = false;
  for (const Atom& a : title) {
    if (a.Kind == AtomKind::Space) {
      spaced = true;
      continue;
    }
    if (spaced) out.Char(' ', a.Pos);
    spaced = false;
    for (const char byte : writer.BytesOf(a.CodePoint, TextPlace::Title, a.Pos)) {
      const uint8_t b = static_cast<uint8_t>(byte);
      out.Char(CharOfByte(b, TextPlace::Title).value_or(b), a.Pos);
    }
  }
  out.EndLine(start);
}

Run TitleRun(const std::string& text) {
  Run run;
  Diagnostics ignored;
  for (const SourceChar& c : DecodeSource(text, ignored))
    run.push_back({c.CodePoint == ' ' ? AtomKind::Space : AtomKind::Char, c.CodePoint, 0, {}, -1});
  return run;
}

}  // namespace

bool IsMarkdownName(std::string_view path) {
  const auto endsWith = [path](std::string_view tail) {
    if (path.size() <= tail.size()) return false;
    for (size_t k = 0; k < tail.size(); ++k)
      if (std::tolower(static_cast<unsigned char>(path[path.size() - tail.size() + k])) != tail[k])
        return false;
    return true;
  };
  return endsWith(".md") || endsWith(".markdown");
}

CompiledDocument CompileMarkdown(std::string_view source, const MarkdownOptions& options) {
  Diagnostics messages;
  DecodeSource(source, messages);
  if (HasErrors(messages)) {
    CompiledDocument refused;
    refused.Messages = std::move(messages);
    return refused;
  }
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  MarkdownPage page = ReadMarkdown(source, {!options.Title, options.Links});

  std::vector<Line> lines = ContentsLines(page);
  const bool contents = !lines.empty();
  AddSectionContents(page);
  lines.insert(lines.end(), page.Lines.begin(), page.Lines.end());
  if (lines.empty()) lines.emplace_back();
  // A link to the heading that became the title goes to the top.
  if (page.TitleHeading >= 0)
    lines.front().insert(
        lines.front().begin(),
        {AtomKind::Anchor, 0, 0, page.Headings[page.TitleHeading].Pos, page.TitleHeading});
  AssignDigits(lines, page.Links);

  MarkupWriter out;
  const Run title = options.Title            ? TitleRun(*options.Title)
                    : page.TitleHeading >= 0 ? page.Headings[page.TitleHeading].Text
                                             : TitleRun(options.FallbackTitle);
  CharWriter titleWriter(messages, options.Title ? "--title: " : "", false);
  WriteTitle(out, title, options.Flag, titleWriter);
  out.Put("{margin " + std::to_string(MarkdownMargin) + "}", {1, 1});
  out.EndLine({1, 1});
  const std::vector<std::string> anchors = AnchorNames(page.Headings);
  for (const Line& line : lines) WriteLine(out, line, page, anchors);

  CompiledDocument doc = CompileMarkup(out.Text());
  doc.Headings = HeadingLinesOf(lines, page, contents);
  for (Diagnostic& d : doc.Messages) d.Pos = out.Back(d.Pos);
  for (SourcePos& p : doc.Text.Origins) p = out.Back(p);
  doc.Messages.insert(doc.Messages.end(), page.Messages.begin(), page.Messages.end());
  doc.Messages.insert(doc.Messages.end(), messages.begin(), messages.end());
  return doc;
}
