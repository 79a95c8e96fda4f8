// What a shell command writes on its standard output, for tests that run the
// project's programs or the system's tools as a user would.
#pragma once

#include <stdio.h>

#include <string>

// Status, where given, gets the command's wait status (-1 when it could
// not be started).
inline std::string CommandOutput(const std::string& command, int* status = nullptr) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    if (status != nullptr) *status = -1;
    return output;
  }
  char bytes[4096];
  for (size_t got; (got = fread(bytes, 1, sizeof bytes, pipe)) > 0;) output.append(bytes, got);
  const int ended = pclose(pipe);
  if (status != nullptr) *status = ended;
  return output;
}
