// The DOS program and the stand-in PC build agree on everything a reader
// sees and keeps: every screen shown, the cursor, the bells, the printer's
// bytes, the files and the exit code.
#include "dos/both_builds.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/bios_clock.h"
#include "console/pc_keyboard.h"
#include "support/pc_keys.h"
#include "support/viewer_run.h"

namespace {

using KeyScript = std::function<void(ScriptedKeys&)>;

// The script runs long after this function has returned, so the keys are captured by value. A
// reference would dangle by then.
KeyScript Presses(std::vector<uint16_t> keys) {
  return [keys](ScriptedKeys& script) {
    for (uint16_t key : keys) script.Press(key);
  };
}

// Joins two scripts into one, and nests for longer ones: open a prompt, type the text, press
// Enter.
KeyScript Then(KeyScript first, KeyScript second) {
  return [first, second](ScriptedKeys& script) {
    first(script);
    second(script);
  };
}

KeyScript Typing(const std::string& text) {
  return [text](ScriptedKeys& script) { script.Type(text); };
}

const std::string Numbered = "fNumbered lines\r" + NumberedLines(60);
// A link to line 40 labelled 4 on line 3, and a menu pick to line 50.
const std::string Linked =
    "fLinks\rL1\rL2\rL3 see 4\x0F"
    "40\rmenu 1\x0F"
    "50\r" +
    NumberedLines(56, "L");
// Bold, underline and italic words beside a tab and a link.
const std::string Styled =
    "fStyles\rplain \x03"
    "bold\x04 \x05under\x06 \x10ital\x11\tafter a tab\r2 \x0F"
    "1 linked\r";

// Builds a scenario for an EGA/VGA display without parameters; tests change the other fields
// afterwards. Empty braces for the keys leave the function unset, and Observe then presses
// nothing.
Scenario Case(std::string name, const std::string& text, KeyScript keys, std::string shows) {
  Scenario s;
  s.Name = std::move(name);
  s.Block = MakeBlock(text);
  s.Keys = std::move(keys);
  s.Shows = std::move(shows);
  return s;
}

// The expected text is looked for only on the PC side, since SameOutcome requires the DOS screens
// to be equal. Without that check, two runs that both missed the point of the scenario would still
// pass.
void ExpectSame(const Scenario& scenario) {
  SCOPED_TRACE(scenario.Name);
  const Outcome pc = OnStandInPc(scenario);
  const Outcome dos = OnEmulatedDos(scenario);
  EXPECT_TRUE(Showed(pc, scenario.Shows)) << "never shown: " << scenario.Shows;
  EXPECT_TRUE(SameOutcome(pc, dos));
}

TEST(BothBuilds, MoveAlikeAtBothEnds) {
  const Scenario cases[] = {
      Case("first page and status row", Numbered, {}, "More.."),
      Case("down and up past the top", Numbered,
           Presses({KeyDown, KeyDown, KeyDown, KeyUp, KeyUp, KeyUp, KeyUp}), "Line 26"),
      Case("paging to the end and past it", Numbered,
           Presses({KeyPgDn, KeyPgDn, KeyPgDn, KeyDown, KeyEnd, KeyPgDn, KeyDown}), "End"),
      Case("home, page up at the top, space", Numbered,
           Presses({KeyEnd, KeyHome, KeyPgUp, KeySpace, KeyUp}), "Line 60"),
      Case("a document without a title", NumberedLines(30), Presses({KeyPgDn, KeyUp}), "Line 30"),
      Case("Esc ends the program", Numbered, Presses({KeyPgDn, KeyEsc}), "Line 44"),
  };
  for (const Scenario& s : cases) ExpectSame(s);

  // Every store waits for a retrace there, the scrolled rows' included.
  Scenario cga =
      Case("scrolling on a CGA", Numbered, Presses({KeyDown, KeyUp, KeyPgDn, KeyEsc}), "Line 24");
  // SameOutcome also compares the number of status port reads, so both builds must wait equally
  // often and not just draw the same cells.
  cga.Kind = DisplayKind::Cga;
  ExpectSame(cga);
}

// 18 is the highest colour accepted and 19 the first refused. "abc" is no number at all, while
// "-1" is one but lies below the range.
TEST(BothBuilds, TakeTheColourParameterAlike) {
  const struct {
    const char* Param;
    const char* Shows;
  } params[] = {{"5", "Line 23"},
                {"18", "Line 23"},
                {"19", "Valid colours 0..18"},
                {"abc", "Valid colours 0..18"},
                {"-1", "Valid colours 0..18"}};
  for (const auto& [param, shows] : params) {
    Scenario s = Case(std::string("parameter ") + param, Numbered, Presses({KeyEsc}), shows);
    s.Params = {param};
    ExpectSame(s);
  }
  // Finding the title on the screen shows that the page came up in spite of the extra parameter.
  Scenario two = Case("two parameters are ignored", Numbered, {}, "Numbered lines");
  two.Params = {"3", "4"};
  ExpectSame(two);
  Scenario mono =
      Case("monochrome takes scheme 0", Numbered, Presses({KeyDown, KeyEsc}), "Line 24");
  mono.Kind = DisplayKind::Monochrome;
  ExpectSame(mono);
}

TEST(BothBuilds, FollowLinksMenusAndFindsAlike) {
  const Scenario cases[] = {
      Case("a link", Linked, Presses({'4'}), "L40"),
      Case("a link that names no line",
           Linked + "x 7\x0F"
                    "900\r",
           Presses({KeyEnd, '7'}), "Invalid line number"),
      Case("a menu pick and the menu", Linked, Presses({KeyAltDigit(1), KeyAltDigit(0)}), "L50"),
      Case("a find with its highlight", Numbered,
           Then(Presses({'f'}), Then(Typing("line 42"), Presses({KeyEnter}))), "Line 42"),
      Case("a find and a repeat", Numbered,
           Then(Presses({'f'}), Then(Typing("ne 1"), Presses({KeyEnter, 'r', 'r'}))), "Line 11"),
      Case("NOT FOUND", Numbered, Then(Presses({'f'}), Then(Typing("zzz"), Presses({KeyEnter}))),
           "NOT FOUND"),
      Case("styled text", Styled, Presses({KeyDown}), "plain bold under ital"),
  };
  for (const Scenario& s : cases) ExpectSame(s);
}

TEST(BothBuilds, ShowTheHelpBoxAlike) {
  // Each display gets two runs: one stops with the box still up on a later page, the other opens
  // it on the first page and goes on with Down and Esc.
  for (const DisplayKind kind : {DisplayKind::EgaVga, DisplayKind::Cga, DisplayKind::Monochrome}) {
    Scenario s = Case("help box", Numbered, Presses({KeyPgDn, KeyF1}), "- Help -");
    s.Kind = kind;
    ExpectSame(s);
    s.Keys = Presses({KeyF1, KeyDown, KeyEsc});
    ExpectSame(s);
  }
}

TEST(BothBuilds, PrintAndWriteFilesAlike) {
  // Gives the answers in the order the program asks for them: print, to a file, the range, the
  // style bytes, then the name. The casts are needed because a char variable in a braced list of
  // uint16_t is a narrowing conversion, which does not compile.
  const auto toFile = [](std::string name, char range, char style) {
    return Then(Presses({'p', 'f', static_cast<uint16_t>(range), static_cast<uint16_t>(style)}),
                Then(Typing(name), Presses({KeyEnter})));
  };
  const std::string longDoc = "fLong\r" + NumberedLines(130);
  // The names typed have no path, so the files land in the run's own folder. Observe reads them
  // back there, and SameOutcome compares them byte for byte.
  const Scenario cases[] = {
      Case("the screen to a file with style bytes", Styled, toFile("OUT.TXT", 's', 'y'),
           "Send special style characters"),
      Case("the whole document to a file without them", Styled, toFile("OUT.TXT", 'w', 'n'),
           "SENDING TO FILE"),
      Case("the whole document with Epson codes and a pause", longDoc,
           Then(Presses({'p', 'p', 'w'}),
                Then(Typing("20"), Presses({KeyEnter, 'y', 'y', 'y', 'y', 'n'}))),
           "Continue with next page"),
      Case("the whole document without codes", longDoc,
           Presses({'p', 'p', 'w', KeyEnter, 'n', 'n'}), "PRINTING"),
      Case("a device that is not fitted", Styled, toFile("CON", 's', 'n'), "File not found"),
  };
  for (const Scenario& s : cases) ExpectSame(s);

  Scenario notReady =
      Case("a printer that is not ready", Styled, Presses({'p', 'p', 'w'}), "PRINTER NOT READY");
  // Set but empty, so Observe does not fall back to its printer file.
  notReady.Printer = "";
  ExpectSame(notReady);

  for (const char answer : {'n', 'y'}) {
    Scenario existing =
        Case(std::string("an existing file, answer ") + answer, Styled,
             Then(toFile("OLD.TXT", 'w', 'y'), Presses({PlainKey(static_cast<uint8_t>(answer))})),
             "File already exists");
    // The file exists before the start and is read back afterwards, so both builds must leave the
    // same bytes in it after either answer.
    existing.Files = {{"OLD.TXT", "kept as it was"}};
    ExpectSame(existing);
  }
}

// A BIOS without the wait call times each message by its tick count: the
// message stands its two seconds, at midnight too, idle at every tick.
TEST(BothBuilds, TimeMessagesByTheTicksWithoutTheWaitCall) {
  // Counts the calls whose text starts with "int 2f ", as Observe writes it. Searching backwards
  // from position 0 matches only at the start.
  const auto idleCalls = [](const Outcome& outcome) {
    return std::count_if(outcome.Calls.begin(), outcome.Calls.end(),
                         [](const std::string& call) { return call.rfind("int 2f ", 0) == 0; });
  };
  const Scenario withWaitCall =
      Case("NOT FOUND", Numbered, Then(Presses({'f'}), Then(Typing("zzz"), Presses({KeyEnter}))),
           "NOT FOUND");
  // The same keys with the wait call give the number of idle calls made apart from the message.
  // Subtracting them below leaves those of the wait itself.
  const Outcome waited = OnStandInPc(withWaitCall);
  // The second start is ten ticks before midnight, so the count goes back to 0 within the wait of
  // 36 ticks.
  for (const uint32_t ticks : {0u, TicksPerDay - 10}) {
    Scenario s = withWaitCall;
    s.Name = "NOT FOUND by the ticks from " + std::to_string(ticks);
    s.WaitCall = false;
    s.TicksAtStart = ticks;
    SCOPED_TRACE(s.Name);
    const Outcome pc = OnStandInPc(s);
    EXPECT_TRUE(SameOutcome(pc, OnEmulatedDos(s)));
    EXPECT_TRUE(Showed(pc, "NOT FOUND"));
    // 36 ticks of 54.9 ms.
    EXPECT_EQ(pc.Elapsed, 1978);
    EXPECT_EQ(idleCalls(pc) - idleCalls(waited), 36);
  }
}

// Ctrl-C and Ctrl-Break end the program as Esc does, at whatever key read
// they come: on the page, in a field, at a question.
TEST(BothBuilds, EndAtCtrlBreakAsAtEsc) {
  // The reference run pages down once before Esc. Every place below starts with the same key, so
  // that the final screens can be equal.
  const Outcome esc = OnStandInPc(Case("Esc", Numbered, Presses({KeyPgDn, KeyEsc}), "Line 44"));
  const struct {
    const char* Where;
    std::vector<uint16_t> Keys;
  } places[] = {
      {"on the page", {KeyPgDn}},
      {"in the find field", {KeyPgDn, 'f', 'a'}},
      {"at the print question", {KeyPgDn, 'p'}},
  };
  for (const uint16_t key : {CtrlCKeyWord, CtrlBreakKeyWord})
    for (const auto& place : places) {
      std::vector<uint16_t> keys = place.Keys;
      keys.push_back(key);
      const Scenario s =
          Case(std::string(key == CtrlCKeyWord ? "Ctrl-C " : "Ctrl-Break ") + place.Where, Numbered,
               Presses(keys), "Line 44");
      SCOPED_TRACE(s.Name);
      const Outcome pc = OnStandInPc(s);
      EXPECT_TRUE(SameOutcome(pc, OnEmulatedDos(s)));
      EXPECT_EQ(pc.ExitCode, 0);
      // Only the last screen and cursor are compared with the Esc run, because the field and the
      // question show screens that it never had.
      EXPECT_EQ(pc.Screens.back(), esc.Screens.back());
      EXPECT_EQ(pc.Cursors.back(), esc.Cursors.back());
      EXPECT_TRUE(pc.Blink);
    }
  // Character 3 without the C key's scan code (a glyph typed on another
  // keyboard) is a key like any other.
  const Scenario glyph = Case("character 3 alone", Numbered, Presses({'f', 0x0003}), "Find:");
  const Outcome typed = OnStandInPc(glyph);
  EXPECT_TRUE(SameOutcome(typed, OnEmulatedDos(glyph)));
  // The keys ran out with the find field still open. Had this been taken for Ctrl-C, the program
  // would have ended with code 0.
  EXPECT_EQ(typed.ExitCode, -1);
}

}  // namespace
