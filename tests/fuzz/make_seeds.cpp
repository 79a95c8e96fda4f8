// Writes the fuzz targets' seed corpus: make_seeds GUIDE_SOURCE CORPUS_DIR.
// The seeds are kept in the repository; run this again after a change to
// the input layout or to the default document.
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "builder/markup.h"
#include "builder/program_image.h"
#include "document/stored_values.h"
#include "fuzz/viewer_input.h"
#include "support/pc_keys.h"
#include "support/viewer_run.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes missing folders itself, so callers only name a path, and overwrites a seed that is already
// there.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Lines(int count, const std::string& prefix = "Line ") {
  std::string text;
  for (int n = 1; n <= count; ++n) text += prefix + std::to_string(n) + "\r";
  return text;
}

// The label, the byte 0x0F, then the target in decimal: Link('9', 12) gives 9, 0x0F, 1, 2. Nothing
// closes the number, so a digit put right after it would read as part of the target.
std::string Link(char label, int target) {
  return std::string(1, label) + "\x0F" + std::to_string(target);
}

// Every command once: movement, links, menu, help, find, repeat, print.
const std::vector<uint16_t> Tour = {
    KeyDown,       KeyPgDn,       KeyEnd,         KeyUp,          KeyPgUp,        KeyHome,
    KeySpace,      PlainKey('1'), KeyAltDigit(0), KeyAltDigit(1), KeyAltDigit(9), KeyF1,
    KeyEnter,      PlainKey('f'), PlainKey('i'),  PlainKey('n'),  KeyEnter,       PlainKey('r'),
    PlainKey('r'), PlainKey('p'), PlainKey('w'),  KeyEnter,       PlainKey('n'),  PlainKey('y'),
    KeyCtrlPgDn,   KeyCtrlPgUp,   PlainKey('3'),  KeyEsc};

// Lays the text over a delivered block, so the fields not set here keep their delivered values.
// Bytes past TextCapacity are dropped.
ViewerInput Seed(const std::string& text, std::vector<uint16_t> keys = Tour) {
  ViewerInput input;
  input.Block = MakeDeliveredBlock();
  for (size_t i = 0; i < text.size() && i < TextCapacity; ++i)
    input.Block.Text[i] = static_cast<uint8_t>(text[i]);
  // The stored length is one more than the count of text bytes: empty text gives 1, text cut at
  // the capacity gives TextCapacity + 1.
  SetDocLength(input.Block, static_cast<uint16_t>(
                                (text.size() < TextCapacity ? text.size() : TextCapacity) + 1));
  input.Keys = std::move(keys);
  return input;
}

void WriteViewerSeeds(const fs::path& dir, const std::string& guide) {
  const CompiledDocument doc = CompileMarkup(guide);
  const std::string guideText(doc.Text.Bytes.begin(), doc.Text.Bytes.end());
  const auto write = [&dir](const std::string& name, const ViewerInput& input) {
    WriteFile(dir / name, EncodeViewerInput(input));
  };

  ViewerInput seed = Seed(guideText);
  // The margin is a field of the block and not part of the text, so it is copied by itself. The
  // next two seeds change this same object and so keep it.
  seed.Block.LeftMargin = doc.LeftMargin;
  write("default_document", seed);
  seed.Display = DisplayKind::Monochrome;
  write("default_document_monochrome", seed);
  seed.Display = DisplayKind::Cga;
  seed.TypeAhead = true;
  seed.ColourParam = 7;
  write("default_document_cga_typed_ahead", seed);

  // Print jobs whose device fails part way.
  const std::vector<uint16_t> toFile = {PlainKey('p'), PlainKey('f'), PlainKey('w'), PlainKey('y'),
                                        PlainKey('o'), KeyEnter,      KeyDown,       KeyEsc};
  const std::vector<uint16_t> toPrinter = {PlainKey('p'), PlainKey('p'), PlainKey('w'), KeyEnter,
                                           PlainKey('y'), PlainKey('y'), PlainKey('n'), KeyEsc};
  ViewerInput faulty = Seed(guideText, toFile);
  // The number is the plan's FailingCall. EncodeViewerInput has five bits for it, so it must not
  // exceed 31.
  faulty.Faults = {3, Fault::DiskFull};
  write("file_job_disk_full", faulty);
  faulty = Seed(guideText, toPrinter);
  faulty.Faults = {9, Fault::CommandQuits};
  write("printer_job_command_quits", faulty);

  std::string links = "#Links\r";
  for (int line = 1; line <= 120; ++line)
    links += "go " + Link(static_cast<char>('1' + line % 9), (line * 7) % 130) + " and " +
             Link('9', line) + "\r";
  write("many_links", Seed(links));
  // The literals are split after \x0F because a hex escape takes in every hex digit that follows:
  // "\x0F12" would be one escape, not a byte and two digits. "\x06" and "bold" are split below for
  // the same reason, b being a hex digit.
  write("back_to_back_links", Seed("p" + Lines(1) +
                                   "1\x0F"
                                   "12\x0F"
                                   "3\x0F\x0F"
                                   "44\x0F\x03"
                                   "5\r" +
                                   Lines(40) + "2\x0F"));
  write("long_lines", Seed(std::string(300, 'x') + "\r" + std::string(81, 'y') + "\t\t\r" +
                           std::string(2000, 'z')));
  write("tabs", Seed("#\tTitle\twith\ttabs\r\t\t\t\t\t\t\t\t\t\t\ta\r" + std::string(70, 'a') +
                     "\t" + "b\r\tc\r"));
  write("style_runs", Seed("\x03under\x04 \x06"
                           "bold\x05 \x10italic\x11 \x03open\r" +
                           Lines(30) + "\x06\x06\x05"));
  write("no_title", Seed(Lines(40)));
  write("only_a_title", Seed("fJust a title\r"));
  write("title_without_line_end", Seed("pTitle and nothing else"));
  write("empty", Seed(""));
  write("most_lines", Seed(FullLineTable()));
  ViewerInput margin = Seed(Lines(30) +
                                "a\tb\x0F"
                                "5\r",
                            Tour);
  // Leaves a single column of an 80-column row for the tab and the link.
  margin.Block.LeftMargin = 79;
  write("wide_margin", margin);
  ViewerInput damaged = Seed(Lines(5));
  // Must come after Seed, which sets the true length. The field itself reaches the seed as 0xFFFF;
  // EncodeViewerInput caps only its own count of the text bytes to write.
  SetDocLength(damaged.Block, 0xFFFF);
  write("damaged_length", damaged);
}

