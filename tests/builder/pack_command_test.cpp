// selfdoc-pack as the author runs it: exit codes, messages, the files it
// writes and the ones it leaves alone.
#include "builder/pack_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "builder/builder_testing.h"
#include "builder/program_file.h"
#include "builder/program_image.h"

namespace {

const char* const GoodSource = "{title f}Notes\n{link 1 end} to the end\n{#end}The end\n";

// Calls RunPackCommand in the test's own process, with string streams in place of the standard
// ones and a scratch folder for the files. GoogleTest builds a new fixture for each test, so a
// test may overwrite what SetUp wrote without affecting another.
class PackCommand : public testing::Test {
 protected:
  // Writes five files. The tests that count names in the folder rely on that number: a test that
  // adds one file expects six, so a sixth file here means changing those counts too.
  void SetUp() override {
    folder_.Write("good.sdoc", GoodSource);
    folder_.Write("bad.sdoc", "Fine\n{link 1 nowhere}\n");
    folder_.Write("selfdoc", ScriptStub("exit 3"));
    // An explicit mode does not depend on the umask. The first test expects a built program to
    // have the same 0750, a value unlike the common 0755 or 0644, so a default mode would not pass
    // for a copied one.
    chmod(folder_.File("selfdoc").c_str(), 0750);
    // An ordinary script with no document block in it, for the refusals of a stub that has none.
    folder_.Write("noblock", "#!/bin/sh\nexit 0\n");
    folder_.Write("twoblocks", ScriptStub("exit 0", 2));
    places_.ProgramFolder = folder_.Path();
    // Neither path exists, so a viewer installed on the machine cannot stand in for the one in the
    // scratch folder. A test that needs an installed file points these at a folder of its own.
    places_.InstalledBin = "/nonexistent/bin";
    places_.InstalledData = "/nonexistent/share";
  }

  // Runs the command once and returns its exit status. The arguments come by value because those
  // starting with "@" are rewritten to paths in the scratch folder: "@notes" becomes the full path
  // of notes. Only a leading "@" counts, so a path inside "--name=value" is not rewritten.
  int Run(std::vector<std::string> args, const std::string& input = "") {
    for (std::string& a : args)
      if (a.rfind("@", 0) == 0) a = folder_.File(a.substr(1));
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = RunPackCommand(args, places_, in, out, err);
    // Both are replaced on each call, so a check of out_ or err_ speaks of the latest Run alone.
    out_ = out.str();
    err_ = err.str();
    return code;
  }

  // The document text inside a built program.
  std::string PackedText(const std::string& name) {
    // Takes the same two steps for a built program of either target: LocateBlock finds the offset,
    // then ReadBlock decodes the block there. The && keeps ReadBlock from running on an offset
    // that was not found. The check is EXPECT and not ASSERT because a fatal assertion cannot be
    // used in a function that returns a value; on failure the caller still gets doc.Text as it
    // stands and its comparison is reported too.
    const std::vector<uint8_t> image = AsBytes(folder_.Read(name));
    size_t offset = 0;
    StoredDocument doc;
    std::string problem;
    EXPECT_TRUE(LocateBlock(image, offset, problem) && ReadBlock(image, offset, doc, problem))
        << problem;
    return AsString(doc.Text);
  }

