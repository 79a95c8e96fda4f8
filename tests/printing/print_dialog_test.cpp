// The P command's questions on the status row: which are asked, what they
// accept, and every way out before a job starts.
#include <gtest/gtest.h>

#include "console/standing_question.h"
#include "printing/print_fixture.h"
#include "support/byte_match.h"
#include "support/screen_match.h"

namespace {

// Each test queues the keys of a whole session, lets Start run through them, and then looks at
// what is left: the status row, the log of earlier screens, the printer's output, the files
// written and the page length in force. Since Start returns when the keys are used up, a question
// without an answer is still on the row afterwards. The questions come in a fixed order, target
// before range before page length, so a key missing from a script shifts every later key to the
// wrong question.
const std::string TargetPrompt = "Send to <P>rinter or <F>ile ? ";
const std::string RangePrompt = "<S>creen only or <W>hole manuscript ? ";

TEST(PrintDialog, AsksForTheTargetOnlyWhenFilesAreAllowed) {
  const struct {
    const char* Name;
    std::string Title;
    std::string FirstPrompt;
  } cases[] = {
      {"printer only", PrinterTitle, RangePrompt},
      {"printer or file", FileTitle, TargetPrompt},
  };
  // P is the one key pressed, so the first question is still standing when the row is read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PrintRun run(c.Title + "text\r");
    run.Keys().Press(PlainKey('p'));
    EXPECT_EQ(run.Start(), -1);
    EXPECT_TRUE(ShowsAt(run.run, 1, 25, c.FirstPrompt, 0x1E));
    // The rest of the row still shows the status line.
    EXPECT_EQ(run.run.At(c.FirstPrompt.size() + 1, 25).Attr, 0x70);
  }
}

TEST(PrintDialog, PrinterOnlyDocumentsPrintWithoutATargetQuestion) {
  PrintRun run(PrinterTitle + "text\r");
  PrintToPrinter(run.Keys(), {.Target = 0});
  EXPECT_EQ(run.Start(), -1);
  // One line of text and 59 line ends make the 60 lines that fill the page after its header.
  EXPECT_TRUE(
      SameBytes(PageLengthCommand() + Header(1) + "text\r\n" + LineEnds(59), run.Printed()));
}

