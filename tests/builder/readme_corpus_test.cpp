// The READMEs this machine ships, written by people who never saw the
// builder, read as an author would pack them: each one packs, shows none of
// its Markdown syntax, keeps every line on the screen or marks where it
// goes on, and shows every heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "builder/book_cut.h"
#include "builder/builder_testing.h"
#include "builder/markdown.h"
#include "document/format.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> ShippedReadmes() {
  std::vector<fs::path> found;
  for (const char* root : {"/usr/share/doc", "/usr/share/nodejs"}) {
    std::error_code error;
    if (!fs::is_directory(root, error)) continue;
    const auto options = fs::directory_options::skip_permission_denied;
    for (auto it = fs::recursive_directory_iterator(root, options, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (error) break;
      const std::string name = it->path().filename().string();
      if (name.rfind("README", 0) == 0 && name.size() > 3 &&
          name.substr(name.size() - 3) == ".md" && it->is_regular_file(error))
        found.push_back(it->path());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The body's lines as the reader sees their characters: no style codes, no
// link labels or targets; with `prose`, an underlined run (a code span)
// left out, since code may hold anything.
std::vector<std::string> BodyLines(const std::vector<uint8_t>& text, bool prose) {
  std::vector<std::string> lines(1);
  bool code = false;
  size_t i = 0;
  while (i < text.size() && text[i] != CR) ++i;  // the title
  for (++i; i < text.size(); ++i) {
    const uint8_t b = text[i];
    if (b == CR) {
      lines.emplace_back();
      code = false;
    } else if (b == StyleByte(Style::Underline, true)) {
      code = true;
    } else if (b == StyleByte(Style::Underline, false)) {
      code = false;
    } else if (b == LinkMarker) {
      while (i + 1 < text.size() && std::isdigit(text[i + 1]) != 0) ++i;
    } else if (!IsStyleCode(b) && !(code && prose)) {
      lines.back() += static_cast<char>(b);
    }
  }
  return lines;
}

// Letters and digits only, in lower case: what a heading and the line
// that shows it have in common, whatever became of its markup.
std::string Key(const std::string& text) {
  std::string key;
  for (const char c : text)
    if (std::isalnum(static_cast<unsigned char>(c)) != 0)
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// The ATX headings outside fenced code, their inline markup taken away:
// a link or an image keeps its text, badges go.
std::vector<std::string> Headings(const std::string& markdown) {
  std::vector<std::string> headings;
  std::istringstream in(markdown);
  bool fenced = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("```", 0) == 0 || line.rfind("~~~", 0) == 0) fenced = !fenced;
    if (fenced || line.empty() || line[0] != '#') continue;
    const size_t hashes = line.find_first_not_of('#');
    if (hashes > 6 || hashes == std::string::npos || line[hashes] != ' ') continue;
    std::string text;
    for (size_t k = hashes; k < line.size(); ++k) {
      if (line.compare(k, 2, "![") == 0) {  // a badge, or an image's alt text
        k = line.find(')', k);
        if (k == std::string::npos) break;
        continue;
      }
      if (line.compare(k, 2, "](") == 0) {  // a link's address
        k = line.find(')', k);
        if (k == std::string::npos) break;
        continue;
      }
      if (line[k] == '<') {  // inline HTML
        k = line.find('>', k);
        if (k == std::string::npos) break;
        continue;
      }
      text += line[k];
    }
    headings.push_back(Key(text));
  }
  return headings;
}

bool OnlySizeErrors(const Diagnostics& messages) {
  for (const Diagnostic& d : messages)
    if (d.Kind == Severity::Error &&
        d.Message.find("bytes long; it may hold 10000") == std::string::npos)
      return false;
  return true;
}

TEST(ShippedReadmes, PackAndReadWell) {
  const std::vector<fs::path> readmes = ShippedReadmes();
  if (readmes.empty()) GTEST_SKIP() << "no README*.md under /usr/share/doc or /usr/share/nodejs";
  // Markdown that a reader should never see outside code.
  const char* const leftovers[] = {"](",   "![",     "[^",   "```", "&amp;", "&lt;",
                                   "&gt;", "&quot;", "<img", "<br", "<!--",  "</"};
  const char* const starts[] = {"#", "* ", "+ ", "> ", "|"};
  for (const fs::path& path : readmes) {
    SCOPED_TRACE(path.string());
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string markdown = bytes.str();
    const CompiledDocument doc =
        CompileMarkdown(markdown, {std::nullopt, '#', path.filename().string()});
    ASSERT_TRUE(OnlySizeErrors(doc.Messages)) << testing::PrintToString(MessageLines(doc.Messages));
    // A text too long for one block is refused for its size alone, and
    // packs as a book.
    if (doc.HasErrors()) {
      Diagnostics cutting;
      const Book book = CutBook(doc, markdown, SourceKind::Markdown, cutting);
      EXPECT_FALSE(HasErrors(cutting)) << testing::PrintToString(MessageLines(cutting));
      EXPECT_GT(book.Parts.size(), 1u);
      continue;
    }
    for (const std::string& m : MessageLines(doc.Messages))
      EXPECT_EQ(m.find("the rest is cut off"), std::string::npos) << m;
    for (const std::string& line : BodyLines(doc.Text.Bytes, true)) {
      // Rows of code and of indented items start with a blank or the mark.
      if (line.empty() || line[0] == ' ' || static_cast<uint8_t>(line[0]) == 0xAF) continue;
      for (const char* syntax : leftovers)
        EXPECT_EQ(line.find(syntax), std::string::npos) << syntax << " in: " << line;
      for (const char* syntax : starts) EXPECT_NE(line.rfind(syntax, 0), 0u) << line;
    }
    const std::string title = std::string(doc.Text.Bytes.begin(), doc.Text.Bytes.end());
    const std::vector<std::string> lines = BodyLines(doc.Text.Bytes, false);
    std::vector<std::string> keys{Key(title.substr(0, title.find('\r')))};
    for (size_t k = 0; k < lines.size(); ++k)
      keys.push_back(Key(lines[k] + (k + 1 < lines.size() ? lines[k + 1] : "")));
    for (const std::string& heading : Headings(markdown)) {
      if (heading.empty()) continue;
      const bool shown = std::any_of(keys.begin(), keys.end(), [&](const std::string& key) {
        return key.find(heading) != std::string::npos;
      });
      EXPECT_TRUE(shown) << "heading " << heading;
    }
  }
}

}  // namespace
