// The page a Markdown text is laid out on before it becomes markup: lines of
// characters, each with its styles and the place in the Markdown it came
// from, and the links and anchors standing among them. Wrapping and the
// drawing of tables work on these, so that every column is counted once.
#pragma once

#include <stdint.h>

#include <vector>

#include "builder/diagnostic.h"

// Styles as a set; a character may carry several.
constexpr uint8_t Underlined = 1, Bolded = 2, Italics = 4;

enum class AtomKind : uint8_t {
  Char,    // one column; a Char blank never breaks a line
  Space,   // a blank where a line may break
  Break,   // a hard line break
  Link,    // a link's label digit, one column
  Anchor,  // names the line it stands on; no column
};

struct Atom {
  AtomKind Kind = AtomKind::Char;
  uint32_t CodePoint = ' ';
  uint8_t Styles = 0;
  SourcePos Pos;
  int Index = -1;  // Link: which link; Anchor: which heading
};

// Inline content before wrapping, and a finished line (no Space or Break).
using Run = std::vector<Atom>;
using Line = std::vector<Atom>;

// Columns on screen: one for a character or a link's digit, none else.
int WidthOf(const Atom& atom);
int WidthOf(const Line& line);

// Lines of at most `width` columns, broken at the spaces and breaks of
// `run`; runs of spaces count as one, and a word wider than a line is cut.
std::vector<Line> WrapRun(const Run& run, int width);

// A line of code wider than `width` as rows that fit, broken after a blank
// near the edge or else at it; each row that goes on opens with the
// continuation mark in the code's indent of `indent` columns.
std::vector<Line> WrapCode(const Line& line, int width, int indent);

// `text` as a line of unstyled characters from one place.
Line TextLine(const char* text, SourcePos pos);