CompiledDocument Compiled(const std::string& source) {
  return CompileMarkup(source);
}

void WritePackSeeds(const fs::path& dir, const std::string& guide) {
  WriteFile(dir / "guide", guide);
  WriteFile(dir / "every_markup",
            "{title p}Title {{braces}}\n{margin 4}{scheme 3}\n{#top}{u}u{/u}{b}b{/b}{i}i{/i}\n"
            "{link 1 top} {link 2 3} {x0F}{x00}{xFF}\n\ttab\r\nend");
  WriteFile(dir / "colours", "{colours 07 0E 70}plain\n");
  WriteFile(dir / "errors", "{title x}\n{link 1 nowhere}\n{b}open\n{xZZ}\n{unknown}\n{");
  // E9 before a line end is not valid UTF-8, and EF BB BF, the byte order mark, stands here after
  // the first line instead of at the start.
  WriteFile(dir / "not_utf8", std::string("caf\xE9\n\xEF\xBB\xBFmid\n", 13));
}

void WriteExtractSeeds(const fs::path& dir, const std::string& guide) {
  const DocumentBlock delivered = MakeDeliveredBlock();
  const std::string blank(reinterpret_cast<const char*>(&delivered), sizeof delivered);
  std::vector<uint8_t> image(blank.begin(), blank.end());
  // Moves the block to offset 64 with other bytes on both sides, so that it has to be searched
  // for. FillBlock is given the same 64; the two must change together.
  image.insert(image.begin(), 64, 0xCC);
  image.insert(image.end(), 32, 0x90);
  FillBlock(image, 64, Compiled(guide));
  WriteFile(dir / "guide_program", std::string(image.begin(), image.end()));
  WriteFile(dir / "blank_viewer", blank);
  WriteFile(dir / "two_blocks", blank + "gap" + blank);
  std::string damaged = blank;
  damaged[offsetof(DocumentBlock, DocLength)] = '\xFF';
  damaged[offsetof(DocumentBlock, DocLength) + 1] = '\xFF';
  WriteFile(dir / "damaged_length", damaged);
  WriteFile(dir / "cut_short", blank.substr(0, 200));
  // A document no source can give: the builder wants a line end after the
  // title, the viewer does without.
  std::vector<uint8_t> untitled(blank.begin(), blank.end());
  const std::string title = "fA title and nothing after it";
  std::copy(title.begin(), title.end(), untitled.begin() + offsetof(DocumentBlock, Text));
  // Only the low byte of the length is written, the high one staying as delivered, so the text
  // must be shorter than 255 bytes. The 29 bytes here give 30.
  untitled[offsetof(DocumentBlock, DocLength)] = static_cast<uint8_t>(title.size() + 1);
  WriteFile(dir / "title_without_line_end", std::string(untitled.begin(), untitled.end()));
  std::vector<uint8_t> wide(blank.begin(), blank.end());
  const std::string text = "fTitle\r\rText beside no room\r";
  std::copy(text.begin(), text.end(), wide.begin() + offsetof(DocumentBlock, Text));
  wide[offsetof(DocumentBlock, DocLength)] = static_cast<uint8_t>(text.size() + 1);
  // Lies past the end of an 80-column row. The extract target lets packing fail for such a block,
  // since the margin is above MaxLeftMargin.
  wide[offsetof(DocumentBlock, LeftMargin)] = 128;
  WriteFile(dir / "margin_past_the_row", std::string(wide.begin(), wide.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: make_seeds GUIDE_SOURCE CORPUS_DIR\n");
    return 2;
  }
  const std::string guide = ReadFile(argv[1]);
  const fs::path corpus = argv[2];
  WriteViewerSeeds(corpus / "viewer", guide);
  WritePackSeeds(corpus / "pack", guide);
  WriteExtractSeeds(corpus / "extract", guide);
  return 0;
}
