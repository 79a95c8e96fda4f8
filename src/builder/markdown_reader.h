// Reads a Markdown text with md4c and lays it out: its blocks become lines
// of the page, its headings and links are listed for the contents and the
// link digits that come after.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "builder/diagnostic.h"
#include "builder/markdown.h"
#include "builder/markdown_layout.h"

// Columns of a body line: the screen less the margin Markdown documents get.
constexpr int MarkdownMargin = 2;
constexpr int MarkdownWidth = 80 - MarkdownMargin;

struct MarkdownHeading {
  int Level = 1;
  std::string Slug;
  Run Text;  // its characters, unstyled, without its links
  SourcePos Pos;
  int Rows = 1;  // the body lines it wrapped to
};

// A numbered link to a heading; its digit comes once the page is laid out.
struct MarkdownLink {
  int Heading = -1;
  int Digit = 0;
};

struct MarkdownReading {
  bool HeadingTitle = true;  // the first level-1 heading is the title
  LinkAddresses Links = LinkAddresses::End;
};

struct MarkdownPage {
  std::vector<Line> Lines;
  std::vector<MarkdownHeading> Headings;
  std::vector<MarkdownLink> Links;
  int TitleHeading = -1;  // the heading that became the title, if one did
  Diagnostics Messages;
  // Footnotes' texts by label, and the labels something refers to.
  std::map<std::string, Run> Footnotes;
  std::set<std::string> Noted;
};

// Expects UTF-8.
MarkdownPage ReadMarkdown(std::string_view text, const MarkdownReading& how);
