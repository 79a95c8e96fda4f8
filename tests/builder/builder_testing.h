// Shared by the builder's tests: byte strings, messages as text, a scratch
// folder, and viewers made to order.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "builder/compiled_document.h"

inline std::string AsString(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}
inline std::vector<uint8_t> AsBytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Test names from the Name of a table's cases.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.Name;
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

// "line:column: error: message" for each message, in order.
std::vector<std::string> MessageLines(const Diagnostics& messages);

// A fresh empty folder, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

// The delivered block's bytes, as a viewer carries them.
std::string DeliveredBlockBytes();

// A stand-in viewer: a shell script that runs `script` and never reaches the
// block bytes after it.
std::string ScriptStub(const std::string& script, int blocks = 1);
