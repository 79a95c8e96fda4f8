// The shell examples of the README, the docs and the manual pages, read as
// a reader finds them. In Markdown a fenced block whose info string starts
// with "sh" is an example: "sh terminal" runs each line on a terminal,
// "sh skip=REASON" is not run, and a block "text file=NAME" is a file the
// examples after it read. In a manual page each command line of EXAMPLES is
// one, marked the same way by a comment line before it (.\" sh terminal).
#pragma once

#include <string>
#include <vector>

#include "support/command_output.h"

struct DocExample {
  enum class Kind { Run, Terminal, Skip, File };
  Kind Is = Kind::Run;
  int Line = 0;        // where the block or command starts, from 1
  std::string Reason;  // why a skipped one is not run
  std::string Name;    // the file a File block gives
  std::string Text;    // the commands, or the file's content
};

std::vector<DocExample> MarkdownExamples(const std::string& markdown);
std::vector<DocExample> ManualExamples(const std::string& roff);

// The whole of a file, empty when it cannot be read.
std::string ReadFile(const std::string& path);
