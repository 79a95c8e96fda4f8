// Reading a book on the stand-in PC: packed by the builder, its first part
// in the viewer's block and the rest read from the program's file as the
// reader moves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "book/book_layer.h"
#include "document/stored_values.h"
#include "printing/print_fixture.h"
#include "support/pc_keys.h"
#include "support/screen_log.h"
#include "support/temp_dir.h"
#include "support/viewer_run.h"

namespace {

// The program file the book is read from, and whether reading fails.
std::vector<uint8_t> File;
bool Unreadable = false;

// An offset past the end is refused before the subtraction, so the unsigned difference cannot wrap
// round to a huge number. With 100 bytes in File, offset 90 and length 10 are copied, while length
// 11 fails and leaves the target untouched.
bool ReadBookFile(uint32_t offset, uint8_t* to, uint16_t length) {
  if (Unreadable || offset > File.size() || File.size() - offset < length) return false;
  std::memcpy(to, File.data() + offset, length);
  return true;
}

// Pack leaves the program in File, its first part in block_ and no book open; Open then starts a
// viewer on that block and attaches the reader. The open book and Unreadable outlive a test, so
// TearDown puts both back.
class BookViewer : public testing::Test {
 protected:
  // Packs Source into a book and makes the viewer's block its first part.
  void Pack(const std::string& source, std::vector<std::string> options) {
    const DocumentBlock delivered = MakeDeliveredBlock();
    // The script ends at exit 0, so the shell does not run on into the block bytes appended below.
    // Those bytes give the packer a block to fill.
    std::string stub = "#!/bin/sh\nexit 0\n";
    stub.append(reinterpret_cast<const char*>(&delivered), sizeof delivered);
    // The temporary stream closes at the end of this statement, so the whole stub is on disk
    // before the packer runs.
    std::ofstream(folder_.Path("stub"), std::ios::binary) << stub;
    std::string command = SELFDOC_PACK " -q --stub " + folder_.Path("stub");
    for (const std::string& option : options) command += " " + option;
    command += " " + source + " -o " + folder_.Path("book");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream packed(folder_.Path("book"), std::ios::binary);
    File.assign(std::istreambuf_iterator<char>(packed), std::istreambuf_iterator<char>());
    // The block is taken from where the stub had it, straight after the script text at stub.size()
    // - sizeof delivered.
    std::memcpy(&block_, File.data() + stub.size() - sizeof delivered, sizeof block_);
    // A document of one block opens no book and leaves parts_ as it was. In a new fixture that is
    // 0, which the printing test relies on after its first Pack.
    if (OpenBook(ReadBookFile, static_cast<uint32_t>(File.size()))) parts_ = BookPartCount();
    CloseBook();
  }

  void TearDown() override {
    CloseBook();
    Unreadable = false;
  }

  std::unique_ptr<ViewerRun> Open() {
    auto run = std::make_unique<ViewerRun>(block_);
    // ASSERT_TRUE would not compile here, because it returns void and this method returns the run.
    EXPECT_TRUE(OpenBook(ReadBookFile, static_cast<uint32_t>(File.size())));
    return run;
  }

  TempDir folder_;
  // The text of the block, as the viewer reads it.
  std::string BlockText() const {
    return std::string(reinterpret_cast<const char*>(block_.Text), DocLengthOf(block_) - 1u);
  }

