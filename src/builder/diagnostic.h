// What the builder tells an author about a source: errors stop the build,
// warnings do not. Positions are 1-based; line 0 means "not from the file"
// (an option on the command line).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct SourcePos {
  int Line = 0;
  int Column = 0;
};

enum class Severity { Error, Warning };

struct Diagnostic {
  SourcePos Pos;
  Severity Kind = Severity::Error;
  std::string Message;
  // Over the one block's size or lines: a book lifts these.
  bool OverBlock = false;
};

using Diagnostics = std::vector<Diagnostic>;

bool HasErrors(const Diagnostics& list);

// "file:line:col: error: message", one line each.
void PrintDiagnostics(std::ostream& out, const std::string& file, const Diagnostics& list);
