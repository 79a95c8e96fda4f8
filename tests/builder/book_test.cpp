// Books: texts too long for one block, cut into parts that are each an
// ordinary block, joined by the table after the program.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "builder/book_file.h"
#include "builder/builder_testing.h"
#include "builder/document_check.h"
#include "builder/pack_command.h"
#include "builder/program_image.h"
#include "document/book_format.h"

namespace {

// Runs the pack command inside the test process, with string streams for its input and output and
// a scratch folder for its files. The tests read the result back with BookOf and take the stored
// text apart with BodyLines and Follow.
class Books : public testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("viewer", ScriptStub("exit 0"));
    // These folders do not exist, so nothing installed on the machine can slip into a test; the
    // viewer comes from --stub.
    places_.ProgramFolder = "/nonexistent";
    places_.InstalledBin = "/nonexistent/bin";
    places_.InstalledData = "/nonexistent/share";
  }

  int Pack(std::vector<std::string> args) {
    // Extracting takes no viewer, so --stub is left out when --extract is the first argument. The
    // list must not be empty, as its first entry is read here. Each call replaces out_ and err_.
    if (args[0] != "--extract") args.insert(args.begin(), {"--stub", folder_.File("viewer")});
    std::istringstream in;
    std::ostringstream out, err;
    const int code = RunPackCommand(args, places_, in, out, err);
    out_ = out.str();
    err_ = err.str();
    return code;
  }

  StoredBook BookOf(const std::string& name) {
    StoredBook book;
    std::string problem;
    // A failed read is reported but does not stop the test, so the caller may get an empty book
    // and should check the number of parts before it indexes them.
    EXPECT_EQ(ReadBook(AsBytes(folder_.Read(name)), book, problem), BookRead::Found) << problem;
    return book;
  }

  // Body lines of a part's text, the title line left out.
  static std::vector<std::string> BodyLines(const std::vector<uint8_t>& text) {
    std::vector<std::string> lines;
    std::string line;
    for (const uint8_t b : text) {
      if (b != CR) {
        line += static_cast<char>(b);
        continue;
      }
      lines.push_back(line);
      line.clear();
    }
    lines.erase(lines.begin());
    return lines;
  }

  // What a link's target leads to: the part and its body line.
  static std::pair<size_t, size_t> Follow(const StoredBook& book, size_t part, int target) {
    // Small targets are plain line numbers in the part that holds the link. From FirstBookTarget
    // on they index the book's table: FirstBookTarget + 2 is its third entry, which gives the part
    // and line. Both count from 1, and at() throws for a target beyond the table.
    if (target < static_cast<int>(FirstBookTarget)) return {part, static_cast<size_t>(target)};
    const BookTargetLine& t = book.Targets.at(static_cast<size_t>(target) - FirstBookTarget);
    return {static_cast<size_t>(t.Part), static_cast<size_t>(t.Line)};
  }

  ScratchFolder folder_;
  PackPlaces places_;
  std::string out_, err_;
};

