/*
 * Carries the line and level of each heading into a packed page as JSON. HeadingsOfParts turns
 * document lines into part lines, HeadingRecordText writes them out, and PutHeadingRecord swaps
 * the result into the program, working on a string copy that is written back only at the end.
 */
#include "builder/heading_record.h"

#include <algorithm>

#include "builder/web_page.h"

PartHeadings HeadingsOfParts(const CompiledDocument& doc, const Book& book) {
  if (book.Parts.empty()) return {doc.Headings};
  PartHeadings parts;
  for (const BookPart& part : book.Parts) {
    std::vector<HeadingLine>& own = parts.emplace_back();
    for (const HeadingLine& h : doc.Headings)
      if (h.Line >= part.FirstLine && h.Line < part.FirstLine + part.AuthorLines)
        own.push_back({part.LeadLines + h.Line - part.FirstLine + 1, h.Level});
  }
  return parts;
}

std::string HeadingRecordText(const PartHeadings& parts) {
  std::string text = "[";
  // A part without headings still writes an empty list, so that list positions match the parts.
  for (size_t k = 0; k < parts.size(); ++k) {
    text += k > 0 ? ",[" : "[";
    for (size_t i = 0; i < parts[k].size(); ++i)
      text += (i > 0 ? ",[" : "[") + std::to_string(parts[k][i].Line) + "," +
              std::to_string(parts[k][i].Level) + "]";
    text += "]";
  }
  return text + "]";
}

void PutHeadingRecord(std::vector<uint8_t>& program, const PartHeadings& parts) {
  std::string text(program.begin(), program.end());
  const size_t block = text.find(PageBlockOpening);
  if (block == std::string::npos) return;
  const size_t old = text.find(HeadingRecordOpening);
  if (old != std::string::npos) {
    const size_t close = text.find(PageBlockClosing, old);
    if (close == std::string::npos) return;
    // With the line end the record was put after.
    const size_t from = old > 0 && text[old - 1] == '\n' ? old - 1 : old;
    text.erase(from, close + PageBlockClosing.size() - from);
  }
  const bool any =
      std::any_of(parts.begin(), parts.end(), [](const auto& p) { return !p.empty(); });
  // Searched afresh, since taking out the old record may have moved the offsets.
  const size_t after = text.find(PageBlockClosing, text.find(PageBlockOpening));
  if (any && after != std::string::npos)
    text.insert(after + PageBlockClosing.size(), "\n" + std::string(HeadingRecordOpening) +
                                                     HeadingRecordText(parts) +
                                                     std::string(PageBlockClosing));
  program.assign(text.begin(), text.end());
}