  ScratchFolder folder_;
  PackPlaces places_;
  std::string out_, err_;
};

TEST_F(PackCommand, BuildsFromTheViewerBesideIt) {
  // Kept to show after the build that the viewer was copied and not written to.
  const std::string viewer = folder_.Read("selfdoc");
  ASSERT_EQ(Run({"@good.sdoc", "-o", "@notes"}), 0) << err_;
  // The literal is split after \x0f because a hex escape takes as many hex digits as follow, and
  // the 2 would become part of it.
  EXPECT_EQ(PackedText("notes"),
            "fNotes\r1\x0f"
            "2 to the end\rThe end\r");
  // The title line is left out of the 2 lines, but its 7 bytes are part of the 30.
  EXPECT_EQ(out_, folder_.File("notes") + ": 2 lines, 30 of 10000 bytes, 1 menu pick (Alt-1)\n");
  EXPECT_EQ(err_, "");
  // Compared inside EXPECT_TRUE so that a failure prints the short message and not two whole
  // programs.
  EXPECT_TRUE(folder_.Read("selfdoc") == viewer) << "the stub was changed";
  mode_t mode = 0;
  std::string problem;
  ASSERT_TRUE(PermissionsOf(folder_.File("notes"), mode, problem));
  EXPECT_EQ(mode, 0750u);
  // Nothing else is left in the folder: no temporary file.
  EXPECT_EQ(folder_.Names().size(), 6u);
}

// The summary counts lines and menu picks as the viewer's index will: the
// first nine links in body lines 1..99, a title line not counted.
TEST_F(PackCommand, SummaryCountsAsTheViewerIndexes) {
  const auto lines = [](int from, int to, const std::string& line) {
    std::string text;
    for (int n = from; n <= to; ++n) text += line + "\n";
    return text;
  };
  const std::string link = "{link 1 1}";
  const struct {
    const char* Name;
    std::string Source;
    std::string Summary;
  } cases[] = {
      {"title line", "{title p}T\n" + lines(1, 98, "x") + link + "\n", ": 99 lines, "},
      {"link in line 99", lines(1, 98, "x") + link + "\n", "1 menu pick (Alt-1)"},
      {"link in line 100", lines(1, 99, "x") + link + "\n", "no menu picks"},
      {"ten links", lines(1, 10, link), "9 menu picks (Alt-1 to Alt-9)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each pass overwrites the source and the program of the one before.
    folder_.Write("doc.sdoc", c.Source);
    ASSERT_EQ(Run({"@doc.sdoc", "-o", "@doc"}), 0) << err_;
    EXPECT_NE(out_.find(c.Summary), std::string::npos) << out_;
  }
}

TEST_F(PackCommand, UsageErrorsAndUnreadableFiles) {
  // Message is a piece of what standard error must hold, not the whole, because many messages go
  // on with a path in the scratch folder. Rows that name "@x" as the output also show that a
  // refused command leaves no such file behind.
  const struct {
    std::vector<std::string> Args;
    const char* Message;
  } cases[] = {
      {{}, "selfdoc-pack: give one SOURCE"},
      {{"@good.sdoc"}, "selfdoc-pack: say where the program goes"},
      {{"@good.sdoc", "@bad.sdoc", "-o", "@x"}, "selfdoc-pack: give one SOURCE"},
      {{"--frobnicate", "@good.sdoc"}, "selfdoc-pack: unknown option --frobnicate"},
      {{"@good.sdoc", "-o"}, "selfdoc-pack: -o needs a value"},
      {{"--check", "--extract", "@good.sdoc"},
       "selfdoc-pack: --check, --run, --extract and --to-utf8 exclude"},
      {{"--to-utf8"}, "selfdoc-pack: give one saved FILE"},
      {{"--to-utf8", "--plain", "@good.sdoc"}, "selfdoc-pack: --to-utf8 takes a saved file and"},
      {{"--to-utf8", "@missing"}, "selfdoc-pack: cannot read "},
      {{"--to-utf8", "@good.sdoc", "-o", "@good.sdoc"}, "is the saved file"},
      {{"--title", "T", "@good.sdoc", "-o", "@x"}, "selfdoc-pack: --title, --allow and --wrap go"},
      {{"--wrap", "@good.sdoc", "-o", "@x"}, "selfdoc-pack: --title, --allow and --wrap go"},
      {{"--plain=no", "@good.sdoc", "-o", "@x"},
       "selfdoc-pack: --plain takes no value; leave out \"=no\"\nTry 'selfdoc-pack --help'.\n"},
      {{"--quiet=0", "@good.sdoc", "-o", "@x"}, "selfdoc-pack: --quiet takes no value"},
      {{"--check=", "@good.sdoc"}, "selfdoc-pack: --check takes no value"},
      {{"--help=all"}, "selfdoc-pack: --help takes no value"},
      {{"--version", "extra"}, "selfdoc-pack: --version stands alone"},
      {{"-q", "--version"}, "selfdoc-pack: --version stands alone"},
      {{"--help", "@good.sdoc", "-o", "@x"}, "selfdoc-pack: --help stands alone"},
      {{"--extract", "-"}, "selfdoc-pack: --extract reads a program from a file"},
      {{"--plain", "--allow", "all", "@good.sdoc", "-o", "@x"}, "selfdoc-pack: --allow takes"},
      {{"--links", "end", "@good.sdoc", "-o", "@x"}, "selfdoc-pack: --links goes with Markdown"},
      {{"--markdown", "--links", "all", "@good.sdoc", "-o", "@x"},
       "selfdoc-pack: --links takes end, inline or none"},
      {{"--target", "amiga", "@good.sdoc", "-o", "@x"},
       "selfdoc-pack: --target takes host, dos or web"},
      {{"--check", "@good.sdoc", "-o", "@x"}, "selfdoc-pack: -o has no use with --check"},
      {{"@missing.sdoc", "-o", "@x"}, "selfdoc-pack: cannot read "},
      {{"@good.sdoc", "-o", "@x", "--stub", "@missing"}, "selfdoc-pack: cannot read the viewer"},
      {{"@good.sdoc", "-o", "@x", "--stub", "@noblock"}, "holds no document block"},
      {{"@good.sdoc", "-o", "@x", "--stub", "@twoblocks"}, "holds 2 document blocks"},
      {{"@good.sdoc", "-o", "@selfdoc"}, "is the viewer being copied"},
      {{"@good.sdoc", "-o", "@good.sdoc", "--stub", "@selfdoc"}, "is the source"},
      {{"@good.sdoc", "-o", "@no/such/folder/x"}, "selfdoc-pack: cannot write "},
      {{"--target", "dos", "@good.sdoc", "-o", "@x"}, "selfdoc-pack: no DOS viewer is installed"},
      {{"--extract", "@good.sdoc"}, "holds no document block"},
      {{"--extract", "@selfdoc", "-o", "@selfdoc"}, "is the program"},
  };
  // Some rows name the viewer or the source as the output. The bytes of both are compared after
  // the loop, to show that the refusal came before anything was written over them.
  const std::string viewer = folder_.Read("selfdoc");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    EXPECT_EQ(Run(c.Args), 2);
    EXPECT_NE(err_.find(c.Message), std::string::npos) << err_;
    EXPECT_FALSE(FileExists(folder_.File("x")));
  }
  EXPECT_TRUE(folder_.Read("selfdoc") == viewer);
  EXPECT_EQ(folder_.Read("good.sdoc"), GoodSource);
  // The five files from SetUp and nothing more, so no failed run left a temporary file either.
  EXPECT_EQ(folder_.Names().size(), 5u);
}

TEST_F(PackCommand, DocumentErrorsLeaveTheOldProgram) {
  // Stands for a program built earlier. The command must find the error in the source before it
  // touches the output, or the author would lose the last good build.
  folder_.Write("notes", "old program");
  EXPECT_EQ(Run({"@bad.sdoc", "-o", "@notes"}), 1);
  EXPECT_EQ(err_, folder_.File("bad.sdoc") +
                      ":2:1: error: no anchor \"nowhere\"; write {#nowhere} on "
                      "the line it names\n");
  EXPECT_EQ(folder_.Read("notes"), "old program");
}

// An output that is a pipe or a device takes the program as it is and stays
// what it was; a folder is refused. A link to a file is replaced by the
// program, and the file it led to is left alone.
TEST_F(PackCommand, WritesIntoAPipeOrADeviceAndNeverReplacesIt) {
  // The same build into a regular file gives the bytes that the pipe and the link are compared
  // with.
  ASSERT_EQ(Run({"-q", "@good.sdoc", "-o", "@plain"}), 0) << err_;
  const std::string program = folder_.Read("plain");

  ASSERT_EQ(mkfifo(folder_.File("pipe").c_str(), 0600), 0);
  std::string piped;
  // Opening a pipe for reading blocks until a writer opens it, and the other way round, so the
  // reader needs a thread of its own while the command runs in this one.
  std::thread reader([&] {
    std::ifstream in(folder_.File("pipe"), std::ios::binary);
    piped.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  // The status is kept and checked after the join. A fatal assertion here would leave the test
  // with the thread still joinable, and its destructor would end the whole test program.
  const int code = Run({"-q", "@good.sdoc", "-o", "@pipe"});
  // Lets the reader go should the command not have opened the pipe.
  const int writer = open(folder_.File("pipe").c_str(), O_WRONLY | O_NONBLOCK);
  // Opening and closing the writing end gives a reader that still waits an end of file. With
  // O_NONBLOCK the open does not wait: if the reader has already finished it fails and returns a
  // negative number, and there is nothing to close.
  if (writer >= 0) close(writer);
  // The thread writes to piped, so it may be read here only after the join.
  reader.join();
  EXPECT_EQ(code, 0) << err_;
  EXPECT_TRUE(piped == program) << piped.size() << " bytes through the pipe";

  struct stat info {};
  // The pipe must still be a pipe: a command that wrote a temporary file and renamed it over the
  // name would leave a regular file here.
  ASSERT_EQ(lstat(folder_.File("pipe").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  ASSERT_EQ(mkdir(folder_.File("folder").c_str(), 0700), 0);
  EXPECT_EQ(Run({"@good.sdoc", "-o", "@folder"}), 2);
  EXPECT_EQ(err_, "selfdoc-pack: cannot write " + folder_.File("folder") + ": is a folder\n");

  folder_.Write("real", "old program");
  // The target is relative and is resolved from the folder that holds the link, so it means the
  // file "real" beside it.
  ASSERT_EQ(symlink("real", folder_.File("link").c_str()), 0);
  ASSERT_EQ(Run({"-q", "@good.sdoc", "-o", "@link"}), 0) << err_;
  // lstat looks at the name itself. stat would follow a link that was still there and report a
  // regular file either way.
  ASSERT_EQ(lstat(folder_.File("link").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_TRUE(folder_.Read("link") == program);
  EXPECT_EQ(folder_.Read("real"), "old program");
}

TEST_F(PackCommand, AFullDeviceIsAnErrorAndStaysADevice) {
  // The device made in the scratch folder comes first when there is one, so the --extract check at
  // the end uses it through front(). Without root, or where mknod fails, the list holds /dev/full
  // alone.
  std::vector<std::string> devices;
  // Made here only where a device node may be made: by root.
  if (geteuid() == 0 && mknod(folder_.File("full").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0)
    devices.push_back(folder_.File("full"));
  // On Linux a write to this device fails with ENOSPC, which gives a full disk without filling
  // one.
  devices.push_back("/dev/full");
  for (const std::string& device : devices) {
    SCOPED_TRACE(device);
    EXPECT_EQ(Run({"@good.sdoc", "-o", device}), 2);
    EXPECT_EQ(err_, "selfdoc-pack: cannot write " + device + ": No space left on device\n");
    // The summary must not appear, since it would announce a program that was not written.
    EXPECT_EQ(out_, "");
    struct stat info {};
    ASSERT_EQ(lstat(device.c_str(), &info), 0);
    // A failed write must not remove or replace the device, as a clean-up of a half-written
    // regular file might.
    EXPECT_TRUE(S_ISCHR(info.st_mode));
  }
  ASSERT_EQ(Run({"-q", "@good.sdoc", "-o", "@notes"}), 0) << err_;
  // Extraction writes its output under the same rule: a full device is a file error with status 2.
  EXPECT_EQ(Run({"--extract", "@notes", "-o", devices.front()}), 2);
  EXPECT_NE(err_.find("No space left on device"), std::string::npos) << err_;
}

TEST_F(PackCommand, ChecksWithoutBuilding) {
  // Draws two warnings and no error, so the status stays 0. The second points at column 84: {b}
  // takes source columns 1 to 3, the 80 letters that fit take 4 to 83, and the next is the first
  // one cut off. The 83 bytes are one for {b}, 81 letters and the line end.
  folder_.Write("wide.sdoc", "{b}" + std::string(81, 'w') + "\n");
  EXPECT_EQ(Run({"--check", "@wide.sdoc"}), 0);
  EXPECT_EQ(err_, folder_.File("wide.sdoc") +
                      ":1:1: warning: {b} is still on at the end of the line; the emphasis runs "
                      "on into the next lines\n" +
                      folder_.File("wide.sdoc") +
                      ":1:84: warning: the line is 81 columns wide and 80 fit beside the margin; "
                      "the rest is cut off\n");
  EXPECT_EQ(out_, folder_.File("wide.sdoc") + ": 1 line, 83 of 10000 bytes, no menu picks\n");
  EXPECT_EQ(Run({"--check", "@bad.sdoc"}), 1);
  // The five files from SetUp and wide.sdoc: neither check wrote a program, whether it passed or
  // failed.
  EXPECT_EQ(folder_.Names().size(), 6u);
}

TEST_F(PackCommand, PacksPlainTextAsItIs) {
  folder_.Write("README", "{b} is not markup\n");
  // With --allow printer the packed title line starts with "p"; the second build, without --allow,
  // starts it with "#". The title is the file's name until --title gives another.
  ASSERT_EQ(Run({"-q", "--plain", "--allow", "printer", "@README", "-o", "@readme"}), 0) << err_;
  EXPECT_EQ(PackedText("readme"), "pREADME\r{b} is not markup\r");
  EXPECT_EQ(out_, "");
  ASSERT_EQ(Run({"-q", "--plain", "--title=Read me", "@README", "-o", "@readme"}), 0) << err_;
  EXPECT_EQ(PackedText("readme"), "#Read me\r{b} is not markup\r");
}

TEST_F(PackCommand, KnowsMarkdownByItsNameOrTheOption) {
  const std::string source = "# Notes\n\n*hi*\n";
  // The heading becomes the title line and leaves the body together with the blank line after it.
  // The leading "f" comes from --allow file.
  const std::string packed = "f  Notes\r\x10hi\x11\r";
  for (const char* name : {"notes.md", "notes.markdown", "NOTES.MD", "NOTES.txt"}) {
    SCOPED_TRACE(name);
    folder_.Write(name, source);
    std::vector<std::string> args = {"-q", "--allow", "file", std::string("@") + name, "-o", "@x"};
    // This name has no Markdown ending, so the option has to say what the text is. The other three
    // are known by their ending, in capitals too.
    if (std::string(name) == "NOTES.txt") args.insert(args.begin(), "--markdown");
    ASSERT_EQ(Run(args), 0) << err_;
    EXPECT_EQ(PackedText("x"), packed);
  }
  // Once --title supplies the title, the heading stays in the body between style bytes, and so
  // does the blank line after it.
  ASSERT_EQ(Run({"-q", "--title", "Mine", "@notes.md", "-o", "@x"}), 0) << err_;
  EXPECT_EQ(PackedText("x"), "#  Mine\r\x03\x06Notes\x04\x05\r\r\x10hi\x11\r");
  // Messages name the Markdown file; its plain text is markup no longer.
  folder_.Write("bad.md", "# T\n\nSee ![logo](l.png)\n");
  EXPECT_EQ(Run({"--check", "@bad.md"}), 0);
  EXPECT_EQ(err_,
            folder_.File("bad.md") +
                ":3:7: warning: an image cannot be shown; its alt text stands in its place\n");
  // Has no heading, so the title falls back to the file's name. With --links inline the address
  // follows the link's text in parentheses.
  folder_.Write("links.md", "[a](http://x.org)\n");
  ASSERT_EQ(Run({"-q", "--links", "inline", "@links.md", "-o", "@x"}), 0) << err_;
  EXPECT_EQ(PackedText("x"), "#  links.md\ra (http://x.org)\r");
  EXPECT_EQ(Run({"--plain", "--markdown", "@notes.md", "-o", "@y"}), 2);
  EXPECT_NE(err_.find("--plain and --markdown exclude each other"), std::string::npos) << err_;
  // --plain wins over the .md ending: the marks stay in the text as they were typed.
  ASSERT_EQ(Run({"-q", "--plain", "@notes.md", "-o", "@y"}), 0) << err_;
  EXPECT_EQ(PackedText("y"), "#notes.md\r# Notes\r\r*hi*\r");
}

// UTF-16 and UTF-8 with their byte order marks are read as they are; any
// other encoding is named, and a text that is not UTF-8 gets one error
// that says which it looks like.
TEST_F(PackCommand, ReadsTheTextsEncoding) {
  // The cases that succeed all spell "h", an e with an acute accent and a line end, and must all
  // pack to the same bytes, with 82 as the accented letter's code page 437 byte. The UTF-16
  // strings carry an explicit length because they hold zero bytes: 2 for the mark and 3 times 2
  // for the characters make 8, or 6 without the mark. In that last one the bytes h, 0, E9 put the
  // error at column 3.
  const struct {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Options;
    int Status;
    std::string Packed;  // or, failing, what standard error has
  } cases[] = {
      {"UTF-16LE with its mark", std::string("\xFF\xFEh\0\xE9\0\n\0", 8), {}, 0, "#t\rh\x82\r"},
      {"UTF-16BE with its mark", std::string("\xFE\xFF\0h\0\xE9\0\n", 8), {}, 0, "#t\rh\x82\r"},
      {"UTF-8 with its mark", "\xEF\xBB\xBFh\xC3\xA9\n", {}, 0, "#t\rh\x82\r"},
      {"Latin-1 named", "h\xE9\n", {"--encoding", "ISO-8859-1"}, 0, "#t\rh\x82\r"},
      {"code page 437 named", "h\x82\n", {"--encoding=CP437"}, 0, "#t\rh\x82\r"},
      {"Latin-1 unnamed",
       "ok\nh\xE9 \xE8\n",
       {},
       1,
       ":2:2: error: byte E9 is not UTF-8 text, nor is 1 byte after it; the text looks like "
       "ISO-8859-1: read it with --encoding ISO-8859-1\n"},
      {"UTF-16 without its mark",
       std::string("h\0\xE9\0\n\0", 6),
       {},
       1,
       ":1:3: error: byte E9 is not UTF-8 text; the text looks like UTF-16LE: read it with "
       "--encoding UTF-16LE\n"},
      {"not the encoding named",
       "ok\nh\xE9\n",
       {"--encoding", "UTF-8"},
       1,
       ":2:2: error: the text is not UTF-8 from here on\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The file's name becomes the title of a plain text, which is why the packed texts start with
    // "#t".
    folder_.Write("t", c.Bytes);
    std::vector<std::string> args = {"-q", "--plain", "@t", "-o", "@x"};
    // The options go in front, so that an option and its value stay side by side and ahead of the
    // file.
    args.insert(args.begin(), c.Options.begin(), c.Options.end());
    ASSERT_EQ(Run(args), c.Status) << err_;
    if (c.Status == 0)
      EXPECT_EQ(PackedText("x"), c.Packed);
    else
      EXPECT_EQ(err_, folder_.File("t") + c.Packed);
  }
  // An encoding that iconv does not know is a usage error with status 2, unlike text that does not
  // fit the encoding named, which gives 1. The file t is left from the last case above.
  EXPECT_EQ(Run({"--encoding", "NO-SUCH-CODE", "--plain", "@t", "-o", "@x"}), 2);
  EXPECT_NE(err_.find("iconv knows no encoding \"NO-SUCH-CODE\""), std::string::npos) << err_;
}

TEST_F(PackCommand, ExtractsTheSource) {
  ASSERT_EQ(Run({"-q", "@good.sdoc", "-o", "@notes"}), 0) << err_;
  ASSERT_EQ(Run({"--extract", "@notes"}), 0) << err_;
  // A program keeps the line number a link leads to and not the anchor's name, so extraction makes
  // a name from the text of that line: "The end" gives "the-end" where the source had "end".
  const std::string source = "{title f}Notes\n{link 1 the-end} to the end\n{#the-end}The end\n";
  EXPECT_EQ(out_, source);
  ASSERT_EQ(Run({"--extract", "@notes", "-o", "@back.sdoc"}), 0) << err_;
  EXPECT_EQ(folder_.Read("back.sdoc"), source);
  EXPECT_EQ(out_, "");
}

// What the viewer saved, with its style bytes kept, as an editor reads it.
TEST_F(PackCommand, WritesASavedFileAsUtf8) {
  // Code page 437 text with CR LF line ends. C9, CD and BB are box-drawing characters and 18 is an
  // up arrow; 06 and 05 are style bytes, which the result drops, and each CR LF becomes a single
  // LF.
  const std::string saved = "\xC9\xCD\xBB\r\n\x18 \x06up\x05\r\n";
  const std::string text = "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n\xE2\x86\x91 up\n";
  folder_.Write("OUTFILE", saved);
  ASSERT_EQ(Run({"--to-utf8", "@OUTFILE"}), 0) << err_;
  EXPECT_EQ(out_, text);
  ASSERT_EQ(Run({"--to-utf8", "-"}, saved), 0) << err_;
  EXPECT_EQ(out_, text);
  ASSERT_EQ(Run({"--to-utf8", "@OUTFILE", "-o", "@outfile.txt"}), 0) << err_;
  EXPECT_EQ(out_, "");
  EXPECT_EQ(folder_.Read("outfile.txt"), text);
  // The conversion reads the saved file and must leave it as it was.
  EXPECT_EQ(folder_.Read("OUTFILE"), saved);
}

TEST_F(PackCommand, RunsAPreviewAndCleansUp) {
  // This viewer writes its arguments to the file named in the environment and ends with 3. That
  // shows two things: "12" after the source is passed on to the program, and --run returns the
  // program's own status.
  folder_.Write("selfdoc", ScriptStub("echo \"$@\" > \"$SELFDOC_TEST_OUT\"; exit 3"));
  ScratchFolder temp;
  setenv("TMPDIR", temp.Path().c_str(), 1);
  // The record goes to folder_ and not to temp, which has to be empty at the end.
  setenv("SELFDOC_TEST_OUT", folder_.File("ran").c_str(), 1);
  const int code = Run({"--run", "@good.sdoc", "12"});
  // Undone before the checks, so that later tests in this process do not get a TMPDIR that points
  // at this scratch folder.
  unsetenv("TMPDIR");
  EXPECT_EQ(code, 3) << err_;
  EXPECT_EQ(folder_.Read("ran"), "12\n");
  EXPECT_TRUE(temp.Names().empty());
}

TEST_F(PackCommand, FindsTheDosViewerInShare) {
  ScratchFolder share;
  mkdir(share.File("selfdoc").c_str(), 0755);
  share.Write("selfdoc/selfdoc.com", "\xE9\x00\x00" + DeliveredBlockBytes());
  // Replaces the path from SetUp that does not exist, which is what makes "--target dos" fail in
  // the usage test. The viewer is looked for as selfdoc/selfdoc.com below this folder.
  places_.InstalledData = share.Path();
  ASSERT_EQ(Run({"-q", "--target", "dos", "@good.sdoc", "-o", "@NOTES.COM"}), 0) << err_;
  EXPECT_EQ(PackedText("NOTES.COM"),
            "fNotes\r1\x0f"
            "2 to the end\rThe end\r");
  EXPECT_EQ(Run({"--run", "--target", "dos", "@good.sdoc"}), 2);
  EXPECT_NE(err_.find("--run shows host programs only"), std::string::npos);
}

TEST_F(PackCommand, HelpNamesEveryMode) {
  EXPECT_EQ(Run({"--help"}), 0);
  for (const char* word : {"--check", "--run", "--extract", "--to-utf8", "--plain", "--stub",
                           "--target", "{title f}", "{link 3 name}", "{xHH}", "Exit status"})
    EXPECT_NE(out_.find(word), std::string::npos) << word;
}

// The long options of a text: "--name" as --help writes them, "\-\-name" as
// the manual does.
std::set<std::string> LongOptions(const std::string& text, const std::string& dashes) {
  // Half of the pair is a single hyphen in the same spelling: "-" for the help, the two characters
  // "\-" for the manual.
  const std::string dash = dashes.substr(0, dashes.size() / 2);
  // Checks the index first, so callers may ask about a position past the end. The cast is needed
  // because islower and isdigit are undefined for negative char values.
  const auto isNameChar = [&text](size_t i) {
    return i < text.size() && (islower(static_cast<unsigned char>(text[i])) != 0 ||
                               isdigit(static_cast<unsigned char>(text[i])) != 0);
  };
  std::set<std::string> found;
  for (size_t at = text.find(dashes); at != std::string::npos; at = text.find(dashes, at + 1)) {
    std::string name;
    // The loop has no step of its own; the body moves i past each character it takes.
    for (size_t i = at + dashes.size(); isNameChar(i);) {
      // After this i is at most text.size(), a position that compare still accepts. A hyphen is
      // taken only when a name character follows, so the one in "--run-" ends the name, while
      // "\-\-to\-utf8" gives "--to-utf8".
      name += text[i++];
      // A hyphen inside the name, as in --to-utf8.
      if (text.compare(i, dash.size(), dash) == 0 && isNameChar(i + dash.size())) {
        name += '-';
        i += dash.size();
      }
    }
    if (!name.empty()) found.insert("--" + name);
  }
  return found;
}

// Every option --help lists is one the command takes, and the manual
// describes the same ones.
TEST_F(PackCommand, HelpListsEveryOptionTheManualDescribes) {
  ASSERT_EQ(Run({"--help"}), 0);
  // Collects just the lines that start an entry of the option list, so an option mentioned in
  // other help text does not count as listed.
  std::string options;
  std::istringstream help(out_);
  for (std::string line; std::getline(help, line);)
    if (line.rfind("  -", 0) == 0 || line.rfind("      --", 0) == 0) options += line + "\n";
  const std::set<std::string> listed = LongOptions(options, "--");
  std::ifstream manual(SELFDOC_PACK_MANUAL);
  std::stringstream page;
  page << manual.rdbuf();
  const std::string text = page.str();
  // The section runs to the next .SH heading. If it is the last one, to is npos and substr takes
  // the rest of the page. If the manual could not be read, text is empty and the assertion below
  // stops the test before substr would throw.
  const size_t from = text.find(".SH OPTIONS"), to = text.find(".SH", from + 1);
  ASSERT_NE(from, std::string::npos);
  EXPECT_EQ(listed, LongOptions(text.substr(from, to - from), "\\-\\-"));
  for (const std::string& option : listed) {
    SCOPED_TRACE(option);
    // The status is ignored on purpose: an option alone often fails for want of a source or a
    // value. What matters is that the command does not call it unknown.
    Run({option});
    EXPECT_EQ(err_.find("unknown option"), std::string::npos) << err_;
  }
}

TEST_F(PackCommand, VersionIsTheProjects) {
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(out_, "selfdoc-pack " SELFDOC_PROJECT_VERSION "\n");
}

// The manuals' footers name the version that the programs report.
TEST_F(PackCommand, ManualsNameTheProjectsVersion) {
  for (const char* manual : {SELFDOC_PACK_MANUAL, SELFDOC_VIEWER_MANUAL}) {
    SCOPED_TRACE(manual);
    std::ifstream in(manual);
    std::string heading;
    // Only the first line is examined, as that is where the page's heading stands.
    std::getline(in, heading);
    // The closing quote is part of the search, so a longer version that merely starts with the
    // project's does not match. A manual that cannot be opened leaves heading empty and fails here
    // too.
    EXPECT_NE(heading.find(" \"selfdoc " SELFDOC_PROJECT_VERSION "\" "), std::string::npos)
        << heading;
  }
}

// "-" is standard input; a plain text from a pipe is titled after the
// program, having no file name of its own.
TEST_F(PackCommand, ReadsTheSourceFromStandardInput) {
  // The title "sort" comes from the output's name. The dash in the input has no code page 437
  // byte, so it is written as two hyphens with a warning at column 6, right after "Sort" and a
  // space, and the build still succeeds.
  ASSERT_EQ(Run({"-q", "--plain", "-", "-o", "@sort"}, "Sort \xE2\x80\x94 lines\n"), 0) << err_;
  EXPECT_EQ(PackedText("sort"), "#sort\rSort -- lines\r");
  EXPECT_EQ(err_,
            "<stdin>:1:6: warning: U+2014 (\xE2\x80\x94) has no code page 437 byte; written as -- "
            "here and after\n");
  ASSERT_EQ(Run({"-", "-o", "@notes"}, GoodSource), 0) << err_;
  EXPECT_EQ(PackedText("notes"),
            "fNotes\r1\x0f"
            "2 to the end\rThe end\r");
  // Messages use "<stdin>" where a file's path would stand; position and status are the same as
  // for bad.sdoc.
  EXPECT_EQ(Run({"--check", "-"}, "Fine\n{link 1 nowhere}\n"), 1);
  EXPECT_EQ(err_,
            "<stdin>:2:1: error: no anchor \"nowhere\"; write {#nowhere} on the line it names\n");
  // After "--" a lone "-" still means standard input. The body "x" and its line end take 2 of the
  // 18 bytes; the rest is the title line, which counts toward the bytes but not the lines.
  EXPECT_EQ(Run({"--check", "--plain", "--", "-"}, "x\n"), 0) << err_;
  EXPECT_EQ(out_, "<stdin>: 1 line, 18 of 10000 bytes, no menu picks\n");
}

}  // namespace
