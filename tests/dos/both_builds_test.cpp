// The DOS program and the stand-in PC build agree on everything a reader
// sees and keeps: every screen shown, the cursor, the bells, the printer's
// bytes, the files and the exit code.
#include "dos/both_builds.h"

#include <gtest/gtest.h>

#include "support/pc_keys.h"
#include "support/viewer_run.h"

namespace {

using KeyScript = std::function<void(ScriptedKeys&)>;

KeyScript Presses(std::vector<uint16_t> keys) {
  return [keys](ScriptedKeys& script) {
    for (uint16_t key : keys) script.Press(key);
  };
}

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

Scenario Case(std::string name, const std::string& text, KeyScript keys) {
  Scenario s;
  s.Name = std::move(name);
  s.Block = MakeBlock(text);
  s.Keys = std::move(keys);
  return s;
}

void ExpectSame(const Scenario& scenario) {
  SCOPED_TRACE(scenario.Name);
  const Outcome pc = OnStandInPc(scenario);
  const Outcome dos = OnEmulatedDos(scenario);
  EXPECT_TRUE(SameOutcome(pc, dos));
}

TEST(BothBuilds, MoveAlikeAtBothEnds) {
  const Scenario cases[] = {
      Case("first page and status row", Numbered, {}),
      Case("down and up past the top", Numbered,
           Presses({KeyDown, KeyDown, KeyDown, KeyUp, KeyUp, KeyUp, KeyUp})),
      Case("paging to the end and past it", Numbered,
           Presses({KeyPgDn, KeyPgDn, KeyPgDn, KeyDown, KeyEnd, KeyPgDn, KeyDown})),
      Case("home, page up at the top, space", Numbered,
           Presses({KeyEnd, KeyHome, KeyPgUp, KeySpace, KeyUp})),
      Case("a document without a title", NumberedLines(30), Presses({KeyPgDn, KeyUp})),
      Case("Esc ends the program", Numbered, Presses({KeyPgDn, KeyEsc})),
  };
  for (const Scenario& s : cases) ExpectSame(s);
}

TEST(BothBuilds, TakeTheColourParameterAlike) {
  for (const char* param : {"5", "18", "19", "abc", "-1"}) {
    Scenario s = Case(std::string("parameter ") + param, Numbered, Presses({KeyEsc}));
    s.Params = {param};
    ExpectSame(s);
  }
  Scenario two = Case("two parameters are ignored", Numbered, {});
  two.Params = {"3", "4"};
  ExpectSame(two);
  Scenario mono = Case("monochrome takes scheme 0", Numbered, Presses({KeyDown, KeyEsc}));
  mono.Kind = DisplayKind::Monochrome;
  ExpectSame(mono);
}

TEST(BothBuilds, FollowLinksMenusAndFindsAlike) {
  const Scenario cases[] = {
      Case("a link", Linked, Presses({'4'})),
      Case("a link that names no line",
           Linked + "x 7\x0F"
                    "900\r",
           Presses({KeyEnd, '7'})),
      Case("a menu pick and the menu", Linked, Presses({KeyAltDigit(1), KeyAltDigit(0)})),
      Case("a find with its highlight", Numbered,
           Then(Presses({'f'}), Then(Typing("line 42"), Presses({KeyEnter})))),
      Case("a find and a repeat", Numbered,
           Then(Presses({'f'}), Then(Typing("ne 1"), Presses({KeyEnter, 'r', 'r'})))),
      Case("NOT FOUND", Numbered, Then(Presses({'f'}), Then(Typing("zzz"), Presses({KeyEnter})))),
      Case("styled text", Styled, Presses({KeyDown})),
  };
  for (const Scenario& s : cases) ExpectSame(s);
}

TEST(BothBuilds, ShowTheHelpBoxAlike) {
  for (const DisplayKind kind : {DisplayKind::EgaVga, DisplayKind::Cga, DisplayKind::Monochrome}) {
    Scenario s = Case("help box", Numbered, Presses({KeyPgDn, KeyF1}));
    s.Kind = kind;
    ExpectSame(s);
    s.Keys = Presses({KeyF1, KeyDown, KeyEsc});
    ExpectSame(s);
  }
}

TEST(BothBuilds, PrintAndWriteFilesAlike) {
  const auto toFile = [](std::string name, char range, char style) {
    return Then(Presses({'p', 'f', static_cast<uint16_t>(range), static_cast<uint16_t>(style)}),
                Then(Typing(name), Presses({KeyEnter})));
  };
  const std::string longDoc = "fLong\r" + NumberedLines(130);
  const Scenario cases[] = {
      Case("the screen to a file with style bytes", Styled, toFile("OUT.TXT", 's', 'y')),
      Case("the whole document to a file without them", Styled, toFile("OUT.TXT", 'w', 'n')),
      Case("the whole document with Epson codes and a pause", longDoc,
           Then(Presses({'p', 'p', 'w'}),
                Then(Typing("20"), Presses({KeyEnter, 'y', 'y', KeySpace, KeySpace, KeyEsc})))),
      Case("the whole document without codes", longDoc,
           Presses({'p', 'p', 'w', KeyEnter, 'n', 'n'})),
  };
  for (const Scenario& s : cases) ExpectSame(s);

  Scenario notReady = Case("a printer that is not ready", Styled, Presses({'p', 'p', 'w'}));
  notReady.Printer = "";
  ExpectSame(notReady);

  for (const char answer : {'n', 'y'}) {
    Scenario existing =
        Case(std::string("an existing file, answer ") + answer, Styled,
             Then(toFile("OLD.TXT", 'w', 'y'), Presses({PlainKey(static_cast<uint8_t>(answer))})));
    existing.Files = {{"OLD.TXT", "kept as it was"}};
    ExpectSame(existing);
  }
}

}  // namespace
