/*
 * Stores a book behind a program, reads it back and rebuilds the whole text from its parts.
 * AppendBook writes the part texts, then the head, the part entries, the targets, the title line
 * and last the trailer. ReadBook goes the other way, from the trailer to the table and from there
 * to the texts, checking each range before using it. WholeTextOf drops the builder's lines and
 * turns links back into whole-text line numbers; the part starts it collects tell WithPartMarks
 * where to put marks into the written source.
 */
#include "builder/book_file.h"

#include <algorithm>
#include <cstring>

#include "document/book_format.h"

namespace {

// Copies the record as it lies in memory, so its numbers must have gone through WriteLe16 or
// WriteLe32 before.
template <typename T>
void Put(std::vector<uint8_t>& out, const T& record) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  out.insert(out.end(), bytes, bytes + sizeof record);
}

template <typename T>
bool Take(const std::vector<uint8_t>& file, size_t& at, size_t end, T& record) {
  // Comparing at with end first keeps the unsigned subtraction from wrapping. On failure neither
  // at nor the record changes.
  if (at > end || end - at < sizeof record) return false;
  std::memcpy(&record, file.data() + at, sizeof record);
  at += sizeof record;
  return true;
}

}  // namespace

// Offsets count from the start of the program, so nothing may be inserted before the book later,
// and nothing added after it, as the trailer is looked for at the very end.
void AppendBook(std::vector<uint8_t>& program, const Book& book) {
  std::vector<uint32_t> offsets;
  for (const BookPart& part : book.Parts) {
    offsets.push_back(static_cast<uint32_t>(program.size()));
    program.insert(program.end(), part.Text.Bytes.begin(), part.Text.Bytes.end());
  }
  const uint32_t table = static_cast<uint32_t>(program.size());
  BookHead head{};
  WriteLe16(head.PartCount, static_cast<uint16_t>(book.Parts.size()));
  WriteLe16(head.TargetCount, static_cast<uint16_t>(book.Targets.size()));
  WriteLe16(head.TitleLength, static_cast<uint16_t>(book.TitleLine.size()));
  Put(program, head);
  for (size_t k = 0; k < book.Parts.size(); ++k) {
    const BookPart& part = book.Parts[k];
    BookPartEntry entry{};
    WriteLe32(entry.Offset, offsets[k]);
    WriteLe16(entry.Length, static_cast<uint16_t>(part.Text.Bytes.size()));
    WriteLe16(entry.LeadLines, static_cast<uint16_t>(part.LeadLines));
    WriteLe16(entry.AuthorLines, static_cast<uint16_t>(part.AuthorLines));
    WriteLe32(entry.FirstLine, static_cast<uint32_t>(part.FirstLine));
    Put(program, entry);
  }
  for (const BookTargetLine& target : book.Targets) {
    BookTarget entry{};
    WriteLe16(entry.Part, static_cast<uint16_t>(target.Part));
    WriteLe16(entry.Line, static_cast<uint16_t>(target.Line));
    Put(program, entry);
  }
  program.insert(program.end(), book.TitleLine.begin(), book.TitleLine.end());
  BookTrailer trailer{};
  std::copy(std::begin(BookMagic), std::end(BookMagic), trailer.Magic);
  WriteLe32(trailer.TableOffset, table);
  Put(program, trailer);
}

// None means that no trailer was recognised, and problem is then left alone. Damaged means that
// the magic fitted but a later check failed; book may then be partly filled.
BookRead ReadBook(const std::vector<uint8_t>& file, StoredBook& book, std::string& problem) {
  BookTrailer trailer{};
  if (file.size() < sizeof trailer) return BookRead::None;
  size_t at = file.size() - sizeof trailer;
  // Records and texts must end where the trailer starts. Only the trailer itself is read up to the
  // file's size.
  const size_t end = at;
  Take(file, at, file.size(), trailer);
  if (!std::equal(std::begin(BookMagic), std::end(BookMagic), trailer.Magic)) return BookRead::None;
  problem = "holds a damaged book";
  at = ReadLe32(trailer.TableOffset);
  BookHead head{};
  if (!Take(file, at, end, head)) return BookRead::Damaged;
  const uint16_t parts = ReadLe16(head.PartCount);
  if (parts == 0) return BookRead::Damaged;
  book = {};
  // Starts at the file's size and sinks to the lowest part offset: texts at 5000 and 9000 give
  // 5000, where the program stops.
  book.ProgramEnd = file.size();
  for (uint16_t k = 0; k < parts; ++k) {
    BookPartEntry entry{};
    if (!Take(file, at, end, entry)) return BookRead::Damaged;
    const size_t offset = ReadLe32(entry.Offset), length = ReadLe16(entry.Length);
    // The offset is tested before it is subtracted, so a wild value from the file cannot wrap the
    // difference and pass.
    if (offset > end || end - offset < length || length > TextCapacity) return BookRead::Damaged;
    StoredPart part;
    part.Text.assign(file.begin() + static_cast<long>(offset),
                     file.begin() + static_cast<long>(offset + length));
    part.LeadLines = ReadLe16(entry.LeadLines);
    part.AuthorLines = ReadLe16(entry.AuthorLines);
    part.FirstLine = static_cast<int>(ReadLe32(entry.FirstLine));
    book.ProgramEnd = std::min(book.ProgramEnd, offset);
    book.Parts.push_back(std::move(part));
  }
  for (uint16_t k = 0; k < ReadLe16(head.TargetCount); ++k) {
    BookTarget entry{};
    if (!Take(file, at, end, entry)) return BookRead::Damaged;
    book.Targets.push_back({ReadLe16(entry.Part), ReadLe16(entry.Line)});
  }
  const size_t titleLength = ReadLe16(head.TitleLength);
  if (at > end || end - at < titleLength) return BookRead::Damaged;
  book.TitleLine.assign(file.begin() + static_cast<long>(at),
                        file.begin() + static_cast<long>(at + titleLength));
  problem.clear();
  return BookRead::Found;
}

