// The built program's image and the places in it the harness needs.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "console/dos_exe.h"
#include "document/book_format.h"
#include "dos/com_machine.h"
#include "support/temp_dir.h"

namespace {

// Loads the built .COM image once, with the addresses its symbol list gives for the data end,
// stack top and embedded block, and shares it with the tests. The other functions measure program
// files against that build: they copy a document block out of a file or into a copy of the image,
// or turn a .COM or MZ file into a program to run.
constexpr uint16_t LoadOffset = ComMachine::LoadOffset;

uint16_t SymbolValue(const std::string& symbols, const std::string& name) {
  std::istringstream in(symbols);
  std::string address, type, symbol;
  while (in >> address >> type >> symbol)
    if (symbol == name) return static_cast<uint16_t>(std::stoul(address, nullptr, 16));
  // The 0 returned here lies below the load offset, so a missing EmbeddedDocument also fails
  // BlockFits and nothing is copied.
  ADD_FAILURE() << "the program's symbols have no " << name;
  return 0;
}

ComProgram ReadBuiltProgram() {
  ComProgram program;
  const std::string image = ReadFile(SELFDOC_COM_BLANK);
  if (image.empty()) ADD_FAILURE() << "cannot read " << SELFDOC_COM_BLANK;
  program.Image.assign(image.begin(), image.end());
  const std::string symbols = ReadFile(SELFDOC_COM_BLANK ".syms");
  program.DataEnd = SymbolValue(symbols, "__bss_end");
  program.StackTop = SymbolValue(symbols, "__stack_top");
  program.BlockAddress = SymbolValue(symbols, "EmbeddedDocument");
  return program;
}

// Where the block starts in the file: the program is loaded at 0x100.
bool BlockFits(const ComProgram& program, size_t fileSize) {
  // The lower bound must be tested first: below LoadOffset the difference is negative and wraps
  // once the unsigned size is added, which could pass as fitting.
  return program.BlockAddress >= LoadOffset &&
         program.BlockAddress - LoadOffset + sizeof(DocumentBlock) <= fileSize;
}

}  // namespace

const ComProgram& BuiltProgram() {
  static const ComProgram program = ReadBuiltProgram();
  return program;
}

DocumentBlock DocumentOf(const std::string& programPath) {
  const std::string file = ReadFile(programPath);
  DocumentBlock block{};
  const ComProgram& built = BuiltProgram();
  EXPECT_EQ(file.size(), built.Image.size()) << programPath << " is not of this build";
  if (BlockFits(built, file.size()))
    std::memcpy(&block, file.data() + built.BlockAddress - LoadOffset, sizeof block);
  // Still all zeros if the block does not fit.
  return block;
}

ComProgram WithDocument(const ComProgram& program, const DocumentBlock& block) {
  ComProgram filled = program;
  EXPECT_TRUE(BlockFits(filled, filled.Image.size()));
  if (BlockFits(filled, filled.Image.size()))
    std::memcpy(filled.Image.data() + filled.BlockAddress - LoadOffset, &block, sizeof block);
  return filled;
}

ComProgram ProgramFile(const std::string& path) {
  const std::string file = ReadFile(path);
  // Starting from the build keeps its symbol addresses, which a program file does not carry; only
  // the image and entry values are replaced.
  ComProgram program = BuiltProgram();
  program.File = path;
  DosExeHeader header{};
  if (file.size() < sizeof header || file.compare(0, 2, "MZ") != 0) {
    program.Image.assign(file.begin(), file.end());
    EXPECT_EQ(program.Image.size(), BuiltProgram().Image.size()) << path << " is not of this build";
    return program;
  }
  std::memcpy(&header, file.data(), sizeof header);
  const size_t start = ReadLe16(header.HeaderParagraphs) * size_t{ParagraphBytes};
  const uint16_t last = ReadLe16(header.LastPageBytes);
  // A last-page count of 0 means a full page: 3 pages with 16 bytes in the last end at 3 * 512 -
  // 496 = 1040.
  const size_t end =
      ReadLe16(header.Pages) * size_t{ExePageBytes} - (last == 0 ? 0 : ExePageBytes - last);
  // The image is copied as it stands, with no fixups applied, so the header may list none.
  EXPECT_EQ(ReadLe16(header.Relocations), 0) << path;
  if (start > end || end > file.size()) {
    ADD_FAILURE() << path << ": the header's image lies outside the file";
    // The image is still the built one here, and Exe stays unset.
    return program;
  }
  program.Image.assign(file.begin() + static_cast<long>(start),
                       file.begin() + static_cast<long>(end));
  EXPECT_EQ(program.Image.size(), BuiltProgram().Image.size()) << path << " is not of this build";
  program.Exe = ComProgram::ExeEntry{
      ReadLe16(header.CodeSegment),        ReadLe16(header.EntryOffset),
      ReadLe16(header.StackSegment),       ReadLe16(header.StackPointer),
      ReadLe16(header.MinExtraParagraphs), ReadLe16(header.MaxExtraParagraphs)};
  return program;
}
