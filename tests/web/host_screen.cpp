// The host's side of the page tests: a packed viewer's document run on the
// in-process stand-in PC, each key arriving when the program waits; a
// book's parts are read from the viewer as the Linux program reads its own
// file, or from a page's pieces. Writes
// the 4,000 bytes of the screen it ends with, or with --file NAME the bytes
// of the file the run wrote under that name ("printer": the printer stream).
// With --cursor: the cursor's column, row and whether it shows.
//   host_screen VIEWER [--param P] [--file NAME | --cursor] [KEY...]   (keys in hex)
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "book/book_layer.h"
#include "builder/book_file.h"
#include "builder/page_book.h"
#include "builder/program_image.h"
#include "builder/web_page.h"
#include "host/host_printer.h"
#include "support/temp_dir.h"
#include "support/viewer_run.h"

namespace {

// The book file of the viewer, empty for one block.
std::vector<uint8_t> BookFile;

bool ReadBookFile(uint32_t offset, uint8_t* to, uint16_t length) {
  if (offset > BookFile.size() || BookFile.size() - offset < length) return false;
  std::memcpy(to, BookFile.data() + offset, length);
  return true;
}

bool BlockOf(const std::string& viewer, DocumentBlock& block) {
  const std::string file = ReadFile(viewer);
  std::vector<uint8_t> program(file.begin(), file.end());
  std::vector<uint8_t> image;
  std::string problem;
  PageSlot slot;
  size_t offset = 0;
  StoredBook book;
  if (!BookFileOfPage(program, BookFile, problem)) {
    std::cerr << "host_screen: " << viewer << ": " << problem << '\n';
    return false;
  }
  if (BookFile.empty() && ReadBook(program, book, problem) == BookRead::Found) {
    BookFile = program;
    program.resize(book.ProgramEnd);
  }
  if (!ImageOfProgram(program, image, slot, problem) || !LocateBlock(image, offset, problem)) {
    std::cerr << "host_screen: " << viewer << ": " << problem << '\n';
    return false;
  }
  std::memcpy(&block, image.data() + offset, sizeof block);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: host_screen VIEWER [--param P] [--file NAME] [KEY...]\n";
    return 2;
  }
  DocumentBlock block;
  if (!BlockOf(argv[1], block)) return 1;
  ViewerRun run(block);
  std::vector<std::string> params;
  std::string file;
  bool cursor = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--param" && i + 1 < argc)
      params.push_back(argv[++i]);
    else if (arg == "--file" && i + 1 < argc)
      file = argv[++i];
    else if (arg == "--cursor")
      cursor = true;
    else
      run.Keys().Press(static_cast<uint16_t>(std::stoul(arg, nullptr, 16)));
  }
  TempDir folder;
  if (chdir(folder.Root().c_str()) != 0) return 1;
  // A printer that is always ready, as the page's is.
  HostPrinter printer(folder.Path("printer"));
  printer.InstallOn(run.PC());
  if (!BookFile.empty() && !OpenBook(ReadBookFile, static_cast<uint32_t>(BookFile.size()))) {
    std::cerr << "host_screen: " << argv[1] << ": the book cannot be opened\n";
    return 1;
  }
  run.Start(params);
  if (cursor) {
    const Machine& pc = run.PC();
    std::printf("%d %d %d\n", pc.CursorColumn(), pc.CursorRow(), pc.CursorVisible() ? 1 : 0);
    return 0;
  }
  const std::string bytes =
      file.empty()
          ? std::string(reinterpret_cast<const char*>(run.PC().TextBuffer()), Machine::BufferBytes)
          : ReadFile(folder.Path(file));
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  return 0;
}
