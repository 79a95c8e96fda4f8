// Documents of numbered lines with a few lines written out, and reading back
// which line a text row shows.
#pragma once

#include <map>
#include <string>

#include "support/viewer_run.h"

// Count lines: line n is "L<n>" unless Special gives its text (without the
// line end).
inline std::string PageLines(int count, const std::map<int, std::string>& special = {}) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    auto it = special.find(n);
    text += (it != special.end() ? it->second : "L" + std::to_string(n)) + "\r";
  }
  return text;
}

// The number after the leading L of a row, 0 for a row that shows no line.
inline int ShownLine(const ViewerRun& run, int row) {
  const std::string text = run.RowTrimmed(row);
  if (text.size() < 2 || text[0] != 'L') return 0;
  return std::stoi(text.substr(1));
}
