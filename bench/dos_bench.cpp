// What the DOS program does per command, counted on the emulated CPU:
// instructions executed, beside the video-memory cells the command stores
// and how many of those stores change what the cell showed.
// Instructions, not time: the figure is the same on every machine that
// runs the benchmark, and it is what a 386 would have to execute.
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dos/com_run.h"
#include "support/pc_keys.h"
#include "support/temp_dir.h"
#include "support/viewer_run.h"

namespace {

using Keys = std::function<void(ScriptedKeys&)>;

struct Count {
  uint64_t Instructions = 0;
  uint64_t Stores = 0;
  uint64_t Changes = 0;
};

Count Measure(const ComProgram& program, const Keys& keys) {
  TempDir dir;
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir.Root());
  ComRun run(program);
  if (keys) keys(run.Keys());
  run.CPU().CountInstructions();
  run.Start();
  std::filesystem::current_path(here);
  return Count{run.CPU().Instructions(), run.CPU().CellStores(), run.CPU().CellChanges()};
}

// The command's own share: the run with it less the run up to it.
void Print(const char* name, const Count& count) {
  printf("| %-36s | %12llu | %12llu | %13llu |\n", name,
         static_cast<unsigned long long>(count.Instructions),
         static_cast<unsigned long long>(count.Stores),
         static_cast<unsigned long long>(count.Changes));
}

void Report(const char* name, const ComProgram& program, const Keys& before, const Keys& command) {
  const Count base = Measure(program, before);
  const Count with = Measure(program, [&](ScriptedKeys& keys) {
    if (before) before(keys);
    command(keys);
  });
  Print(name, {with.Instructions - base.Instructions, with.Stores - base.Stores,
               with.Changes - base.Changes});
}

void Report(const char* name, const DocumentBlock& block, const Keys& before, const Keys& command) {
  Report(name, WithDocument(BuiltProgram(), block), before, command);
}

Keys Press(std::vector<uint16_t> keys) {
  return [keys](ScriptedKeys& script) {
    for (uint16_t key : keys) script.Press(key);
  };
}

}  // namespace

int main() {
  std::string text = "fA full document\r";
  for (int n = 1; text.size() < TextCapacity; ++n)
    text += "Line " + std::to_string(n) + " of text with a \x03styled\x04 word\r";
  text.resize(TextCapacity);
  const DocumentBlock full = MakeBlock(text);
  const Keys typeFind = [](ScriptedKeys& keys) { keys.Press('f').Type("zzz").Press(KeyEnter); };
  const Keys printToFile = [](ScriptedKeys& keys) {
    keys.Press('p').Press('f').Press('w').Press('y').Type("OUT.TXT").Press(KeyEnter);
  };

  printf("The DOS program on a full 10,000-byte document, per command:\n\n");
  printf("| %-36s | %12s | %12s | %13s |\n", "command", "instructions", "cells stored",
         "cells changed");
  printf("|%s|%s|%s|%s|\n", std::string(38, '-').c_str(), std::string(14, '-').c_str(),
         std::string(14, '-').c_str(), std::string(15, '-').c_str());
  Print("Start, to the first page", Measure(WithDocument(BuiltProgram(), full), {}));
  Report("Down (one line)", full, Press({KeyDown}), Press({KeyDown}));
  Report("PgDn (one page)", full, Press({KeyPgDn}), Press({KeyPgDn}));
  Report("Find that scans the whole document", full, {}, typeFind);
  Report("Whole document printed to a file", full, {}, printToFile);

  // A book's .EXE of the GPL-3 (4 parts): its start to the first page, and
  // a move to another part, read from the program's file.
  TempDir folder;
  const std::string book = folder.Path("GPL3.EXE");
  const std::string pack = std::string(SELFDOC_PACK) +
                           " -q --plain --target dos /usr/share/common-licenses/GPL-3 -o " + book;
  if (std::system(pack.c_str()) != 0) return 1;
  const ComProgram exe = ProgramFile(book);
  Print("Start of a book's .EXE, first page", Measure(exe, {}));
  Report("Alt-PgDn to the next part", exe, {}, Press({KeyAltPgDn}));
  Report("Alt-PgUp to the previous part", exe, Press({KeyAltPgDn}), Press({KeyAltPgUp}));
  Report("Link to a heading in another part", exe, {}, Press({'2'}));
  return 0;
}
