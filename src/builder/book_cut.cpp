/*
 * Cuts a compiled text into parts that fit a block and writes each part's text with the lines that
 * join it to the others. Cutter first splits the bytes into lines with their cost and links, then
 * ranks every line from the second on as a place to begin a part, and cuts, again if the book's
 * contents turn out to need more room than was reserved. Assemble then works in two passes: it
 * settles the name, first line and lead lines of all parts, and only after that writes their
 * texts, because links need the line numbers of other parts. Targets across parts are collected
 * during the writing.
 */
#include "builder/book_cut.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "document/book_format.h"

namespace {

// Columns a section's name may take in a title or a contents line.
constexpr size_t SectionColumns = 40;
// Link digits are counted at their widest while cutting: a target across
// parts may need five.
constexpr int DigitsBudget = 5;
// Bytes of a contents line: label, marker, digits, blank, name, "(nn/nnn)".
constexpr int ContentsLineBytes = 3 + DigitsBudget + static_cast<int>(SectionColumns) + 11;
// The title line, a part's heading and book link, its tail of three links.
constexpr int FixedBytes = 1 + ScreenColumns + 2 * ContentsLineBytes + 2 + 3 * ContentsLineBytes;
// Three lines before the author's (heading, link to the book's contents, empty line) and four
// after (empty line and up to three links). The title row is not counted.
constexpr int FixedLines = 3 + 4;
// Cut ranks: lower is a better place to begin a part.
constexpr int ForcedCut = 0, BlankCut = 8, AnyCut = 9, NoCut = 10;

// For a marker at byte 10 followed by the digits 12, End is 13 and Target is 12.
struct LinkAt {
  size_t Marker, End;  // the marker and one past its digits
  int Target;
};

struct WholeLine {
  size_t Start = 0, End = 0;  // End is the CR, or the text's end
  std::vector<LinkAt> Links;
  // Bytes the line takes in a part, with its CR and with every link widened to DigitsBudget
  // digits.
  int Cost = 0;
  int Rank = NoCut;  // for a part beginning at this line
  bool Blank = true;
};

std::vector<std::string_view> SourceLines(std::string_view source) {
  std::vector<std::string_view> lines;
  size_t from = 0;
  // The test includes the end itself, so a source ending in a line feed yields a last empty line,
  // and an empty source yields one empty line. The views point into the source and must not
  // outlive it.
  while (from <= source.size()) {
    size_t end = source.find('\n', from);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    from = end + 1;
  }
  return lines;
}

// Gives 1 to 6 for a heading and 0 for any other line: "## Setup" gives 2, and a line with "===="
// under it gives 1. The level later serves as the line's cut rank.
int HeadingLevel(const std::vector<std::string_view>& lines, size_t i) {
  const std::string_view line = lines[i];
  const size_t lead = line.find_first_not_of(' ');
  if (lead != std::string_view::npos && lead < 4 && line[lead] == '#') {
    const size_t hashes = line.find_first_not_of('#', lead) - lead;
    const size_t after = lead + hashes;
    if (hashes <= 6 && (after == line.size() || line[after] == ' ' || line[after] == '\t'))
      return static_cast<int>(hashes);
  }
  if (i + 1 < lines.size() && !line.empty() && line.find_first_not_of(' ') < 4) {
    const std::string_view under = lines[i + 1];
    const size_t u = under.find_first_not_of(' ');
    if (u != std::string_view::npos && u < 4 && (under[u] == '=' || under[u] == '-')) {
      // An underline is a run of one character with nothing but blanks after it, so "- item" below
      // a line does not make that line a heading.
      const size_t rest = under.find_first_not_of(under[u], u);
      if (rest == std::string_view::npos ||
          under.find_first_not_of(' ', rest) == std::string_view::npos)
        return under[u] == '=' ? 1 : 2;
    }
  }
  return 0;
}

// Source lines inside a fenced or indented code block, where no part begins.
std::vector<bool> CodeLines(const std::vector<std::string_view>& lines) {
  std::vector<bool> code(lines.size(), false);
  std::string_view fence;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const size_t lead = line.find_first_not_of(' ');
    const std::string_view rest = lead == std::string_view::npos ? "" : line.substr(lead);
    // Inside a fence every line is code, the closing one included. Only a line beginning with the
    // same three characters closes it, so "~~~" within a "```" block stays code.
    if (!fence.empty()) {
      code[i] = true;
      if (rest.substr(0, fence.size()) == fence) fence = {};
    } else if (lead < 4 && (rest.substr(0, 3) == "```" || rest.substr(0, 3) == "~~~")) {
      fence = rest.substr(0, 3);
      code[i] = true;
    } else if (lead != std::string_view::npos && (lead >= 4 || line[0] == '\t')) {
      code[i] = true;
    }
  }
  return code;
}

