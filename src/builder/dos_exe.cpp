#include "builder/dos_exe.h"

#include <algorithm>
#include <cstring>

#include "console/dos_exe.h"
#include "console/dos_prefix.h"
#include "document/book_format.h"

namespace {

constexpr uint16_t HeaderParagraphs = (sizeof(DosExeHeader) + ParagraphBytes - 1) / ParagraphBytes;
// Stack for the first instructions only: they move it into the program's
// own memory once they know DOS gave enough, as they do for a .COM.
constexpr uint16_t EntryStackParagraphs = 16;
constexpr uint16_t PrefixSegmentFromLoad =
    static_cast<uint16_t>(0x10000 - PrefixBytes / ParagraphBytes);

uint16_t ParagraphsOf(size_t bytes) {
  return static_cast<uint16_t>((bytes + ParagraphBytes - 1) / ParagraphBytes);
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

std::vector<uint8_t> ExeOfImage(const std::vector<uint8_t>& image) {
  const size_t headerBytes = HeaderParagraphs * ParagraphBytes;
  const size_t loaded = headerBytes + image.size();
  DosExeHeader header{};
  std::copy(std::begin(ExeSignature), std::end(ExeSignature), header.Signature);
  WriteLe16(header.LastPageBytes, static_cast<uint16_t>(loaded % ExePageBytes));
  WriteLe16(header.Pages, static_cast<uint16_t>((loaded + ExePageBytes - 1) / ExePageBytes));
  WriteLe16(header.HeaderParagraphs, HeaderParagraphs);
  WriteLe16(header.MinExtraParagraphs, EntryStackParagraphs);
  WriteLe16(header.MaxExtraParagraphs, AllMemory);
  // Entered where a .COM is, at 0x100 of the prefix's segment, which lies
  // a paragraph short of 64 KiB before the load segment; the stack in the
  // load segment, which is how the program tells an .EXE.
  WriteLe16(header.CodeSegment, PrefixSegmentFromLoad);
  WriteLe16(header.EntryOffset, PrefixBytes);
  WriteLe16(
      header.StackPointer,
      static_cast<uint16_t>((ParagraphsOf(image.size()) + EntryStackParagraphs) * ParagraphBytes));
  WriteLe16(header.RelocationTable, sizeof header);
  std::vector<uint8_t> exe(loaded, 0);
  std::memcpy(exe.data(), &header, sizeof header);
  std::copy(image.begin(), image.end(), exe.begin() + static_cast<long>(headerBytes));
  return exe;
}

bool NamesComFile(const std::string& path) {
  return Lower(path).ends_with(".com");
}

std::string ExeNameFor(const std::string& path) {
  const bool upper = path.size() >= 3 && path.substr(path.size() - 3) == "COM";
  return path.substr(0, path.size() - 3) + (upper ? "EXE" : "exe");
}
