// Files of the builder: whole reads, and writes that replace a program in
// one step so that no half-written program is ever left at its name.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <string>
#include <vector>

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& problem);

// The permission bits of a file, or false when it cannot be examined.
bool PermissionsOf(const std::string& path, mode_t& mode, std::string& problem);

// Writes to a temporary file beside `path`, gives it `mode` and renames it
// into place; on failure (or a stop signal meanwhile) the temporary file is
// removed and `path` stays as it was.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode,
                 std::string& problem);

// Where the output is a pipe or a character device, writes into it as it
// is (no temporary file, no rename: the device stays a device); refuses a
// folder and any other kind of file; otherwise ReplaceFile, which replaces a
// link by the file and leaves the file it led to alone.
bool WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode,
                 std::string& problem);

// True when both names lead to one existing file.
bool SameFile(const std::string& a, const std::string& b);

bool FileExists(const std::string& path);

// The folder of the running program, from /proc/self/exe; empty if unknown.
std::string ExecutableFolder();
