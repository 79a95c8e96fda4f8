/*
 * Gives tests a folder under /tmp, whole-file reads and writes in binary mode, and a working
 * folder that is switched for one scope.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempDir::TempDir() {
  // mkdtemp overwrites the X's in place, so this must be a writable array.
  char pattern[] = "/tmp/sdXXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
  root_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, a failed removal is ignored instead of thrown out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool FileExists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

ScopedDirectory::ScopedDirectory(const std::string& path) {
  char* current = ::getcwd(nullptr, 0);
  previous_ = current != nullptr ? current : ".";
  ::free(current);
  if (::chdir(path.c_str()) != 0) ADD_FAILURE() << "cannot enter " << path;
}

ScopedDirectory::~ScopedDirectory() {
  if (::chdir(previous_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << previous_;
}
