// The print job: whole byte streams to a file standing in for the printer
// and to output files, and the ways a job ends early.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "printing/print_fixture.h"
#include "support/byte_match.h"

namespace {

// "Line 1\r" .. "Line N\r" as either target receives them.
std::string Printed(int first, int last) {
  std::string text;
  for (int n = first; n <= last; ++n) text += "Line " + std::to_string(n) + "\r\n";
  return text;
}

TEST(PrintJob, LaysOutPagesOnThePrinter) {
  const struct {
    const char* Name;
    std::string Body;
    std::string PageLength;  // typed into the field; empty keeps 66
    std::string Expected;
  } cases[] = {
      {"54 lines fill one page", NumberedLines(54), "",
       PageLengthCommand() + Header(1) + Printed(1, 54) + LineEnds(6)},
      {"a 55th line starts page 2", NumberedLines(55), "",
       PageLengthCommand() + Header(1) + Printed(1, 54) + "\f" + Header(2) + Printed(55, 55) +
           LineEnds(59)},
      {"13 lines a page hold one document line", NumberedLines(3), "13",
       PageLengthCommand(13) + Header(1) + Printed(1, 1) + "\f" + Header(2) + Printed(2, 2) + "\f" +
           Header(3) + Printed(3, 3) + LineEnds(59)},
      {"past 60 lines no end lines follow", NumberedLines(61), "199",
       PageLengthCommand(199) + Header(1) + Printed(1, 61)},
      {"an unterminated last line counts as open", "Line 1\rtail", "",
       PageLengthCommand() + Header(1) + "Line 1\r\ntail" + LineEnds(59)},
      {"a wide line is one line", std::string(200, 'w') + "\r", "",
       PageLengthCommand() + Header(1) + std::string(200, 'w') + "\r\n" + LineEnds(59)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PrintRun run(FileTitle + c.Body);
    PrintToPrinter(run.Keys(), {.PageLength = c.PageLength});
    EXPECT_EQ(run.Start(), -1);
    EXPECT_TRUE(SameBytes(c.Expected, run.Printed()));
  }
}

TEST(PrintJob, NumbersPagesRightAlignedInColumn73) {
  PrintRun run(FileTitle + NumberedLines(9 * 54 + 1));
  PrintToPrinter(run.Keys());
  EXPECT_EQ(run.Start(), -1);
  std::string expected = PageLengthCommand();
  for (int page = 1; page <= 10; ++page) {
    if (page > 1) expected += "\f";
    expected += Header(page) + Printed((page - 1) * 54 + 1, page == 10 ? 487 : page * 54);
  }
  expected += LineEnds(59);
  EXPECT_TRUE(SameBytes(expected, run.Printed()));
  const std::string printed = run.Printed();
  EXPECT_NE(printed.find("\f" + std::string(72, ' ') + "9.\r\n\r\n"), std::string::npos);
  EXPECT_NE(printed.find("\f" + std::string(71, ' ') + "10.\r\n\r\n"), std::string::npos);
}

// Every byte that the job treats specially: the style codes, a TAB, a form
// feed and a byte above 127 that pass through, a link, and a link whose
// marker is followed by a style code.
const std::string Marked = std::string("a\x03u\x04\x06") + "b\x05\x10i\x11\tX\x0c\xc8" + "2\x0f" +
                           "17" + "\x0f\x06" + "5z\r";

TEST(PrintJob, TranslatesStyleBytesForEachTarget) {
  const std::string eightBlanks(8, ' ');
  const std::string onPrinter = std::string("a\x1b-\x01u\x1b-") + '\0' +
                                "\x1b"
                                "Eb\x1b"
                                "F\x1b"
                                "4i\x1b"
                                "5" +
                                eightBlanks +
                                "X\x0c\xc8"
                                "2\x1b"
                                "Ez\r\n";
  const std::string plain = "aubi" + eightBlanks +
                            "X\x0c\xc8"
                            "2z\r\n";
  const std::string styled = std::string("a\x03u\x04\x06") + "b\x05\x10i\x11" + eightBlanks +
                             "X\x0c\xc8"
                             "2\x06z\r\n";
  const struct {
    const char* Name;
    bool ToFile;
    char Answer;  // to the Epson or the style question
    std::string Expected;
  } cases[] = {
      {"printer with Epson codes", false, 'y',
       PageLengthCommand() + Header(1) + onPrinter + LineEnds(59)},
      {"printer without them", false, 'n', PageLengthCommand() + Header(1) + plain + LineEnds(59)},
      {"file with style bytes", true, 'y', styled},
      {"file without them", true, 'n', plain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PrintRun run(FileTitle + Marked);
    if (c.ToFile)
      PrintToFile(run.Keys(), {.Name = run.dir.Path("out"), .Style = c.Answer});
    else
      PrintToPrinter(run.Keys(), {.Epson = c.Answer});
    EXPECT_EQ(run.Start(), -1);
    EXPECT_TRUE(
        SameBytes(c.Expected, ReadFile(c.ToFile ? run.dir.Path("out") : run.PrinterFile())));
    if (c.ToFile) {
      EXPECT_FALSE(FileExists(run.PrinterFile()));
    }
  }
}

TEST(PrintJob, FileGetsTextOnlyWhateverThePageCount) {
  PrintRun run(FileTitle + NumberedLines(120));
  PrintToFile(run.Keys(), {.Name = run.dir.Path("out")});
  EXPECT_EQ(run.Start(), -1);
  EXPECT_TRUE(SameBytes(Printed(1, 120), ReadFile(run.dir.Path("out"))));
}

TEST(PrintJob, PausesAfterEachPageWhenAsked) {
  const struct {
    char Answer;
    std::string Expected;
  } cases[] = {
      // The form feed goes out before the question; N leaves the new page bare.
      {'n', PageLengthCommand() + Header(1) + Printed(1, 54) + "\f"},
      {'y', PageLengthCommand() + Header(1) + Printed(1, 54) + "\f" + Header(2) + Printed(55, 55) +
                LineEnds(59)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    PrintRun run(FileTitle + NumberedLines(55));
    PrintToPrinter(run.Keys(), {.Pause = 'y'});
    // Esc and other keys are no answer.
    run.Keys().Press(KeyEsc).Press(PlainKey('x')).Press(PlainKey(c.Answer));
    EXPECT_EQ(run.Start(), -1);
    EXPECT_TRUE(SameBytes(c.Expected, run.Printed()));
    EXPECT_TRUE(run.Showed("Continue with next page ? (Y/N) "));
    EXPECT_EQ(run.run.State().LastKey, c.Answer - 'a' + 'A');
  }
}

TEST(PrintJob, EscStopsBeforeTheNextByteAndANewJobStartsAtPage1) {
  PrintRun run(FileTitle + "0123456789ABCDEF\r");
  PrintToPrinter(run.Keys());
  // The job looks for a key once a byte: x arrives at the fourth look and is
  // dropped, Esc at the ninth, after eight bytes.
  run.Keys().DuringWork(PlainKey('x'), 3).DuringWork(KeyEsc, 4);
  PrintToPrinter(run.Keys(), {.Range = 's'});
  EXPECT_EQ(run.Start(), -1);
  const std::string first = PageLengthCommand() + Header(1) + "01234567";
  const std::string second =
      PageLengthCommand() + Header(1) + "0123456789ABCDEF\r\n" + LineEnds(59);
  EXPECT_TRUE(SameBytes(first + second, run.Printed()));
}

TEST(PrintJob, EscStopsAFileJob) {
  PrintRun run(FileTitle + NumberedLines(40));
  PrintToFile(run.Keys(), {.Name = run.dir.Path("out")});
  run.Keys().DuringWork(KeyEsc, 20);
  EXPECT_EQ(run.Start(), -1);
  // Twenty document bytes; the two line ends among them are CR LF.
  EXPECT_TRUE(SameBytes(Printed(1, 2) + "Line 3", ReadFile(run.dir.Path("out"))));
}

TEST(PrintJob, FileFailuresRingAndTellAndTheViewerGoesOn) {
  const struct {
    const char* Name;
    std::string Body;
    std::string FileName;  // "{dir}" is the run's folder
    bool Overwrite;        // the file exists and the question comes
    std::string Message;
    int Bells;
  } cases[] = {
      {"a full disk", NumberedLines(60), "/dev/full", true, "Out of disk space ", 1},
      {"a full disk found at close", "short\r", "/dev/full", true, "Out of disk space ", 1},
      {"a folder that does not exist", "short\r", "{dir}/none/out", false, "File not found ", 0},
      {"an empty name", "short\r", "", false, "File not found ", 0},
      // Neither waits for a reader nor writes over the screen.
      {"a named pipe", "short\r", "{dir}/pipe", false, "File not found ", 0},
      {"a terminal", "short\r", "{tty}", false, "File not found ", 0},
  };
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PrintRun run(FileTitle + c.Body);
    std::string name = c.FileName;
    if (name.starts_with("{dir}")) name = run.dir.Root() + name.substr(5);
    if (name == "{tty}") name = ::ptsname(terminal);
    if (name.ends_with("/pipe")) {
      ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
    }
    run.Keys().Press(PlainKey('p')).Press(PlainKey('f')).Press(PlainKey('w')).Press(PlainKey('y'));
    // A first printable key replaces the offered name; a Backspace then
    // leaves the field empty.
    if (name.empty())
      run.Keys().Press(PlainKey('a')).Press(KeyBackspace);
    else
      run.Keys().Type(name);
    run.Keys().Press(KeyEnter);
    if (c.Overwrite) run.Keys().Press(PlainKey('y'));
    EXPECT_EQ(run.Start(), -1);
    const Snapshot* shown = run.log.FirstShowing(1, 25, c.Message);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(run.run.Calls().Bells(), c.Bells);
    EXPECT_EQ(shown->BellsBefore, c.Bells);
    EXPECT_EQ(run.run.Time().Elapsed(), 2000u);
    EXPECT_EQ(run.run.RowText(25).substr(8, 9), "<P>rint, ");
  }
  ::close(terminal);
}

// Lets the process write files no longer than Bytes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &kept_);
    keptSignal_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = kept_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &kept_);
    ::signal(SIGXFSZ, keptSignal_);
  }

