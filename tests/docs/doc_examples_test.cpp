// Every command the README, the docs and the manual pages show runs as
// written, on this build, in a folder of its own with the files it names;
// and the README's figures hold for what this build makes.
#include "docs/doc_examples.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "builder/builder_testing.h"
#include "e2e/pty_session.h"

namespace {

std::string Source(const std::string& name) {
  return std::string(SELFDOC_SOURCE_DIR) + "/" + name;
}

// Checks the readers on small samples before the real documents rely on them. Of the six fenced
// blocks four are examples; the one without an info string and the one marked js are passed over.
TEST(DocExamples, AreReadAsMarked) {
  const std::vector<DocExample> md = MarkdownExamples(
      "Intro\n"
      "```sh\nbuild/selfdoc-pack --check a\nls\n```\n"
      "1. A step:\n\n   ```text file=a\n   {title f}A\n   ```\n"
      "```sh terminal\n./a\n```\n"
      "```sh skip=needs a printer queue\nlp x\n```\n"
      "```\nnot an example\n```\n"
      "```js\nalso not\n```\n");
  ASSERT_EQ(md.size(), 4u);
  EXPECT_EQ(md[0].Is, DocExample::Kind::Run);
  EXPECT_EQ(md[0].Line, 2);
  EXPECT_EQ(md[0].Text, "build/selfdoc-pack --check a\nls\n");
  EXPECT_EQ(md[1].Is, DocExample::Kind::File);
  EXPECT_EQ(md[1].Name, "a");
  EXPECT_EQ(md[1].Text, "{title f}A\n");
  EXPECT_EQ(md[2].Is, DocExample::Kind::Terminal);
  EXPECT_EQ(md[3].Is, DocExample::Kind::Skip);
  EXPECT_EQ(md[3].Reason, "needs a printer queue");

  const std::vector<DocExample> man = ManualExamples(
      ".SH OPTIONS\n.B \"not \\-\\-this\"\n.SH EXAMPLES\n.nf\n"
      ".B \"selfdoc\\-pack \\-\\-plain \\-\\-title \\(aqA b\\(aq x\"\n"
      ".\\\" sh terminal\n.B \"SELFDOC_LPT1=\\(aq|lp\\(aq selfdoc\"\n.fi\n.SH SEE ALSO\n");
  // The command under OPTIONS has the same form but stands outside EXAMPLES, so it is not counted.
  ASSERT_EQ(man.size(), 2u);
  EXPECT_EQ(man[0].Text, "selfdoc-pack --plain --title 'A b' x\n");
  EXPECT_EQ(man[0].Is, DocExample::Kind::Run);
  EXPECT_EQ(man[1].Text, "SELFDOC_LPT1='|lp' selfdoc\n");
  EXPECT_EQ(man[1].Is, DocExample::Kind::Terminal);
  EXPECT_EQ(man[1].Line, 7);
}

// Runs the examples of one document, whose path is the parameter. All of them share one folder, so
// a file given by one block is there for the commands after it, while the next document starts
// with a new folder.
class Examples : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // Lets commands that name build/... run as written from the scratch folder. The fixtures and
    // the licence are copied instead, so a command that changes them leaves the source tree alone.
    std::filesystem::create_symlink(SELFDOC_BUILD_DIR, folder_.File("build"));
    for (const auto& given : std::filesystem::directory_iterator(SELFDOC_FIXTURES))
      std::filesystem::copy(given.path(), folder_.File(given.path().filename()));
    std::filesystem::copy(Source("LICENSE"), folder_.File("LICENSE"));
    // The build folder comes first, so a bare selfdoc or selfdoc-pack is the one just built and
    // not an installed one.
    path_ = std::string("PATH=") + SELFDOC_BUILD_DIR + ":" + getenv("PATH");
    // What an example puts in the home folder (an install) stays here too.
    home_ = "HOME=" + folder_.Path();
  }

  // With bash -e in the folder, input from nowhere; the exit status, and
  // what it wrote in Output.
  int RunCommands(const std::string& commands, std::string& output) {
    // The script and its output have a folder of their own, so an example that lists or packs its
    // folder does not meet them.
    ScratchFolder logs;
    logs.Write("example.sh", commands);
    std::fflush(nullptr);  // else the child writes what the test printed again
    const pid_t child = fork();
    if (child == 0) {
      // Only the child changes folder here. It leaves by _exit on failure, so that it neither
      // flushes the parent's buffers nor runs its exit handlers.
      if (chdir(folder_.Path().c_str()) != 0) _exit(126);
      const std::string log = logs.File("output");
      if (freopen("/dev/null", "r", stdin) == nullptr ||
          freopen(log.c_str(), "w", stdout) == nullptr)
        _exit(126);
      dup2(STDOUT_FILENO, STDERR_FILENO);
      // putenv keeps the pointer it is given, not a copy, so the strings must outlive the call; as
      // members they last until exec replaces the process.
      putenv(path_.data());
      putenv(home_.data());
      const std::string script = logs.File("example.sh");
      // With -e the script stops at the first command that fails, and pipefail makes a pipe fail
      // when any part of it does. Without them only the last command would decide the result.
      execl("/bin/bash", "bash", "-e", "-o", "pipefail", script.c_str(), nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    output = logs.Read("output");
    // A child ended by a signal gives 128 plus its number, as a shell reports it: signal 9 gives
    // 137, which cannot pass for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // On a terminal of its own: a viewer shows its status row and Esc ends
  // it; a command that shows none ends by itself. Its wait status.
  int RunOnTerminal(const std::string& line, std::string& screen) {
    PtySession terminal;
    // The test process itself steps into the folder for the start, so that the command begins
    // there, and then steps back.
    const std::string here = std::filesystem::current_path();
    if (chdir(folder_.Path().c_str()) != 0) return -1;
    terminal.Start("/bin/bash", {"-c", line}, {path_, home_});
    if (chdir(here.c_str()) != 0) return -1;
    const auto viewing = [&terminal] {
      return terminal.RowText(PtySession::Rows).find("Esc") != std::string::npos;
    };
    // Z is a process that has ended but has not been waited for, so its status is still there for
    // WaitForExit to collect.
    const auto ended = [&terminal] { return StateOf(terminal.Child()) == 'Z'; };
    terminal.WaitUntil([&] { return viewing() || ended(); }, 60000);
    // Asked again because the wait may have ended for either reason, or for neither when time ran
    // out. Esc is sent only when the last row shows the viewer's hint.
    if (viewing()) terminal.PressKey(VTERM_KEY_ESCAPE);
    const std::optional<int> status = terminal.WaitForExit(60000);
    for (int row = 1; row <= PtySession::Rows; ++row) screen += terminal.RowText(row) + "\n";
    // No status in time gives -1. Otherwise this is the raw wait status, where exit code 1 reads
    // as 256; the caller only compares it with 0.
    return status ? *status : -1;
  }

  ScratchFolder folder_;
  std::string path_, home_;
};

TEST_P(Examples, RunAsWritten) {
  const std::string name = GetParam();
  const std::string text = ReadFile(Source(name));
  // Without this a document that cannot be read would have no examples, and the test would pass
  // having run nothing.
  ASSERT_FALSE(text.empty()) << name;
  const bool manual = name.size() > 2 && name.compare(name.size() - 2, 2, ".1") == 0;
  for (const DocExample& example : manual ? ManualExamples(text) : MarkdownExamples(text)) {
    const std::string where = name + ":" + std::to_string(example.Line);
    SCOPED_TRACE(where + ": " + example.Text);
    std::string output;
    switch (example.Is) {
      case DocExample::Kind::File:
        folder_.Write(example.Name, example.Text);
        break;
      case DocExample::Kind::Skip:
        // Printed so that the test's output shows what was left out and why.
        std::printf("%s: not run, since it %s\n", where.c_str(), example.Reason.c_str());
        break;
      case DocExample::Kind::Run:
        EXPECT_EQ(RunCommands(example.Text, output), 0) << output;
        break;
      case DocExample::Kind::Terminal: {
        // Each line gets its own shell and terminal, so a variable set on one line is gone on the
        // next. A Run block goes to a single bash as a whole.
        std::istringstream lines(example.Text);
        for (std::string line; std::getline(lines, line);) {
          std::string screen;
          EXPECT_EQ(RunOnTerminal(line, screen), 0) << line << "\n" << screen;
        }
        break;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Docs, Examples,
                         testing::Values("README.md", "CONTRIBUTING.md", "docs/web.md",
                                         "docs/benchmarks.md", "docs/selfdoc.1",
                                         "docs/selfdoc-pack.1"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // docs/selfdoc-pack.1 becomes docs_selfdoc_pack_1.
                           std::string name = info.param;
                           for (char& c : name)
                             if (isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
                           return name;
                         });

long SizeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The README's figure that Pattern's first group holds, or a failure.
double Figure(const std::string& readme, const char* pattern) {
  // Words may stand on two lines.
  const std::string words = std::regex_replace(std::string(pattern), std::regex(" "), "\\s+");
  // Each space of the pattern has become \s+ by now, so a phrase still matches where the README
  // breaks the line.
  std::smatch found;
  if (!std::regex_search(readme, found, std::regex(words))) {
    ADD_FAILURE() << "README.md no longer says \"" << pattern
                  << "\": change this test with the README";
    // The failure is already recorded; the 0 only lets the test go on to the other figures.
    return 0;
  }
  return std::stod(found[1]);
}

// Figures stated as bounds the build enforces, or rounded as said, so that
// they stay true while the programs change a little.
TEST(ReadmeFigures, HoldForThisBuild) {
  const std::string readme = ReadFile(Source("README.md"));
  const std::string build = SELFDOC_BUILD_DIR;

  const double comKiB = Figure(readme, R"(for a 386 or later, at most (\d+) KiB)");
  const long com = SizeOf(build + "/selfdoc.com");
  EXPECT_LE(com, comKiB * 1024) << "README.md says the DOS program is at most " << comKiB
                                << " KiB; build/selfdoc.com has " << com << " bytes";

  const double pageKB = Figure(readme, R"(one self-contained file of under (\d+) KB)");
  const long page = SizeOf(build + "/selfdoc.html");
  // The advice is the next multiple of ten strictly above the size: 123456 bytes give (12 + 1) *
  // 10 = 130, and 120000 bytes also give 130, as "under 120" would be false.
  EXPECT_LT(page, pageKB * 1000) << "README.md says the page is under " << pageKB
                                 << " KB; build/selfdoc.html has " << page << " bytes: write "
                                 << "\"under " << (page / 10000 + 1) * 10 << " KB\"";

  // An unstripped viewer has another size than the one the README speaks of, so the figure is
  // checked for stripped builds only.
  if (SELFDOC_VIEWER_STRIPPED) {
    // Said to a tenth of a megabyte.
    const double programMB = Figure(readme, R"(program of about ([\d.]+) MB)");
    const long program = SizeOf(build + "/selfdoc");
    // Rounds to tenths of a million bytes: 1234567 becomes 12.34567, then 12, then 1.2. Comparing
    // doubles exactly works here, since 12 / 10 and the parsed "1.2" both give the double nearest
    // to 1.2.
    const double rounded = std::round(static_cast<double>(program) / 100000) / 10;
    EXPECT_EQ(programMB, rounded) << "README.md says a packed program is about " << programMB
                                  << " MB; build/selfdoc has " << program
                                  << " bytes: write \"about " << rounded << " MB\"";
  }

  // The group holds the thousands alone, so a README saying 50,000 gives 50, and the text looked
  // for is " of 50000 bytes". The limit is thus read from the packer's own report, not repeated in
  // this test.
  const double capacity = Figure(readme, R"(a text of up to (\d+),000)");
  const std::string output =
      CommandOutput("echo x | " + build + "/selfdoc-pack --check --plain - 2>&1");
  EXPECT_NE(output.find(" of " + std::to_string(static_cast<int>(capacity) * 1000) + " bytes"),
            std::string::npos)
      << "README.md says a document holds up to " << capacity << ",000 bytes; selfdoc-pack says "
      << output;
}

}  // namespace
