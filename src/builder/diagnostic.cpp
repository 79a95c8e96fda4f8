#include "builder/diagnostic.h"

#include <ostream>

bool HasErrors(const Diagnostics& list) {
  for (const Diagnostic& d : list)
    if (d.Kind == Severity::Error) return true;
  return false;
}

void PrintDiagnostics(std::ostream& out, const std::string& file, const Diagnostics& list) {
  for (const Diagnostic& d : list) {
    out << file << ':';
    if (d.Pos.Line > 0) out << d.Pos.Line << ':' << d.Pos.Column << ':';
    out << (d.Kind == Severity::Error ? " error: " : " warning: ") << d.Message << '\n';
  }
}
