#include "builder/diagnostic.h"

#include <algorithm>
#include <ostream>

bool HasErrors(const Diagnostics& list) {
  for (const Diagnostic& d : list)
    if (d.Kind == Severity::Error) return true;
  return false;
}

void PrintDiagnostics(std::ostream& out, const std::string& file, const Diagnostics& list) {
  // In the order of the file, as an editor walks them; the checks that find
  // them run in passes of their own.
  Diagnostics sorted = list;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
    return a.Pos.Line != b.Pos.Line ? a.Pos.Line < b.Pos.Line : a.Pos.Column < b.Pos.Column;
  });
  for (const Diagnostic& d : sorted) {
    out << file << ':';
    if (d.Pos.Line > 0) out << d.Pos.Line << ':' << d.Pos.Column << ':';
    out << (d.Kind == Severity::Error ? " error: " : " warning: ") << d.Message << '\n';
  }
}
