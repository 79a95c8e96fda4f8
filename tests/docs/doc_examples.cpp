/*
 * Turns the text of a Markdown document or a manual page into a list of examples, in the order
 * they stand. Both readers split the text into lines, find where an example begins and give the
 * words that mark it to one shared function, which sets the kind and leaves it at Run when it
 * finds no mark. Markdown carries the marks on the opening fence itself; a manual page has them on
 * an earlier comment line, so they are held until the next command takes them. Nothing is kept
 * between calls.
 */
#include "docs/doc_examples.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// A last line without a line feed still counts, and a final line feed adds no empty line after it.
// Blank lines in between are kept, so an index plus one is the line's number in the text.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool StartsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

// The words after "sh" or "text": terminal, skip=REASON (to the end), file=NAME.
void ReadInfo(const std::string& info, DocExample& example) {
  // The skip mark is tried first because its reason is free text: "skip=needs a terminal" must not
  // be taken for a terminal example.
  const size_t skip = info.find("skip=");
  const size_t file = info.find("file=");
  if (skip != std::string::npos) {
    example.Is = DocExample::Kind::Skip;
    example.Reason = info.substr(skip + 5);
  } else if (file != std::string::npos) {
    example.Is = DocExample::Kind::File;
    // The name ends at the next space or, with none, at the end: find then gives npos, the count
    // stays huge and substr cuts it to what is left.
    example.Name = info.substr(file + 5, info.find(' ', file) - file - 5);
  } else if (info.find("terminal") != std::string::npos) {
    example.Is = DocExample::Kind::Terminal;
  }
}

// The roff escapes the manual pages write in their commands.
std::string Unescaped(const std::string& roff) {
  static const struct {
    const char* Escape;
    const char* Text;
  } escapes[] = {{"\\-", "-"}, {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\e", "\\"}, {"\\&", ""}};
  std::string text;
  // One pass from left to right that never rereads its own output, so the roff \e(aq gives \(aq
  // and not a quote. A backslash that starts none of the listed escapes is copied as it is.
  for (size_t i = 0; i < roff.size();) {
    bool replaced = false;
    for (const auto& e : escapes)
      if (roff.compare(i, std::string(e.Escape).size(), e.Escape) == 0) {
        text += e.Text;
        i += std::string(e.Escape).size();
        replaced = true;
        break;
      }
    if (!replaced) text += roff[i++];
  }
  return text;
}

}  // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<DocExample> MarkdownExamples(const std::string& markdown) {
  std::vector<DocExample> examples;
  const std::vector<std::string> lines = LinesOf(markdown);
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t indent = lines[i].find_first_not_of(' ');
    if (indent == std::string::npos || lines[i].compare(indent, 3, "```") != 0) continue;
    const std::string info = lines[i].substr(indent + 3);
    size_t end = i + 1;
    std::string body;
    // The body runs to the next line with a fence anywhere in it, or to the end of the text. Each
    // line loses as many characters as the opening fence was indented, which makes a block inside
    // a list item read as if it stood at the margin.
    for (; end < lines.size() && lines[end].find("```") == std::string::npos; ++end)
      body += (lines[end].size() > indent ? lines[end].substr(indent) : "") + "\n";
    const bool shell = StartsWith(info, "sh");
    if (shell || StartsWith(info, "text file=")) {
      DocExample example;
      example.Line = static_cast<int>(i) + 1;
      example.Text = body;
      ReadInfo(info, example);
      examples.push_back(example);
    }
    // Moves to the closing fence, and the loop's own step goes past it; otherwise that fence would
    // be read as opening a block. Blocks that are no examples are passed over the same way.
    i = end;
  }
  return examples;
}

std::vector<DocExample> ManualExamples(const std::string& roff) {
  std::vector<DocExample> examples;
  const std::vector<std::string> lines = LinesOf(roff);
  bool inExamples = false;
  std::string marks;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Every .SH line decides anew, so the section after EXAMPLES ends the reading.
    if (StartsWith(line, ".SH")) inExamples = line == ".SH EXAMPLES";
    if (!inExamples) continue;
    if (StartsWith(line, ".\\\" sh")) marks = line.substr(6);
    if (!StartsWith(line, ".B \"")) continue;
    DocExample example;
    example.Line = static_cast<int>(i) + 1;
    // The command lies between the opening quote, the fourth character, and the last quote on the
    // line: in .B "ls" that quote is at 6, so 6 - 4 = 2 characters are taken.
    example.Text = Unescaped(line.substr(4, line.rfind('"') - 4)) + "\n";
    ReadInfo(marks, example);
    // A mark holds for one command only; the next one is Run again unless it has its own.
    marks.clear();
    examples.push_back(example);
  }
  return examples;
}