namespace {

// Positions of the body lines of a part's text: [start, CR) each.
std::vector<std::pair<size_t, size_t>> BodyLines(const std::vector<uint8_t>& text) {
  // The placeholder at index 0 lets body lines be looked up by their numbers, which count from 1.
  std::vector<std::pair<size_t, size_t>> lines{{0, 0}};
  size_t i = 0;
  if (!text.empty() && IsHeaderFlag(text[0])) {
    while (i < text.size() && text[i] != CR) ++i;
    ++i;
  }
  while (i < text.size()) {
    const size_t start = i;
    while (i < text.size() && text[i] != CR) ++i;
    lines.emplace_back(start, i);
    ++i;
  }
  return lines;
}

}  // namespace

std::vector<uint8_t> WholeTextOf(const StoredBook& book, std::vector<int>& partStarts) {
  std::vector<uint8_t> whole = book.TitleLine;
  const auto wholeLine = [&book](size_t part, uint32_t line) -> long {
    if (part < 1 || part > book.Parts.size()) return -1;
    const StoredPart& p = book.Parts[part - 1];
    if (line <= static_cast<uint32_t>(p.LeadLines) ||
        line > static_cast<uint32_t>(p.LeadLines + p.AuthorLines))
      return -1;
    return p.FirstLine + static_cast<long>(line) - p.LeadLines - 1;
  };
  partStarts.clear();
  for (size_t k = 0; k < book.Parts.size(); ++k) {
    const StoredPart& part = book.Parts[k];
    // The first part begins with the text itself and needs no mark.
    if (k > 0) partStarts.push_back(part.FirstLine);
    const auto lines = BodyLines(part.Text);
    for (int n = part.LeadLines + 1;
         n <= part.LeadLines + part.AuthorLines && n < static_cast<int>(lines.size()); ++n) {
      const auto [start, stop] = lines[static_cast<size_t>(n)];
      for (size_t i = start; i < stop; ++i) {
        whole.push_back(part.Text[i]);
        if (part.Text[i] != LinkMarker) continue;
        size_t end = i + 1;
        uint32_t target = 0;
        while (end < stop && IsTargetDigit(part.Text[end]) && end - i <= 6)
          target = target * 10 + (part.Text[end++] - '0');
        // The same rule as when cutting: one to five digits make a link. Otherwise the marker is
        // already copied and the next turns of the loop copy the digits unchanged.
        if (end == i + 1 || end - i > 6) continue;
        long line = -1;
        // Numbers from FirstBookTarget on go through the table; other numbers are taken as lines
        // of this very part.
        if (target >= FirstBookTarget && target - FirstBookTarget < book.Targets.size()) {
          const BookTargetLine& t = book.Targets[target - FirstBookTarget];
          line = wholeLine(static_cast<size_t>(t.Part), static_cast<uint32_t>(t.Line));
        } else {
          line = wholeLine(k + 1, target);
        }
        // Without a line in the whole text the stored digits stay, because i has not moved past
        // them.
        if (line < 0) continue;
        for (const char d : std::to_string(line)) whole.push_back(static_cast<uint8_t>(d));
        i = end - 1;
      }
      whole.push_back(CR);
    }
  }
  return whole;
}

std::string WithPartMarks(const std::string& source, const std::vector<uint8_t>& wholeText,
                          const std::vector<int>& partStarts) {
  // Each body line is one line of the written source, after the settings
  // and the title.
  size_t bodyEnds = 0, sourceEnds = 0;
  const size_t bodyFrom =
      !wholeText.empty() && IsHeaderFlag(wholeText[0])
          ? static_cast<size_t>(std::find(wholeText.begin(), wholeText.end(), CR) -
                                wholeText.begin()) +
                1
          : 0;
  for (size_t i = bodyFrom; i < wholeText.size(); ++i) bodyEnds += wholeText[i] == CR;
  for (const char c : source) sourceEnds += c == '\n';
  const size_t before = sourceEnds - bodyEnds;
  std::string out;
  size_t line = 1, mark = 0;
  size_t from = 0;
  while (from < source.size()) {
    const size_t end = source.find('\n', from);
    const size_t stop = end == std::string::npos ? source.size() : end + 1;
    // The test against before comes ahead of the subtraction, which would wrap on the lines above
    // the body. As mark only moves forward, partStarts must be in ascending order; equal starts
    // each get their own mark.
    while (mark < partStarts.size() && line > before &&
           static_cast<size_t>(partStarts[mark]) == line - before) {
      out += "{part}\n";
      ++mark;
    }
    out.append(source, from, stop - from);
    from = stop;
    ++line;
  }
  return out;
}
