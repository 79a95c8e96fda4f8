// Runs a freshly built program in the author's terminal and cleans up after.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <string>
#include <vector>

// Writes `program` under a new temporary folder, runs it with `args` on this
// terminal, removes it again, and returns its exit code (128 + the signal
// when a signal ended it), or -1 with `problem` set when it could not run.
// With `keysFromTerminal` its standard input is the controlling terminal,
// for when the builder's own was the source.
int RunPreview(const std::string& name, const std::vector<uint8_t>& program, mode_t mode,
               const std::vector<std::string>& args, bool keysFromTerminal, std::string& problem);
