// The table of modified keys that every platform delivers alike, as the
// PC's keyboard gives them (modified_keys.tsv beside this file; the page's
// tests read it too).
#pragma once

#include <stdint.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ModifiedKey {
  std::string Key;       // as a browser names it: ArrowUp, PageDown, F5
  std::string Modifier;  // shift, ctrl or alt
  std::string Xterm;     // the bytes xterm sends
  uint16_t Word;         // the BIOS key word
  std::string Name() const { return Modifier + "-" + Key; }
};

inline std::vector<ModifiedKey> ModifiedKeys() {
  const std::string here = __FILE__;
  std::ifstream in(here.substr(0, here.rfind('/') + 1) + "modified_keys.tsv");
  std::vector<ModifiedKey> keys;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ModifiedKey key;
    std::string xterm, word;
    std::getline(fields, key.Key, '\t');
    std::getline(fields, key.Modifier, '\t');
    std::getline(fields, xterm, '\t');
    std::getline(fields, word, '\t');
    // "\e" stands for the escape byte.
    for (size_t i = 0; i < xterm.size(); ++i) {
      if (xterm.compare(i, 2, "\\e") == 0) {
        key.Xterm += '\x1b';
        ++i;
      } else {
        key.Xterm += xterm[i];
      }
    }
    key.Word = static_cast<uint16_t>(std::stoul(word, nullptr, 16));
    keys.push_back(key);
  }
  return keys;
}
