// The selfdoc-pack command: builds a program from a source, checks a
// source, gives back the source of a built program, or previews a source.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Where the viewers to copy are looked for.
struct PackPlaces {
  std::string ProgramFolder;  // the folder selfdoc-pack runs from
  std::string InstalledBin;   // bin of the install prefix
  std::string InstalledData;  // share of the install prefix
};

// Exit codes.
constexpr int PackDone = 0;
constexpr int PackDocumentErrors = 1;
constexpr int PackUsageOrFiles = 2;

// The SOURCE "-" is read from `in`; the form without it reads std::cin.
int RunPackCommand(const std::vector<std::string>& args, const PackPlaces& places, std::istream& in,
                   std::ostream& out, std::ostream& err);
int RunPackCommand(const std::vector<std::string>& args, const PackPlaces& places,
                   std::ostream& out, std::ostream& err);