// Serves a single Run, which moves book_ out at the end. It keeps references to the document and
// the messages and a view of the source, so all three must outlive it.
class Cutter {
 public:
  Cutter(const CompiledDocument& doc, std::string_view source, SourceKind kind,
         Diagnostics& messages)
      : doc_(doc), bytes_(doc.Text.Bytes), source_(source), kind_(kind), messages_(messages) {}

  Book Run() {
    SplitLines();
    RankLines();
    int reserve = 0;
    // The book's contents grow with the parts they name; a few rounds settle.
    for (int round = 0; round < 8; ++round) {
      // The contents stand in the first part, so their size changes the cut that decides their
      // size. Round one reserves nothing; later rounds reserve what the former cut needed. The
      // loop ends once the contents of the newest cut fit its reserve, which for a single part is
      // at once, as it needs 0.
      starts_ = Cut(reserve);
      const int needed = BookContentsBytes(starts_.size());
      if (needed <= reserve) break;
      reserve = needed;
    }
    if (starts_.empty()) return {};
    if (starts_.size() > MaxBookParts) {
      messages_.push_back({doc_.Text.Origins.empty() ? SourcePos{1, 1} : doc_.Text.Origins.back(),
                           Severity::Error,
                           "the text makes a book of " + std::to_string(starts_.size()) +
                               " parts; a book holds at most " + std::to_string(MaxBookParts) +
                               " (about 1.3 MB of text)"});
      return {};
    }
    return Assemble();
  }

 private:
  void SplitLines() {
    size_t i = 0;
    if (!bytes_.empty() && IsHeaderFlag(bytes_[0])) {
      while (i < bytes_.size() && bytes_[i] != CR) ++i;
      if (i < bytes_.size()) ++i;
      book_.TitleLine.assign(bytes_.begin(), bytes_.begin() + static_cast<long>(i));
    }
    lines_.emplace_back();  // body lines count from 1
    while (i < bytes_.size()) {
      WholeLine line;
      line.Start = i;
      while (i < bytes_.size() && bytes_[i] != CR) {
        const uint8_t b = bytes_[i];
        if (b == LinkMarker) {
          size_t end = i + 1;
          int target = 0;
          // Up to six digits are read so that a sixth can be noticed and refuse the link. A marker
          // before 12345 makes a link; before 123456 or 012 it stays an ordinary byte, and so do
          // the digits.
          while (end < bytes_.size() && IsTargetDigit(bytes_[end]) && end - i <= 6)
            target = target * 10 + (bytes_[end++] - '0');
          if (end > i + 1 && end - i <= 6 && bytes_[i + 1] != '0') {
            // The marker and its digits leave Blank as it is; only a visible character outside
            // them clears it.
            line.Links.push_back({i, end, target});
            i = end;
            continue;
          }
        }
        if (b != ' ' && b != TAB && !IsStyleCode(b)) line.Blank = false;
        ++i;
      }
      line.End = i;
      line.Cost = static_cast<int>(line.End - line.Start) + 1;
      // A line of 20 bytes with one two-digit link costs 20 + 1 + 3 = 24, as the new number may
      // need five digits.
      for (const LinkAt& link : line.Links)
        line.Cost += DigitsBudget - static_cast<int>(link.End - link.Marker - 1);
      lines_.push_back(std::move(line));
      if (i < bytes_.size()) ++i;
    }
    // This waits until all lines are known, because links may point forward. Targets outside the
    // text mark nothing.
    isTarget_.assign(lines_.size(), false);
    for (const WholeLine& line : lines_)
      for (const LinkAt& link : line.Links)
        if (link.Target >= 1 && link.Target < static_cast<int>(lines_.size()))
          isTarget_[static_cast<size_t>(link.Target)] = true;
  }

