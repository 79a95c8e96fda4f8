// The bytes the program sends its terminal, written whole; a write that
// fails means the terminal has gone, and nothing more is sent.
#pragma once

#include <string>

class TerminalOutput {
 public:
  void Write(const std::string& bytes);
  bool Failed() const { return failed_; }

 private:
  bool failed_ = false;
};