std::string ReadFixture(const std::string& path) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every part is a block the viewer reads alone; extracting the book and
// packing the source again makes the same program, part marks and all.
TEST_F(Books, EveryPartIsABlockAndTheBookRoundTrips) {
  struct Case {
    const char* Path;
    std::vector<std::string> Options;
    const char* FirstSection;
  };
  const Case cases[] = {
      {"/usr/share/common-licenses/GPL-3", {"--plain"}, "GNU GENERAL PUBLIC LICENSE"},
      {SELFDOC_BOOK_FIXTURE, {}, "Getting started"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    const std::string text = ReadFixture(c.Path);
    // The text must be longer than one block, or no book would be made and the checks below would
    // have nothing to look at.
    ASSERT_GT(text.size(), TextCapacity);
    // This compares the pointers, not the characters. It works because c refers to the table's own
    // element, whose Path is the very pointer in cases[1]. The Markdown source is given the .md
    // ending, since its options do not name a format.
    folder_.Write(c.Path == cases[1].Path ? "source.md" : "source.txt", text);
    std::vector<std::string> args = c.Options;
    args.insert(args.end(), {folder_.File(c.Path == cases[1].Path ? "source.md" : "source.txt"),
                             "-o", folder_.File("book")});
    ASSERT_EQ(Pack(args), 0) << err_;
    const StoredBook book = BookOf("book");
    ASSERT_GE(book.Parts.size(), 3u);
    for (size_t k = 0; k < book.Parts.size(); ++k) {
      const StoredPart& part = book.Parts[k];
      DocumentText doc;
      for (const uint8_t b : part.Text) doc.Add(b, {1, 1});
      Diagnostics messages;
      CheckDocument(doc, 2, messages);
      EXPECT_FALSE(HasErrors(messages)) << "part " << k + 1;
      // The first byte is the title flag and is skipped; the title runs from there to the first
      // CR.
      const std::string title(part.Text.begin() + 1,
                              std::find(part.Text.begin(), part.Text.end(), CR));
      EXPECT_LE(title.size(), ScreenColumns - 1u);
      // k counts from 0 and the title from 1, so the first of three parts must end with " (1/3)".
      const std::string numbered =
          " (" + std::to_string(k + 1) + "/" + std::to_string(book.Parts.size()) + ")";
      EXPECT_TRUE(title.ends_with(numbered)) << title;
    }
    // The program holds the first part in its block, as one block would.
    std::vector<uint8_t> program = AsBytes(folder_.Read("book"));
    // Cuts off what follows the program, so that the block is found and read in the program alone.
    program.resize(book.ProgramEnd);
    size_t offset = 0;
    StoredDocument first;
    std::string problem;
    // The order matters: ReadBlock needs the offset that LocateBlock has just set.
    ASSERT_TRUE(LocateBlock(program, offset, problem) &&
                ReadBlock(program, offset, first, problem));
    EXPECT_EQ(first.Text, book.Parts[0].Text);
    EXPECT_NE(AsString(first.Text).find(c.FirstSection), std::string::npos);

    ASSERT_EQ(Pack({"--extract", folder_.File("book"), "-o", folder_.File("back.sdoc")}), 0)
        << err_;
    const std::string back = folder_.Read("back.sdoc");
    size_t marks = 0;
    // Searching again from at + 1 lets the line end that closes one mark open the next one, so
    // marks on neighbouring lines are both counted. Three parts need two marks.
    for (size_t at = back.find("\n{part}\n"); at != std::string::npos;
         at = back.find("\n{part}\n", at + 1))
      ++marks;
    EXPECT_EQ(marks, book.Parts.size() - 1);
    // No --plain here, even for the licence: what --extract wrote is markup, with the cuts as
    // {part} lines.
    ASSERT_EQ(Pack({folder_.File("back.sdoc"), "-o", folder_.File("again")}), 0) << err_;
    EXPECT_TRUE(folder_.Read("again") == folder_.Read("book"));
  }
}

// Markdown is cut at headings, and a link to a heading in another part
// goes through the table to that heading's line there.
TEST_F(Books, MarkdownPartsBeginAtHeadingsAndLinksCrossToThem) {
  folder_.Write("manual.md", ReadFixture(SELFDOC_BOOK_FIXTURE));
  ASSERT_EQ(Pack({folder_.File("manual.md"), "-o", folder_.File("book")}), 0) << err_;
  const StoredBook book = BookOf("book");
  std::vector<std::vector<std::string>> parts;
  for (const StoredPart& part : book.Parts) parts.push_back(BodyLines(part.Text));
  // The first part is left out, since it begins where the text does and not at a cut.
  for (size_t k = 1; k < parts.size(); ++k) {
    const std::string& first = parts[k].at(static_cast<size_t>(book.Parts[k].LeadLines));
    EXPECT_EQ(first.substr(0, 1), "\x06") << "part " << k + 1 << " begins at " << first;
  }
  // Counts the links that go through the table. Without the check at the end, a book whose links
  // all stayed in their own part would pass.
  int crossing = 0;
  for (size_t k = 0; k < parts.size(); ++k)
    for (const std::string& line : parts[k])
      for (size_t at = line.find('\x0F'); at != std::string::npos; at = line.find('\x0F', at + 1)) {
        // The target's digits follow the marker directly, and stoi stops at the first character
        // that is not a digit, such as the blank before the words.
        const int target = std::stoi(line.substr(at + 1));
        // Follow takes the part's number, which is one more than its index k.
        const auto [part, row] = Follow(book, k + 1, target);
        ASSERT_GE(part, 1u);
        ASSERT_LE(part, parts.size());
        ASSERT_GE(row, 1u);
        ASSERT_LE(row, parts[part - 1].size());
        if (target >= static_cast<int>(FirstBookTarget)) ++crossing;
        // A line of the book's own contents names its target.
        if (at != 3 || !line.starts_with("  ")) continue;
        // Two blanks and the digit put the marker at index 3. The words begin after the blank that
        // ends the target, and a last remark in brackets is cut off before they are compared.
        std::string words = line.substr(line.find(' ', at) + 1);
        if (const size_t n = words.rfind(" ("); n != std::string::npos) words.resize(n);
        const std::string& goal = parts[part - 1][row - 1];
        if (words.starts_with("Previous part: ") || words.starts_with("Next part: ")) {
          // k is the index of this part, so its number is k + 1, the one before is k and the one
          // after is k + 2. In part 2, k is 1 and the links must lead to parts 1 and 3.
          EXPECT_EQ(part, words[0] == 'P' ? k : k + 2);
          EXPECT_EQ(row, static_cast<size_t>(book.Parts[part - 1].LeadLines + 1));
        } else if (words == "Contents of the book") {
          // Checks part and row in one number. Both are at least 1 here, so 101 can come only from
          // part 1, row 1.
          EXPECT_EQ(part * 100 + row, 101u);
        } else {
          // The target line is searched for the words, not compared whole, because a heading also
          // carries its style codes.
          EXPECT_NE(goal.find(words), std::string::npos) << words << " leads to " << goal;
        }
      }
  EXPECT_GT(crossing, 10);
}

TEST_F(Books, AuthorsMarkThePartsOfMarkup) {
  // The link stands in part 1 and its anchor in part 3, so the name has to be resolved over the
  // whole source before the parts can be written.
  folder_.Write(
      "marked.sdoc",
      "{title f}Marked\n{link 1 far} to the far end\n{part}\nSecond\n{part}\n{#far}Far\n");
  ASSERT_EQ(Pack({folder_.File("marked.sdoc"), "-o", folder_.File("book")}), 0) << err_;
  const StoredBook book = BookOf("book");
  ASSERT_EQ(book.Parts.size(), 3u);
  const std::vector<std::string> third = BodyLines(book.Parts[2].Text);
  EXPECT_EQ(third.at(static_cast<size_t>(book.Parts[2].LeadLines)), "Far");
  // The 20 bytes are the flag f, the 18 characters of the numbered title and the CR. The part is
  // named after its first words, as it has no heading.
  EXPECT_EQ(AsString(book.Parts[2].Text).substr(0, 20), "fMarked - Far (3/3)\r");
  const std::vector<std::string> first = BodyLines(book.Parts[0].Text);
  const std::string& link = first.at(static_cast<size_t>(book.Parts[0].LeadLines));
  // The line opens with the digit and the marker, one byte each, so the target starts at index 2.
  const auto [part, row] = Follow(book, 1, std::stoi(link.substr(2)));
  EXPECT_EQ(part, 3u);
  EXPECT_EQ(third.at(row - 1), "Far");

  folder_.Write("misplaced.sdoc", "Text {part}\n");
  // "Text " takes five columns, so the mark is reported at column 6.
  EXPECT_EQ(Pack({"--check", folder_.File("misplaced.sdoc")}), 1);
  EXPECT_NE(err_.find("misplaced.sdoc:1:6: error: write {part} alone on its line"),
            std::string::npos)
      << err_;
}

// Plain text is cut at its form feeds, even where a blank line would do;
// Markdown never inside a code block, blank lines and all.
TEST_F(Books, CutsKeepToPagesAndCode) {
  // The lengths are chosen against a block of 10000 bytes. A page is 150 paragraphs of 34 bytes,
  // 5100 in all, so two pages do not fit together and three pages must give three parts. Form
  // feeds stand before pages 2 and 3.
  std::string paged, code = "# Code\n\n";
  for (int page = 1; page <= 3; ++page) {
    if (page > 1) paged += "\fPage " + std::to_string(page) + "\n";
    for (int para = 0; para < 150; ++para) paged += "Some words on a page of the text\n\n";
  }
  // These paragraphs take 150 times 39 bytes, 5850, and the code below adds more than 4700.
  // Together they pass 10000, so a cut made just where the block is full would fall inside the
  // code.
  for (int para = 0; para < 150; ++para) code += "Some words in a paragraph of the text\n\n";
  code += "```\n";
  // Every third line is blank, which offers the cutter many tempting places that it must not use.
  for (int line = 0; line < 500; ++line)
    code += line % 3 == 2 ? "\n" : "code line " + std::to_string(line) + "\n";
  code += "```\n\nAfter the code\n";
  folder_.Write("paged.txt", paged);
  folder_.Write("code.md", code);
  ASSERT_EQ(Pack({"--plain", folder_.File("paged.txt"), "-o", folder_.File("paged")}), 0) << err_;
  StoredBook book = BookOf("paged");
  ASSERT_EQ(book.Parts.size(), 3u);
  // The form feed leaves a rule as the first line of the part's own text, so the page's name
  // stands one line further down, at LeadLines + 1.
  for (size_t k = 1; k < 3; ++k)
    EXPECT_TRUE(BodyLines(book.Parts[k].Text)
                    .at(static_cast<size_t>(book.Parts[k].LeadLines) + 1)
                    .ends_with("Page " + std::to_string(k + 1)));
  // Named for its first words, not for the page break's rule.
  EXPECT_TRUE(AsString(book.Parts[1].Text).starts_with("#paged.txt - Page 2 (2/3)\r"))
      << AsString(book.Parts[1].Text).substr(0, 40);

  ASSERT_EQ(Pack({folder_.File("code.md"), "-o", folder_.File("code")}), 0) << err_;
  book = BookOf("code");
  ASSERT_GE(book.Parts.size(), 2u);
  // The part that would end inside the code ends before it.
  EXPECT_EQ(AsString(book.Parts[0].Text).find("code line"), std::string::npos);
  EXPECT_NE(AsString(book.Parts[1].Text).find("code line 0\r"), std::string::npos);
}

// What fits one block stays a program of today's shape: no book after it.
TEST_F(Books, OneBlockDocumentsGetNoBook) {
  folder_.Write("short.sdoc", "{title f}Short\nOne line\n");
  ASSERT_EQ(Pack({folder_.File("short.sdoc"), "-o", folder_.File("program")}), 0) << err_;
  // Equal sizes show that the document was written into the viewer's block and nothing was added
  // behind it.
  EXPECT_EQ(folder_.Read("program").size(), folder_.Read("viewer").size());
  StoredBook book;
  std::string problem;
  EXPECT_EQ(ReadBook(AsBytes(folder_.Read("program")), book, problem), BookRead::None);
}

TEST_F(Books, TextsNoBookCanTakeAreRefusedWithTheirPlace) {
  // One paragraph is 12 lines of 35 bytes, 420, and its blank line makes 421. The loop adds such
  // pieces until the text passes 1.4 million bytes, beyond the 1.3 MB that the message names.
  std::string paragraph;
  for (int i = 0; i < 12; ++i) paragraph += "a line of a long text that runs on\n";
  std::string huge;
  while (huge.size() < 1'400'000) huge += paragraph + "\n";
  folder_.Write("huge.txt", huge);
  // 12000 characters without a line end do not fit a block of 10000, and there is no line end at
  // which they could be cut.
  folder_.Write("one_line.txt", std::string(12'000, 'x') + "\n");
  struct Case {
    std::vector<std::string> Args;
    std::string Message;
  };
  const Case cases[] = {
      {{"--plain", "--check", "@huge.txt"},
       "parts; a book holds at most 150 (about 1.3 MB of text)"},
      {{"--plain", "--check", "@one_line.txt"},
       "one_line.txt:1:1: error: this line alone is longer"},
  };
  for (const Case& c : cases) {
    // A copy, because the table is const and the names marked with @ are replaced by paths in the
    // scratch folder, known only when the test runs.
    std::vector<std::string> args = c.Args;
    for (std::string& a : args)
      if (a.starts_with("@")) a = folder_.File(a.substr(1));
    EXPECT_EQ(Pack(args), 1);
    EXPECT_NE(err_.find(c.Message), std::string::npos) << err_;
  }
}

TEST_F(Books, CheckListsTheParts) {
  folder_.Write("manual.md", ReadFixture(SELFDOC_BOOK_FIXTURE));
  ASSERT_EQ(Pack({"--check", folder_.File("manual.md")}), 0) << err_;
  EXPECT_NE(out_.find(": a book of 3 parts, "), std::string::npos) << out_;
  // The line range and the heading come from the fixture, so a change to its text can move them.
  EXPECT_NE(out_.find("\n  part 2: lines 81-194, "), std::string::npos) << out_;
  EXPECT_NE(out_.find(" bytes, \"Month end\"\n"), std::string::npos) << out_;
}

}  // namespace