  // An empty line starts at its own CR, so the origin of that CR gives its source line.
  int SourceLineOf(size_t line) const {
    const WholeLine& l = lines_[line];
    const size_t at = l.Start < l.End ? l.Start : std::min(l.Start, bytes_.size() - 1);
    return doc_.Text.Origins[at].Line;
  }

  void RankLines() {
    const std::vector<std::string_view> source = SourceLines(source_);
    const std::vector<bool> code =
        kind_ == SourceKind::Markdown ? CodeLines(source) : std::vector<bool>();
    for (size_t n = 2; n < lines_.size(); ++n) {
      WholeLine& line = lines_[n];
      line.Rank = AnyCut;
      if (lines_[n - 1].Blank && !line.Blank) line.Rank = BlankCut;
      // A blank line's origin says nothing of where it stands.
      if (line.Blank) continue;
      const int at = SourceLineOf(n);
      // One source line may have become several body lines. Only the first of them may rank as a
      // heading or page break, or a part could begin in the middle of one.
      const bool firstOfSource = lines_[n - 1].Blank || at != SourceLineOf(n - 1);
      // Source lines count from 1 and the vector from 0. A line number below 1 is turned into
      // source.size(), which the tests below take as no line.
      const size_t s = at >= 1 ? static_cast<size_t>(at - 1) : source.size();
      if (kind_ == SourceKind::Markdown && s < source.size()) {
        // A blank line within a code block would otherwise make the code after it look like a good
        // place to cut.
        if (code[s] && line.Rank == BlankCut) line.Rank = AnyCut;
        // Levels 1 to 6 lie between ForcedCut and BlankCut: a higher heading beats a lower one,
        // and any heading beats a mere blank line.
        if (const int level = firstOfSource && !code[s] ? HeadingLevel(source, s) : 0)
          line.Rank = level;
      }
      if (kind_ == SourceKind::Plain && firstOfSource && s < source.size() && !source[s].empty() &&
          source[s][0] == '\f')
        line.Rank = ForcedCut;
    }
    // The marks are body line numbers and come last, so they override whatever rank a line got
    // above.
    for (const int mark : doc_.PartMarks)
      if (mark >= 2 && mark < static_cast<int>(lines_.size()))
        lines_[static_cast<size_t>(mark)].Rank = ForcedCut;
  }

  int BookContentsBytes(size_t parts) const {
    return parts <= 1 ? 0 : 2 * ContentsLineBytes + 1 + static_cast<int>(parts) * ContentsLineBytes;
  }