 private:
  rlimit kept_;
  sighandler_t keptSignal_;
};

TEST(PrintJob, AFullDiskKeepsWhatWasWritten) {
  PrintRun run(FileTitle + NumberedLines(100));
  PrintToFile(run.Keys(), {.Name = run.dir.Path("out")});
  {
    FileSizeLimit limit(300);
    EXPECT_EQ(run.Start(), -1);
  }
  EXPECT_TRUE(run.Showed("Out of disk space "));
  EXPECT_EQ(run.run.Calls().Bells(), 1);
  EXPECT_TRUE(SameBytes(Printed(1, 100).substr(0, 300), ReadFile(run.dir.Path("out"))));
}

TEST(PrintJob, CommandPrinterGetsTheSameStream) {
  PrintRun run(FileTitle + Marked + NumberedLines(60), "|cat > {dir}/spool");
  PrintToPrinter(run.Keys());
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.run.Calls().Bells(), 0);
  std::string expected = PageLengthCommand() + Header(1) + std::string("a\x1b-\x01u\x1b-") + '\0' +
                         "\x1b"
                         "Eb\x1b"
                         "F\x1b"
                         "4i\x1b"
                         "5" +
                         std::string(8, ' ') +
                         "X\x0c\xc8"
                         "2\x1b"
                         "Ez\r\n" +
                         Printed(1, 53) + "\f" + Header(2) + Printed(54, 60) + LineEnds(53);
  EXPECT_TRUE(SameBytes(expected, ReadFile(run.dir.Path("spool"))));
}

TEST(PrintJob, PrinterFailuresAreNotPassedOverInSilence) {
  const struct {
    const char* Name;
    std::string Setting;
    std::string Body;
  } cases[] = {
      {"a command that fails", "|cat > /dev/null; exit 1", "short\r"},
      // More than a pipe holds, to a command that reads none of it.
      {"a command that quits early", "|true", std::string(9000, '\t') + "\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PrintRun run(FileTitle + c.Body, c.Setting);
    PrintToPrinter(run.Keys());
    EXPECT_EQ(run.Start(), -1);
    const Snapshot* shown = run.log.FirstShowing(1, 25, "   PRINTER NOT READY    ");
    ASSERT_NE(shown, nullptr);
    // The message covers only its own length of the job's one.
    EXPECT_EQ(shown->RowText(25).substr(24, 10), " cancel)  ");
    EXPECT_EQ(shown->At(34, 25).Attr, 0x1E);
    EXPECT_EQ(run.run.Calls().Bells(), 1);
    EXPECT_EQ(run.run.RowText(25).substr(8, 9), "<P>rint, ");
  }
}

}  // namespace