TEST(PrintDialog, AnswersAreReadAsPlainKeyCodes) {
  const struct {
    const char* Name;
    uint16_t Key;
    bool Answered;
  } cases[] = {
      {"lower case p", PlainKey('p'), true},
      {"capital P", PlainKey('P'), true},
      // An extended key is a 0 and then its second code: Down's is 80, P.
      {"the Down arrow", KeyDown, true},
      {"Enter", KeyEnter, false},
      {"y", PlainKey('y'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PrintRun run(FileTitle + "text\r");
    run.Keys().Press(PlainKey('p')).Press(c.Key);
    EXPECT_EQ(run.Start(), -1);
    // An accepted key brings up the range question; a refused one leaves the target question where
    // it was.
    EXPECT_TRUE(ShowsAt(run.run, 1, 25, c.Answered ? RangePrompt : TargetPrompt, 0x1E));
  }
}

TEST(PrintDialog, EscEndsTheCommandAndANewPStartsAgain) {
  const struct {
    const char* Name;
    std::vector<uint16_t> Keys;
    bool InField;
  } cases[] = {
      {"at the target", {PlainKey('p'), PlainKey('x'), KeyEsc}, false},
      {"at the range", {PlainKey('p'), PlainKey('P'), PlainKey('q'), KeyEsc}, false},
      {"in the page length",
       {PlainKey('p'), PlainKey('p'), PlainKey('W'), PlainKey('7'), KeyEsc},
       true},
      {"in the file name",
       {PlainKey('p'), PlainKey('F'), PlainKey('w'), PlainKey('Y'), KeyEsc},
       true},
  };
  // Keys that are no answer, such as x and q, come before Esc in the first two cases, so Esc must
  // still work after a refused key.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PrintRun run(FileTitle + "text\r");
    // A find confirmed with Enter leaves the flag set.
    run.Keys().Press(PlainKey('f')).Type("te").Press(KeyEnter);
    for (uint16_t key : c.Keys) run.Keys().Press(key);
    run.Keys().Press(PlainKey('p'));
    EXPECT_EQ(run.Start(), -1);
    EXPECT_TRUE(ShowsAt(run.run, 1, 25, TargetPrompt, 0x1E));
    // The 7 typed before Esc must not reach the page length.
    EXPECT_EQ(run.run.State().PageLength, 66);
    // Esc in a text field clears the flag, while Esc at a one-key question leaves it as the find
    // set it.
    EXPECT_EQ(EntryAccepted, c.InField ? 0 : 1);
    EXPECT_FALSE(FileExists(run.PrinterFile()));
    EXPECT_FALSE(FileExists("OUTFILE"));
  }
}

TEST(PrintDialog, PageLengthFieldTakes13To199) {
  // Both bounds are tried from either side. 300 would be 44 if cut to a byte, which is in range,
  // so its refusal shows that the whole number is compared. A leading $ means hex: $14 is 20.
  const struct {
    std::string Typed;
    bool Accepted;
    std::string OfferedAgain;  // when refused
    int PageLength;
  } cases[] = {
      {"12", false, "12", 66},   {"13", true, "", 13},      {"199", true, "", 199},
      {"200", false, "200", 66}, {"300", false, "300", 66}, {"-5", false, "-5", 66},
      {"$14", true, "", 20},     {" 50", true, "", 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("typed \"" + c.Typed + "\"");
    PrintRun run(FileTitle + "text\r");
    run.Keys().Press(PlainKey('p')).Press(PlainKey('p')).Press(PlainKey('w'));
    run.Keys().Type(c.Typed).Press(KeyEnter);
    // An accepted length leads on to two more questions before the job starts; a refused one keeps
    // the field open, so Esc has to leave it.
    if (c.Accepted)
      run.Keys().Press(PlainKey('n')).Press(PlainKey('y'));
    else
      run.Keys().Press(KeyEsc);
    EXPECT_EQ(run.Start(), -1);
    EXPECT_EQ(run.run.State().PageLength, c.PageLength);
    if (c.Accepted) {
      EXPECT_TRUE(run.Printed().starts_with(PageLengthCommand(c.PageLength)));
    } else {
      // The field is five cells wide, so "12" is followed by three blanks.
      EXPECT_TRUE(run.Showed("Printing page length:  " + c.OfferedAgain +
                             std::string(5 - c.OfferedAgain.size(), ' ')));
      EXPECT_FALSE(FileExists(run.PrinterFile()));
    }
  }
}

TEST(PrintDialog, PageLengthIsKeptAndTextThatIsNoNumberResetsIt) {
  const struct {
    const char* Name;
    std::vector<uint16_t> Keys;
  } cases[] = {
      {"letters", {PlainKey('x')}},
      {"blanks", {PlainKey(' '), PlainKey(' ')}},
      // A first Backspace keeps the offered text, so two of them empty it.
      {"an empty field", {KeyBackspace, KeyBackspace}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PrintRun run(FileTitle + "text\r");
    // This job makes 20 the length in force and so the text that the next command offers.
    PrintToPrinter(run.Keys(), {.PageLength = "20"});
    // The next command offers 20; text that is no number turns it to 66.
    run.Keys().Press(PlainKey('p')).Press(PlainKey('p')).Press(PlainKey('w'));
    for (uint16_t key : c.Keys) run.Keys().Press(key);
    // Enter is refused and brings the field back with 66; Esc then leaves without a second job.
    run.Keys().Press(KeyEnter).Press(KeyEsc);
    EXPECT_EQ(run.Start(), -1);
    EXPECT_TRUE(run.Printed().starts_with(PageLengthCommand(20)));
    const Snapshot* offered20 = run.log.FirstShowing(1, 25, "Printing page length:  20   ");
    ASSERT_NE(offered20, nullptr);
    bool offered66Later = false;
    // The first command offered 66 as well, before 20 was typed. Starting from the first screen
    // with 20 leaves that one out, so a 66 found here comes from the reset.
    for (const Snapshot* shot = offered20; shot <= &run.log.Shots().back(); ++shot)
      offered66Later |= shot->RowText(25).starts_with("Printing page length:  66   ");
    EXPECT_TRUE(offered66Later);
    // The reset holds although the command ended with Esc.
    EXPECT_EQ(run.run.State().PageLength, 66);
  }
}

TEST(PrintDialog, ScreenRangeIsThePageOnScreen) {
  // A screen holds 23 body lines. PgDn keeps one of them, so the second page runs from 23 to 45,
  // and End shows 78 to 100.
  const struct {
    const char* Name;
    std::string Body;
    std::vector<uint16_t> Moves;
    int First, Last;  // the body lines printed
  } cases[] = {
      {"first page of a short document", NumberedLines(5), {}, 1, 5},
      {"first page of a long one", NumberedLines(100), {}, 1, 23},
      {"a page in the middle", NumberedLines(100), {KeyPgDn}, 23, 45},
      {"the end of a long document", NumberedLines(100), {KeyEnd}, 78, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string lines;
    // A line ends in a lone carriage return in the document and in CR LF in the output.
    for (int n = c.First; n <= c.Last; ++n) lines += "Line " + std::to_string(n) + "\r\n";
    for (const bool toFile : {false, true}) {
      SCOPED_TRACE(toFile ? "to a file" : "to the printer");
      PrintRun run(FileTitle + c.Body);
      for (uint16_t key : c.Moves) run.Keys().Press(key);
      if (toFile)
        PrintToFile(run.Keys(), {.Name = run.dir.Path("out"), .Range = 's'});
      else
        PrintToPrinter(run.Keys(), {.Range = 'S'});
      EXPECT_EQ(run.Start(), -1);
      const int count = c.Last - c.First + 1;
      // A file gets the bare lines. The printer also gets the page length command, the header and
      // line ends up to 60 lines: 23 lines are followed by 37.
      EXPECT_TRUE(toFile ? SameBytes(lines, ReadFile(run.dir.Path("out")))
                         : SameBytes(PageLengthCommand() + Header(1) + lines + LineEnds(60 - count),
                                     run.Printed()));
      // Both questions belong to the whole manuscript and are skipped for the screen.
      EXPECT_FALSE(run.Showed("Printing page length"));
      EXPECT_FALSE(run.Showed("Pause after each page"));
    }
  }
}

TEST(PrintDialog, ScreenRangeKeepsThePageLengthInForce) {
  PrintRun run(FileTitle + NumberedLines(3));
  // The first job prints the whole manuscript, since that range asks for the length; the second
  // prints the screen and has to use the same 14.
  run.Keys().Press(PlainKey('p')).Press(PlainKey('p')).Press(PlainKey('w'));
  run.Keys().Type("14").Press(KeyEnter).Press(PlainKey('n')).Press(PlainKey('y'));
  PrintToPrinter(run.Keys(), {.Range = 's'});
  EXPECT_EQ(run.Start(), -1);
  const std::string job = PageLengthCommand(14) + Header(1) + "Line 1\r\nLine 2\r\n\f" + Header(2) +
                          "Line 3\r\n" + LineEnds(59);
  EXPECT_TRUE(SameBytes(job + job, run.Printed()));
}

TEST(PrintDialog, AnExistingFileIsOverwrittenOnlyAfterY) {
  const struct {
    char Answer;
    std::string Left;
  } cases[] = {{'n', "old contents"}, {'Y', "text\r\n"}};
  // The new text is shorter than the old contents, so a file that was not emptied first would show
  // a remainder.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    PrintRun run(FileTitle + "text\r");
    WriteFile(run.dir.Path("out"), "old contents");
    PrintToFile(run.Keys(), {.Name = run.dir.Path("out")});
    // The x is no answer and must leave the question standing for the key after it.
    run.Keys().Press(PlainKey('x')).Press(PlainKey(c.Answer));
    EXPECT_EQ(run.Start(), -1);
    EXPECT_TRUE(run.Showed("File already exists.  Overwrite ? (Y/N) "));
    EXPECT_EQ(ReadFile(run.dir.Path("out")), c.Left);
  }
}

TEST(PrintDialog, AFolderIsNoFileThatExists) {
  for (const char* name : {".", "..", "{dir}"}) {
    SCOPED_TRACE(name);
    PrintRun run(FileTitle + "text\r");
    // Makes "." and ".." relative to the test's own folder. Declared after run, it is destroyed
    // before run is.
    const ScopedDirectory inside(run.dir.Root());
    PrintToFile(run.Keys(), {.Name = std::string(name) == "{dir}" ? run.dir.Root() : name});
    EXPECT_EQ(run.Start(), -1);
    EXPECT_FALSE(run.Showed("File already exists"));
    EXPECT_TRUE(run.Showed("File not found "));
  }
}

// A device named as the file takes the text at once: none is a file that
// could be there already.
TEST(PrintDialog, ADeviceAsksNoOverwriteQuestion) {
  // Case, a colon or an extension makes no difference to a device name. NUL swallows the text; the
  // printer gets it as a file would, without page length command or header.
  const struct {
    const char* Name;
    std::string Printed;
  } cases[] = {{"NUL", ""},          {"nul:", ""},        {"nul.txt", ""},
               {"LPT1", "text\r\n"}, {"prn", "text\r\n"}, {"prn.txt", "text\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PrintRun run(FileTitle + "text\r");
    PrintToFile(run.Keys(), {.Name = c.Name});
    EXPECT_EQ(run.Start(), -1);
    EXPECT_FALSE(run.Showed("File already exists"));
    EXPECT_TRUE(run.Showed("  SENDING TO FILE "));
    EXPECT_EQ(run.Printed(), c.Printed);
  }
}

// The printer named as the file is the printer, checked as the printer is.
TEST(PrintDialog, ThePrinterNamedAsAFileIsCheckedFirst) {
  for (const char* name : {"LPT1", "lpt1:", "PRN", "prn.txt"}) {
    SCOPED_TRACE(name);
    PrintRun run(FileTitle + "text\r", "");
    PrintToFile(run.Keys(), {.Name = name});
    EXPECT_EQ(run.Start(), -1);
    const Snapshot* shown = run.log.FirstShowing(1, 25, "   PRINTER NOT READY    ");
    ASSERT_NE(shown, nullptr);
    // The bell comes before the message, not after it.
    EXPECT_EQ(shown->BellsBefore, 1);
    EXPECT_FALSE(run.Showed("File not found"));
    EXPECT_FALSE(run.Showed("  SENDING TO FILE "));
  }
}

TEST(PrintDialog, NewFileIsNotQuestioned) {
  PrintRun run(FileTitle + "text\r");
  PrintToFile(run.Keys(), {.Name = run.dir.Path("new")});
  EXPECT_EQ(run.Start(), -1);
  EXPECT_FALSE(run.Showed("File already exists"));
  EXPECT_EQ(ReadFile(run.dir.Path("new")), "text\r\n");
  // The name was confirmed with Enter, which sets the flag.
  EXPECT_EQ(EntryAccepted, 1);
}

TEST(PrintDialog, PrinterThatIsNotReadyEndsTheCommand) {
  // No printer at all, and a folder named as the printer.
  for (const std::string setting : {"", "{dir}"})
    for (const char range : {'s', 'w'}) {
      SCOPED_TRACE(setting + range);
      PrintRun run(FileTitle + "text\r", setting);
      run.Keys().Press(PlainKey('p')).Press(PlainKey('p')).Press(PlainKey(range));
      EXPECT_EQ(run.Start(), -1);
      const Snapshot* shown = run.log.FirstShowing(1, 25, "   PRINTER NOT READY    ");
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->BellsBefore, 1);
      // The message stands for 2000 ms, and nothing else in the command waits.
      EXPECT_EQ(run.run.Time().Elapsed(), 2000u);
      // With the range w this shows that the printer is checked right after the range question,
      // before the questions that follow it.
      EXPECT_FALSE(run.Showed("Printing page length"));
      EXPECT_FALSE(run.Showed("Send standard Epson printer codes"));
    }
}

TEST(PrintDialog, FileTargetDoesNotAskThePrinter) {
  // The empty setting means no printer, so any check of it would ring the bell.
  PrintRun run(FileTitle + "text\r", "");
  PrintToFile(run.Keys(), {.Name = run.dir.Path("out")});
  EXPECT_EQ(run.Start(), -1);
  EXPECT_EQ(run.run.Calls().Bells(), 0);
  EXPECT_EQ(ReadFile(run.dir.Path("out")), "text\r\n");
}

// A question's keys by BIOS key word: its answers in either case, and a
// two-byte key by its second code, as the questions read it.
TEST(PrintDialog, AQuestionTakesItsAnswersOnly) {
  {
    // The inner block destroys this question before the next one is made.
    const Asking target('P', 'F', 27);
    // The low byte is the character: p, P, f and Esc. In 0x5000 it is 0, so the high byte counts,
    // and 0x50 is P.
    for (const uint16_t word : {0x1970, 0x1950, 0x2166, 0x011B, 0x5000})
      EXPECT_TRUE(QuestionTakesKey(word)) << std::hex << word;
    // s and Enter are no answers, and Up's second code 0x48 is H. 0x9B is 155, which would pass
    // for Esc, 27, if its top bit were dropped.
    for (const uint16_t word : {0x1F73, 0x1C0D, 0x4800, 0x9B00})
      EXPECT_FALSE(QuestionTakesKey(word)) << std::hex << word;
  }
  const Asking yesNo('Y', 'N');
  EXPECT_TRUE(QuestionTakesKey(0x1579));
  // Esc is taken only by a question that lists 27 among its answers.
  EXPECT_FALSE(QuestionTakesKey(0x011B));
}

}  // namespace