  // The first body line of every part.
  std::vector<size_t> Cut(int reserve) {
    std::vector<size_t> starts;
    const size_t last = lines_.size() - 1;
    size_t s = 1;
    while (s <= last) {
      starts.push_back(s);
      const int fixedBytes = FixedBytes + (starts.size() == 1 ? reserve : 0);
      // The reserve for ten parts is twelve contents lines and one byte. The division gives 12,
      // and the first part's line budget rises by 14.
      const int fixedLines =
          FixedLines + (starts.size() == 1 && reserve > 0 ? reserve / ContentsLineBytes + 2 : 0);
      int bytes = fixedBytes, count = fixedLines;
      size_t e = s;
      // e: one past the last line that fits
      while (e <= last) {
        // A target line is also listed in its part's own contents, so it counts with the bytes of
        // a contents line and one more line. The first part has no such list but is counted the
        // same way.
        const int more = lines_[e].Cost + (isTarget_[e] ? ContentsLineBytes : 0);
        if (bytes + more > TextCapacity || count + 1 + (isTarget_[e] ? 1 : 0) > MaxBodyLineEnds)
          break;
        // The first line of a part may itself carry a forced cut; without e > s the part would end
        // before it began.
        if (e > s && lines_[e].Rank == ForcedCut) break;
        bytes += more;
        count += 1 + (isTarget_[e] ? 1 : 0);
        ++e;
      }
      // Not even one line fitted, so s could never move on. The empty result makes Run return an
      // empty book.
      if (e == s) {
        messages_.push_back({doc_.Text.Origins[lines_[s].Start], Severity::Error,
                             "this line alone is longer than a part of a book may be (" +
                                 std::to_string(TextCapacity) + " bytes)"});
        return {};
      }
      // Either the rest of the text fits, or the next part has to begin at e; there is nothing to
      // choose.
      if (e > last || lines_[e].Rank == ForcedCut) {
        s = e;
        continue;
      }
      // Best rank; among equals the latest, and a part at least half full
      // before one that is not.
      size_t best = e;
      int bestScore = lines_[e].Rank;
      int filled = fixedBytes;
      // Half of the room left to the author's lines, on top of the fixed bytes.
      const int half = (TextCapacity - fixedBytes) / 2 + fixedBytes;
      for (size_t n = s + 1; n <= e; ++n) {
        // Now holds the size the part would have if the next one began at line n.
        filled += lines_[n - 1].Cost + (isTarget_[n - 1] ? ContentsLineBytes : 0);
        // The extra 10 puts every cut in the first half behind any in the second: a level 2
        // heading there scores 12 and loses to an ordinary line with 9. As n begins at s + 1, the
        // next part always starts further on.
        const int score = lines_[n].Rank + (filled < half ? NoCut : 0);
        if (score <= bestScore) {
          bestScore = score;
          best = n;
        }
      }
      s = best;
    }
    return starts;
  }

  static void Append(DocumentText& text, std::string_view chars, SourcePos pos) {
    for (const char c : chars) text.Add(static_cast<uint8_t>(c), pos);
  }

