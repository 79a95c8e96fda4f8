/*
 * Turns messages into strings that compare easily, keeps test files in a temporary folder that
 * lasts as long as its ScratchFolder, and makes scripts that carry document blocks as a viewer
 * does. Files are written and read in binary, so block bytes come back unchanged.
 */
#include "builder/builder_testing.h"

#include <dirent.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "document/stored_values.h"

std::vector<std::string> MessageLines(const Diagnostics& messages) {
  std::vector<std::string> lines;
  for (const Diagnostic& d : messages)
    lines.push_back(std::to_string(d.Pos.Line) + ":" + std::to_string(d.Pos.Column) + ": " +
                    (d.Kind == Severity::Error ? "error: " : "warning: ") + d.Message);
  return lines;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/selfdoc-test.XXXXXX";
  // mkdtemp replaces the X's in the string itself, so the pattern must be writable and afterwards
  // holds the folder's real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::filesystem::remove_all(path_);
}

void ScratchFolder::Write(const std::string& name, const std::string& content) const {
  std::ofstream(File(name), std::ios::binary) << content;
}

std::string ScratchFolder::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  // The order is whatever the system gives, so a test that compares several names must sort them.
  // Subfolders are named but not entered.
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  return names;
}

std::string DeliveredBlockBytes() {
  static constexpr DocumentBlock block = MakeDeliveredBlock();
  return std::string(reinterpret_cast<const char*>(&block), sizeof block);
}

std::string ScriptStub(const std::string& script, int blocks) {
  // Without this exit the shell would go on to read the block bytes as commands.
  std::string stub = "#!/bin/sh\n" + script + "\nexit 0\n";
  for (int i = 0; i < blocks; ++i) stub += DeliveredBlockBytes() + "\n";
  return stub;
}
