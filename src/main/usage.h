// The two words every program on Linux answers, --help and --version, as
// the one parameter; every other parameter is the viewer's own.
#pragma once

#include <cstdio>

// Writes the answer to Out and returns true when Argument is one of them.
bool AnswerHelpOrVersion(const char* program, const char* argument, std::FILE* out);
