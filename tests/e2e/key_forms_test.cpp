// Keys in the forms that terminals send, each under the terminal types it
// is met in, on a document whose every line carries links: a sequence that
// leaks out as digits follows one and shows.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "e2e/expected_screen.h"
#include "e2e/pty_session.h"
#include "support/modified_keys.h"
#include "support/pc_keys.h"

namespace {

// A terminal type to run under, with the colour depth the expected looks are worked out in; a
// wrong depth here would show up as differing cells, not as a key fault.
struct TerminalType {
  const char* Name;
  ColourDepth Depth;
};
constexpr TerminalType TerminalTypes[] = {
    {"xterm-256color", ColourDepth::Palette256}, {"screen-256color", ColourDepth::Palette256},
    {"tmux-256color", ColourDepth::Palette256},  {"linux", ColourDepth::Eight},
    {"rxvt-unicode", ColourDepth::Sixteen},
};

// Gives lines labelled l1 to l80, each with links 1 to 9 to l41 to l49. Whichever line is on top,
// a stray 5 would follow its link to l45 and move the screen.
std::string LinksEverywhere() {
  std::string source = "{title f}Every line links\n";
  for (int line = 1; line <= 80; ++line) {
    source += "{#l" + std::to_string(line) + "}line " + std::to_string(line);
    for (int digit = 1; digit <= 9; ++digit)
      source += " {link " + std::to_string(digit) + " l" + std::to_string(40 + digit) + "}";
    source += "\n";
  }
  return source;
}

struct Form {
  const char* Name;
  const char* Bytes;
  std::vector<uint16_t> Keys;
};

// Up, PgUp and Home have nowhere to go from the first screen, so those forms page down first.
// Alt-3 as Esc 3 is written as two literals because a 3 straight after \x1b would be read as part
// of the hex escape. The meta form is the character with its top bit set: '3' is 0x33 and becomes
// 0xB3, which as U+00B3 in UTF-8 is C2 B3.
const Form Forms[] = {
    {"CSI Down", "\x1b[B", {KeyDown}},
    {"SS3 Down", "\x1bOB", {KeyDown}},
    {"PgDn", "\x1b[6~", {KeyPgDn}},
    {"PgDn, CSI Up", "\x1b[6~\x1b[A", {KeyPgDn, KeyUp}},
    {"PgDn, SS3 Up", "\x1b[6~\x1bOA", {KeyPgDn, KeyUp}},
    {"PgDn, PgUp", "\x1b[6~\x1b[5~", {KeyPgDn, KeyPgUp}},
    {"PgDn, CSI H", "\x1b[6~\x1b[H", {KeyPgDn, KeyHome}},
    {"PgDn, SS3 H", "\x1b[6~\x1bOH", {KeyPgDn, KeyHome}},
    {"PgDn, CSI 1 ~", "\x1b[6~\x1b[1~", {KeyPgDn, KeyHome}},
    {"PgDn, CSI 7 ~", "\x1b[6~\x1b[7~", {KeyPgDn, KeyHome}},
    {"CSI F", "\x1b[F", {KeyEnd}},
    {"SS3 F", "\x1bOF", {KeyEnd}},
    {"CSI 4 ~", "\x1b[4~", {KeyEnd}},
    {"CSI 8 ~", "\x1b[8~", {KeyEnd}},
    {"Insert", "\x1b[2~", {KeyIns}},
    {"Delete", "\x1b[3~", {KeyDel}},
    {"SS3 F1", "\x1bOP", {KeyF1}},
    {"CSI 11 ~ F1", "\x1b[11~", {KeyF1}},
    {"Linux F1", "\x1b[[A", {KeyF1}},
    {"Ctrl-PgDn", "\x1b[6;5~", {KeyCtrlPgDn}},
    {"Ctrl-Down", "\x1b[1;5B", {ScanKey(0x91)}},
    {"Shift-F3", "\x1b[1;2R", {ScanKey(0x56)}},
    {"Alt-F10", "\x1b[21;3~", {ScanKey(0x71)}},
    {"Alt-3 as Esc 3",
     "\x1b"
     "3",
     {KeyAltDigit(3)}},
    {"Alt-3 as meta", "\xb3", {KeyAltDigit(3)}},
    // xterm's eight-bit input in a UTF-8 locale.
    {"Alt-3 as U+00B3", "\xc2\xb3", {KeyAltDigit(3)}},
    {"Alt-0 as U+00B0", "\xc2\xb0", {KeyAltDigit(0)}},
    {"Alt-D as U+00E4", "\xc3\xa4", {KeyAltD}},
};

// Each pair gets a terminal of its own, so no form starts from the screen another one left. The
// first screen is worked out once, as it depends on the document alone, and has to be up before
// any bytes are sent.
TEST(KeyForms, EachFormUnderEachTerminalType) {
  const PackedProgram packed(LinksEverywhere());
  const std::string& program = packed.Path();
  ExpectedScreen first(program, {});
  for (const TerminalType& type : TerminalTypes) {
    for (const Form& form : Forms) {
      SCOPED_TRACE(std::string(type.Name) + ": " + form.Name);
      PtySession terminal;
      terminal.Start(program, {}, {std::string("TERM=") + type.Name});
      ASSERT_TRUE(WaitForScreen(terminal, first, type.Depth))
          << Differences(terminal, first.PC(), type.Depth);
      ExpectedScreen after(program, form.Keys);
      terminal.Send(form.Bytes);
      EXPECT_TRUE(WaitForScreen(terminal, after, type.Depth))
          << Differences(terminal, after.PC(), type.Depth);
    }
  }
}

// Starts Program in Terminal and waits until its first screen shows.
void StartShowingTheFirstScreen(PtySession& terminal, const std::string& program) {
  terminal.Start(program, {});
  ExpectedScreen first(program, {});
  // A fatal assertion leaves only this function, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  ASSERT_TRUE(WaitForScreen(terminal, first)) << Differences(terminal, first.PC());
}

// The table of modified keys, one after another in xterm's forms: the
// screen after each is the PC's after the same BIOS words, whether the
// viewer acts on the key or not.
TEST(KeyForms, ModifiedKeysDoWhatThePcsWordsDo) {
  const PackedProgram packed(LinksEverywhere());
  const std::string& program = packed.Path();
  PtySession terminal;
  ASSERT_NO_FATAL_FAILURE(StartShowingTheFirstScreen(terminal, program));
  // Every ExpectedScreen starts the document afresh while the terminal session runs on, so the
  // words pile up and the whole history is replayed for each key. The opening PgDn gives keys that
  // move up room to show it.
  std::vector<uint16_t> words{KeyPgDn};
  terminal.Send("\x1b[6~");
  ExpectedScreen paged(program, words);
  ASSERT_TRUE(WaitForScreen(terminal, paged)) << Differences(terminal, paged.PC());
  for (const ModifiedKey& key : ModifiedKeys()) {
    words.push_back(key.Word);
    terminal.Send(key.Xterm);
    // Waiting for a matching screen would not do here: a key that changes nothing matches at once,
    // perhaps before it has been read. The mismatch below is fatal because a wrong screen would
    // carry over into the keys that follow.
    ASSERT_TRUE(terminal.WaitUntilIdle(WaitMs)) << key.Name();
    ExpectedScreen after(program, words);
    ASSERT_EQ(Differences(terminal, after.PC()), "") << "after " << key.Name();
  }
}

TEST(KeyForms, UnknownSequencesChangeNothing) {
  const PackedProgram packed(LinksEverywhere());
  const std::string& program = packed.Path();
  PtySession terminal;
  ASSERT_NO_FATAL_FAILURE(StartShowingTheFirstScreen(terminal, program));
  ExpectedScreen first(program, {});
  for (const char* unknown : {"\x1b[1;5X", "\x1b[99~", "\x1b[16~", "\x1b[?1;2c", "\x1b[>0;95;0c",
                              "\x1bO5z", "\x1b[200~", "\x1b[I", "\x1b[1;2;3;4~"}) {
    terminal.Send(unknown);
    // Adding 1 skips the Esc, so the failure message prints the sequence as text instead of
    // sending it to the reader's terminal.
    ASSERT_TRUE(terminal.WaitUntilIdle(WaitMs)) << "after " << unknown + 1;
    EXPECT_EQ(Differences(terminal, first.PC()), "") << "after " << unknown + 1;
  }
  // And the keys after them still arrive.
  ExpectedScreen down(program, {KeyDown});
  terminal.Send("\x1b[B");
  EXPECT_TRUE(WaitForScreen(terminal, down)) << Differences(terminal, down.PC());
}

TEST(KeyForms, CtrlBackslashIsAKeyWithNothingToDo) {
  PtySession terminal;
  terminal.Start(SELFDOC_PROGRAM, {});
  ExpectedScreen first(SELFDOC_PROGRAM, {});
  ASSERT_TRUE(WaitForScreen(terminal, first)) << Differences(terminal, first.PC());
  terminal.Send("\x1c");
  ASSERT_TRUE(terminal.WaitUntilIdle(WaitMs));
  EXPECT_EQ(Differences(terminal, first.PC()), "");
  // A timeout of 0 asks whether the program has ended without waiting for it. It comes after the
  // idle wait, so the key has had its chance to act.
  EXPECT_FALSE(terminal.WaitForExit(0).has_value()) << "Ctrl-\\ ended the program";
  terminal.Send("\x1b");
  const std::optional<int> ended = terminal.WaitForExit(WaitMs);
  ASSERT_TRUE(ended.has_value()) << "still running after Esc";
  // This is a raw wait status, so WIFEXITED comes first: WEXITSTATUS means something only for a
  // program that exited by itself, not for one killed by a signal.
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended;
}

}  // namespace