  DocumentBlock block_{};
  size_t parts_ = 0;
};

std::string Title(const ViewerRun& run) {
  return run.RowTrimmed(1);
}

// The top text row without the margin.
std::string TopRow(const ViewerRun& run) {
  // The row must show something: on a blank one find_first_not_of gives npos and substr throws.
  const std::string row = run.RowTrimmed(2);
  return row.substr(row.find_first_not_of(' '));
}

TEST_F(BookViewer, LinksAndPartKeysWalkAcrossParts) {
  Pack(SELFDOC_BOOK_FIXTURE, {});
  ASSERT_EQ(parts_, 3u);
  struct Step {
    const char* Name;
    std::vector<uint16_t> Keys;
    const char* TitleEnd;
    const char* TopRow;
  };
  // A link puts its heading on the top row, while Alt-PgDn and Alt-PgUp show the start of a part
  // with its "Part 3 of 3" line. So '3' then Alt-PgUp goes from part 3 to the start of part 2, not
  // to the "Month end" heading that '2' leads to.
  const Step steps[] = {
      {"the first part opens with the book's contents",
       {},
       "Getting started (1/3)",
       "Contents of the book; Alt-PgDn shows the next part, Alt-PgUp the previous"},
      {"a contents link shows its heading on the top row", {'2'}, "Month end (2/3)", "Month end"},
      {"the part's first link leads back", {'2', KeyHome, '1'}, "(1/3)", "Contents of the book;"},
      {"Alt-PgDn shows the next part's start",
       {KeyAltPgDn, KeyAltPgDn},
       "Glossary (3/3)",
       "Part 3 of 3"},
      {"and not past the last", {KeyAltPgDn, KeyAltPgDn, KeyAltPgDn}, "(3/3)", "Part 3 of 3"},
      {"Alt-PgUp the previous", {'3', KeyAltPgUp}, "Month end (2/3)", "Part 2 of 3"},
      {"and not before the first", {KeyAltPgUp}, "(1/3)", "Contents of the book;"},
      {"the end of a part leads on", {KeyAltPgDn, KeyEnd, '8'}, "(3/3)", "Glossary"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    // A new run for every step starts again in part 1, so the steps do not depend on their order.
    auto run = Open();
    for (const uint16_t key : step.Keys) run->Keys().Press(key);
    EXPECT_EQ(run->Start(), -1);
    EXPECT_TRUE(Title(*run).ends_with(step.TitleEnd)) << Title(*run);
    EXPECT_TRUE(TopRow(*run).starts_with(step.TopRow)) << TopRow(*run);
    // Every part is its own block to the screens below.
    EXPECT_EQ(run->State().Block->Text[0], '#');
    CloseBook();
  }
}

TEST_F(BookViewer, FindGoesOnInTheFollowingParts) {
  Pack("/usr/share/common-licenses/GPL-3", {"--plain"});
  ASSERT_EQ(parts_, 4u);
  {
    SCOPED_TRACE("a match in a later part shows that part");
    auto run = Open();
    // The search starts in part 1 and has to pass through the parts between before it stops in
    // part 4.
    run->Keys().Press('f').Type("Affero").Press(KeyEnter);
    EXPECT_EQ(run->Start(), -1);
    EXPECT_EQ(CurrentPart(), 4u);
    EXPECT_TRUE(Title(*run).ends_with("(4/4)")) << Title(*run);
    EXPECT_NE(run->RowText(12).find("Affero"), std::string::npos) << run->RowText(12);
    CloseBook();
  }
  {
    SCOPED_TRACE("no later match: not found, page and part unchanged");
    auto run = Open();
    ScreenLog log(run->PC());
    // Two Alt-PgDn lead from part 1 to part 3. The word stands near the start of the licence, so a
    // search that wrapped round to the first part would find it and fail this case.
    run->Keys().Press(KeyAltPgDn).Press(KeyAltPgDn).Press('f').Type("Preamble").Press(KeyEnter);
    EXPECT_EQ(run->Start(), -1);
    EXPECT_NE(log.FirstShowing(1, 25, "    NOT FOUND  "), nullptr);
    EXPECT_EQ(CurrentPart(), 3u);
    EXPECT_TRUE(Title(*run).ends_with("(3/4)")) << Title(*run);
    EXPECT_EQ(run->RowTrimmed(2), "Part 3 of 4");
    // LineNo is 23 on a page that has not been scrolled; one KeyDown makes it 24, as the cases
    // below expect.
    EXPECT_EQ(run->State().LineNo, 23);
  }
}

TEST_F(BookViewer, TargetsBeyondTheBlock) {
  Pack(SELFDOC_BOOK_FIXTURE, {});
  {
    SCOPED_TRACE("a viewer of one block refuses a link to another part");
    // The viewer is built without Open, and Pack has closed its book, so the link's target has no
    // part to go to.
    ViewerRun run(block_);
    ScreenLog log(run.PC());
    run.Keys().Press('2');
    EXPECT_EQ(run.Start(), -1);
    EXPECT_NE(log.FirstShowing(1, 25, "Invalid line number "), nullptr);
    EXPECT_TRUE(TopRow(run).starts_with("Contents of the book;"));
  }
  {
    SCOPED_TRACE("a part that cannot be read leaves the page as it was");
    auto run = Open();
    ScreenLog log(run->PC());
    run->Keys().Press(KeyDown).Press(KeyAltPgDn);
    // Set after Open, which must still be able to read the book, and before Start, which works
    // through the queued keys. The failure therefore meets Alt-PgDn alone.
    Unreadable = true;
    EXPECT_EQ(run->Start(), -1);
    EXPECT_NE(log.FirstShowing(1, 25, "Cannot read that part of the book"), nullptr);
    EXPECT_EQ(CurrentPart(), 1u);
    EXPECT_TRUE(Title(*run).ends_with("(1/3)"));
    EXPECT_EQ(run->State().LineNo, 24);
  }
}

// The whole book prints as its text would in one block: the same pages,
// numbered on across parts, and nothing of the lines that join the parts.
TEST_F(BookViewer, WholeManuscriptPrintsTheBookInOneRun) {
  // Both sources get the same 150 lines, and the marked one differs just by its two {part} lines,
  // so the printouts can be compared byte for byte.
  std::string marked = "{title p}Printed\n", whole = marked;
  for (int part = 1; part <= 3; ++part) {
    if (part > 1) marked += "{part}\n";
    for (int line = 1; line <= 50; ++line) {
      const std::string text =
          "Part " + std::to_string(part) + " line " + std::to_string(line) + "\n";
      marked += text;
      whole += text;
    }
  }
  WriteFile(folder_.Path("whole.sdoc"), whole);
  Pack(folder_.Path("whole.sdoc"), {});
  // This must come before the marked source is packed: parts_ would keep the 3 from that book.
  ASSERT_EQ(parts_, 0u);
  PrintRun oneBlock(BlockText());
  PrintToPrinter(oneBlock.Keys());
  EXPECT_EQ(oneBlock.Start(), -1);
  // Makes sure the text runs to a third page; on a shorter one the comparison below would say
  // little about page numbers.
  ASSERT_NE(oneBlock.Printed().find(Header(3)), std::string::npos);

  WriteFile(folder_.Path("marked.sdoc"), marked);
  Pack(folder_.Path("marked.sdoc"), {});
  ASSERT_EQ(parts_, 3u);
  PrintRun book(BlockText());
  ASSERT_TRUE(OpenBook(ReadBookFile, static_cast<uint32_t>(File.size())));
  // From the second part, with the page in the middle of it.
  book.Keys().Press(KeyAltPgDn).Press(KeyDown);
  PrintToPrinter(book.Keys());
  EXPECT_EQ(book.Start(), -1);
  EXPECT_TRUE(book.Printed() == oneBlock.Printed());
  // Printing walks through all the parts and must then bring back the reader's place: part 2, one
  // line down, hence 24.
  EXPECT_EQ(CurrentPart(), 2u);
  EXPECT_EQ(book.run.State().LineNo, 24);
  EXPECT_TRUE(book.run.RowTrimmed(1).ends_with("(2/3)"));
}

}  // namespace
