// What the programs say about themselves agrees with what they do: every
// environment variable they read is in their manual, their --help fits a
// terminal, and the test log names each test readably.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "docs/doc_examples.h"

namespace {

// The names a source passes to getenv, directly or through a constant.
std::set<std::string> VariablesRead(const std::string& code) {
  std::set<std::string> names;
  static const std::regex call(R"re(getenv\(\s*("([A-Z_0-9]+)"|(\w+))\s*\))re");
  for (std::sregex_iterator it(code.begin(), code.end(), call), end; it != end; ++it) {
    if ((*it)[2].matched) {
      names.insert((*it)[2]);
      continue;
    }
    std::smatch constant;
    if (std::regex_search(code, constant,
                          std::regex("\\b" + (*it)[3].str() + R"re(\s*=\s*"(\w+)")re")))
      names.insert(constant[1]);
    else
      names.insert("(the value of " + (*it)[3].str() + ")");
  }
  return names;
}

TEST(Manuals, NameEveryVariableTheProgramsRead) {
  const std::string src = std::string(SELFDOC_SOURCE_DIR) + "/src/";
  const struct {
    const char* Folder;
    const char* Manual;
  } programs[] = {{"builder", "docs/selfdoc-pack.1"},
                  {"host", "docs/selfdoc.1"},
                  {"main", "docs/selfdoc.1"},
                  {"pc", "docs/selfdoc.1"},
                  {"book", "docs/selfdoc.1"}};
  for (const auto& program : programs) {
    const std::string manual = ReadFile(std::string(SELFDOC_SOURCE_DIR) + "/" + program.Manual);
    const size_t from = manual.find(".SH ENVIRONMENT");
    ASSERT_NE(from, std::string::npos) << program.Manual << " has no ENVIRONMENT section";
    const std::string section = manual.substr(from, manual.find("\n.SH", from + 1) - from);
    // A constant may stand in another file of the folder than its call.
    std::string code;
    for (const auto& file : std::filesystem::directory_iterator(src + program.Folder))
      code += ReadFile(file.path());
    for (const std::string& name : VariablesRead(code))
      EXPECT_TRUE(std::regex_search(section, std::regex("\n\\.BR? " + name + "( |\n)")))
          << "src/" << program.Folder << " reads " << name << ", which " << program.Manual
          << "'s ENVIRONMENT does not name";
  }
}

TEST(Manuals, HelpFitsEightyColumns) {
  for (const char* program : {SELFDOC_VIEWER, SELFDOC_PACK}) {
    const std::string help = CommandOutput(std::string(program) + " --help");
    ASSERT_FALSE(help.empty()) << program;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
      size_t columns = 0;
      for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      EXPECT_LE(columns, 80u) << program << " --help: " << line;
    }
  }
}

// A parameterised case is named by its name alone: gtest prints a value it
// cannot show as the bytes of its record, hundreds of columns of them.
TEST(TestLog, NamesEachTestReadably) {
  const std::string list =
      CommandOutput(std::string(SELFDOC_CTEST) + " -N --test-dir " SELFDOC_BUILD_DIR);
  ASSERT_NE(list.find("Total Tests:"), std::string::npos) << list;
  std::istringstream lines(list);
  for (std::string line; std::getline(lines, line);) {
    static const std::regex entry(R"(^\s*Test\s+#\d+: (.*)$)");
    std::smatch found;
    if (!std::regex_match(line, found, entry)) continue;
    const std::string name = found[1];
    EXPECT_EQ(name.find("GetParam"), std::string::npos) << name;
    EXPECT_EQ(name.find("TypeParam"), std::string::npos) << name;
    EXPECT_LE(name.size(), 120u) << name;
  }
}

}  // namespace