  // The visible words of a line: no style codes, no link targets.
  std::string Words(size_t line) const {
    std::string words;
    const WholeLine& l = lines_[line];
    size_t link = 0;
    for (size_t i = l.Start; i < l.End; ++i) {
      if (link < l.Links.size() && i == l.Links[link].Marker) {
        // The loop's own step then lands just past the link's digits.
        i = l.Links[link++].End - 1;
        continue;
      }
      const uint8_t b = bytes_[i];
      if (IsStyleCode(b)) continue;
      const char c = b == TAB ? ' ' : static_cast<char>(b);
      // Leading blanks are dropped and runs of blanks and tabs become a single blank.
      if (c == ' ' && (words.empty() || words.back() == ' ')) continue;
      words += c;
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
  }

  static std::string Clip(std::string text, size_t columns) {
    if (text.size() > columns) text.resize(columns);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  int PartOf(int wholeLine) const {
    const auto after =
        std::upper_bound(starts_.begin(), starts_.end(), static_cast<size_t>(wholeLine));
    return static_cast<int>(after - starts_.begin());
  }

  int LocalLine(int part, int wholeLine) const {
    const BookPart& p = book_.Parts[static_cast<size_t>(part - 1)];
    return p.LeadLines + (wholeLine - p.FirstLine) + 1;
  }

  // A link within the part uses the local line number itself. One to another part gets an entry in
  // Targets when its pair of part and line is first asked for; later links to the same place share
  // that number.
  std::string TargetText(int fromPart, int part, int line) {
    if (part == fromPart) return std::to_string(line);
    const auto [at, fresh] = targetIndex_.try_emplace({part, line}, book_.Targets.size());
    if (fresh) book_.Targets.push_back({part, line});
    return std::to_string(FirstBookTarget + at->second);
  }

  std::string Numbered(int part) const {
    return " (" + std::to_string(part) + "/" + std::to_string(book_.Parts.size()) + ")";
  }

  // TargetText may add to the book's targets here, so writing a line also changes the table.
  void LinkLine(DocumentText& text, int fromPart, char label, int part, int line,
                const std::string& words, SourcePos pos) {
    Append(text, std::string("  ") + label, pos);
    text.Add(LinkMarker, pos);
    Append(text, TargetText(fromPart, part, line) + " " + words, pos);
    text.Add(CR, pos);
  }

  Book Assemble() {
    const size_t count = starts_.size();
    // The vector gets its full size first, because Numbered prints that size as the total.
    book_.Parts.resize(count);
    for (size_t k = 0; k < count; ++k) {
      BookPart& part = book_.Parts[k];
      part.FirstLine = static_cast<int>(starts_[k]);
      const size_t end = k + 1 < count ? starts_[k + 1] : lines_.size();
      part.AuthorLines = static_cast<int>(end - starts_[k]);
      // Named for its first heading, where headings are what links lead to.
      for (size_t n = starts_[k]; n < end && part.Section.empty(); ++n)
        if (isTarget_[n]) {
          part.Section = Words(n);
          part.SectionLine = static_cast<int>(n);
        }
      // Else for its first words, passing over rules such as a page break's.
      for (size_t n = starts_[k]; n < end && part.Section.empty(); ++n) {
        const std::string words = Words(n);
        if (std::none_of(words.begin(), words.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
          continue;
        part.Section = words;
        part.SectionLine = static_cast<int>(n);
      }
      part.Section = Clip(part.Section, SectionColumns);
      // A blank line may name any place; the text's own lines do not.
      for (size_t n = starts_[k]; n < end && part.From.Line == 0; ++n)
        if (!lines_[n].Blank) part.From = doc_.Text.Origins[lines_[n].Start];
      if (k == 0) {
        part.LeadLines = static_cast<int>(count) + 2;
      } else {
        part.LeadLines = 3;
        for (size_t n = starts_[k]; n < end; ++n) part.LeadLines += isTarget_[n] ? 1 : 0;
      }
    }
    // A part reaches to where the next begins: notes gathered at a
    // section's end come from further down the source.
    for (size_t k = 0; k < count; ++k) {
      BookPart& part = book_.Parts[k];
      part.To =
          k + 1 < count ? SourcePos{book_.Parts[k + 1].From.Line - 1, 1} : doc_.Text.Origins.back();
      // If the next part begins in the same source line, the line before it lies ahead of From;
      // the range then shrinks to From.
      if (part.To.Line < part.From.Line) part.To = part.From;
    }
    for (size_t k = 0; k < count; ++k) WritePart(static_cast<int>(k + 1));
    return std::move(book_);
  }

  void WritePart(int number) {
    BookPart& part = book_.Parts[static_cast<size_t>(number - 1)];
    const size_t first = starts_[static_cast<size_t>(number - 1)];
    // Lines the builder adds have no source of their own and take the position of the part's first
    // line.
    const SourcePos pos =
        doc_.Text
            .Origins[lines_[first].Start < bytes_.size() ? lines_[first].Start : bytes_.size() - 1];
    DocumentText& text = part.Text;
    // The title row: "Title - Section (3/5)", within the row.
    const std::string numbered = Numbered(number);
    std::string base;
    if (!book_.TitleLine.empty())
      base.assign(book_.TitleLine.begin() + 1, book_.TitleLine.end() - 1);
    // Room for the part number is set aside first, so clipping the title cannot remove it.
    const size_t room = ScreenColumns - 1 - numbered.size();
    std::string title;
    if (base.empty() || part.Section.empty()) {
      title = Clip(base.empty() ? part.Section : base, room);
    } else {
      const std::string section = " - " + part.Section;
      // The text's title gives way before the section: it gets what the section leaves, which may
      // be nothing.
      title = Clip(Clip(base, room > section.size() ? room - section.size() : 0) + section, room);
    }
    text.Add(book_.TitleLine.empty() ? NoPrintFlag : book_.TitleLine[0], pos);
    Append(text, title + numbered, pos);
    text.Add(CR, pos);

    const int parts = static_cast<int>(book_.Parts.size());
    if (number == 1) {
      Append(text, "Contents of the book; Alt-PgDn shows the next part, Alt-PgUp the previous",
             pos);
      text.Add(CR, pos);
      for (int k = 1; k <= parts; ++k) {
        const BookPart& p = book_.Parts[static_cast<size_t>(k - 1)];
        // Labels run from 1 to 9 and start again, so part 10 has label 1. The link goes to the
        // line the part is named for, which need not be its first.
        LinkLine(text, number, static_cast<char>('1' + (k - 1) % 9), k,
                 p.LeadLines + 1 + p.SectionLine - p.FirstLine, p.Section + Numbered(k), pos);
      }
    } else {
      Append(text, "Part " + std::to_string(number) + " of " + std::to_string(parts), pos);
      text.Add(CR, pos);
      LinkLine(text, number, '1', 1, 1, "Contents of the book", pos);
      // Label 1 already belongs to the link to the book's contents.
      char label = '2';
      for (int n = part.FirstLine; n < part.FirstLine + part.AuthorLines; ++n) {
        if (!isTarget_[static_cast<size_t>(n)]) continue;
        LinkLine(text, number, label, number, LocalLine(number, n),
                 Clip(Words(static_cast<size_t>(n)), SectionColumns), pos);
        label = label == '9' ? '1' : static_cast<char>(label + 1);
      }
    }
    text.Add(CR, pos);

    for (int n = part.FirstLine; n < part.FirstLine + part.AuthorLines; ++n) {
      const WholeLine& line = lines_[static_cast<size_t>(n)];
      size_t link = 0;
      for (size_t i = line.Start; i < line.End; ++i) {
        if (link < line.Links.size() && i == line.Links[link].Marker) {
          const LinkAt& at = line.Links[link++];
          text.Add(LinkMarker, doc_.Text.Origins[i]);
          const int target = at.Target;
          // Targets within the text are renumbered for this part or for the book's table; a number
          // outside the text is kept as it was.
          const std::string digits =
              target >= 1 && target < static_cast<int>(lines_.size())
                  ? TargetText(number, PartOf(target), LocalLine(PartOf(target), target))
                  : std::to_string(target);
          // The new number may have more or fewer digits than the old, so all of them take the
          // position of the old first digit.
          for (const char d : digits) text.Add(static_cast<uint8_t>(d), doc_.Text.Origins[i + 1]);
          i = at.End - 1;
          continue;
        }
        text.Add(bytes_[i], doc_.Text.Origins[i]);
      }
      // A last line without a CR gets one here, with the position of the text's last byte.
      const size_t cr = line.End < bytes_.size() ? line.End : bytes_.size() - 1;
      text.Add(CR, doc_.Text.Origins[cr]);
    }

    const SourcePos end = text.Origins.back();
    text.Add(CR, end);
    if (number > 1) {
      // Part numbers count from 1 and the vector from 0, so number - 2 is the previous part and,
      // further down, number is the next.
      const BookPart& p = book_.Parts[static_cast<size_t>(number - 2)];
      LinkLine(text, number, '7', number - 1, p.LeadLines + 1,
               "Previous part: " + p.Section + Numbered(number - 1), end);
    }
    if (number < parts) {
      const BookPart& p = book_.Parts[static_cast<size_t>(number)];
      LinkLine(text, number, '8', number + 1, p.LeadLines + 1,
               "Next part: " + p.Section + Numbered(number + 1), end);
    }
    LinkLine(text, number, '9', 1, 1, "Contents of the book", end);
  }

  const CompiledDocument& doc_;
  const std::vector<uint8_t>& bytes_;
  std::string_view source_;
  SourceKind kind_;
  Diagnostics& messages_;
  std::vector<WholeLine> lines_;
  std::vector<bool> isTarget_;
  std::vector<size_t> starts_;
  std::map<std::pair<int, int>, size_t> targetIndex_;
  Book book_;
};

}  // namespace

bool NeedsBook(const CompiledDocument& doc) {
  if (!doc.PartMarks.empty()) return true;
  for (const Diagnostic& d : doc.Messages)
    if (d.OverBlock) return true;
  return false;
}

Book CutBook(const CompiledDocument& doc, std::string_view source, SourceKind kind,
             Diagnostics& messages) {
  // Cutter uses bytes_.size() - 1 and the last origin, which need at least one byte.
  if (doc.Text.Bytes.empty()) return {};
  return Cutter(doc, source, kind, messages).Run();
}
