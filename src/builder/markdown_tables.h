// Markdown's tables: the cells as read, their columns fitted to the room,
// drawn with the code page's box characters.
#pragma once

#include <vector>

#include "builder/markdown_layout.h"

// Column widths that fit `room` columns: the widest columns are narrowed
// first, none below its `least` (its longest word, so that no word is
// split). Where even those do not fit, the columns keep them, wider than
// the room.
std::vector<int> FitColumns(const std::vector<int>& natural, const std::vector<int>& least,
                            int room);

enum class CellAlign : uint8_t { Left, Centre, Right };

struct Table {
  std::vector<std::vector<Run>> Rows;  // the first HeadRows are the header
  int HeadRows = 1;
  std::vector<CellAlign> Aligns;
};

// The table drawn with box characters in at most `width` columns, or wider
// where its words need it.
std::vector<Line> DrawTable(const Table& table, int width, SourcePos pos);
