// Seeded random walks of keys through a table of documents: both builds
// must show the same thing at every step.
#include <gtest/gtest.h>

#include <random>

#include "dos/both_builds.h"
#include "dos/com_machine.h"
#include "support/pc_keys.h"
#include "support/temp_dir.h"
#include "support/viewer_run.h"

namespace {

// Exactly 10,000 bytes: lines of every length up to past the screen's
// width, style codes, tabs, links to lines near and far and menu picks.
std::string FullDocument() {
  std::string text = "fA full document\r";
  std::mt19937 random(10000);
  int line = 1;
  while (text.size() < TextCapacity) {
    std::string row = "L" + std::to_string(line);
    const int words = static_cast<int>(random() % 14);
    for (int w = 0; w < words; ++w) {
      switch (random() % 8) {
        case 0:
          row +=
              " \x03"
              "bold\x04";
          break;
        case 1:
          row += "\tafter";
          break;
        case 2:
          row += " " + std::to_string(random() % 10) + "\x0F" + std::to_string(random() % 400);
          break;
        case 3:
          row += " \x05under\x06 \x10it\x11";
          break;
        default:
          row += " word" + std::to_string(random() % 100);
      }
    }
    text += row + "\r";
    ++line;
  }
  text.resize(TextCapacity);
  return text;
}

std::vector<uint16_t> Walk(unsigned seed, int steps) {
  const uint16_t moves[] = {KeyDown,
                            KeyDown,
                            KeyDown,
                            KeyUp,
                            KeyUp,
                            KeyPgDn,
                            KeyPgDn,
                            KeyPgUp,
                            KeyHome,
                            KeyEnd,
                            KeySpace,
                            KeyLeft,
                            KeyCtrlPgDn,
                            KeyF1,
                            'r',
                            'R',
                            KeyAltDigit(0),
                            KeyAltDigit(1),
                            KeyAltDigit(3),
                            '1',
                            '2',
                            '5',
                            '7',
                            'x'};
  std::mt19937 random(seed);
  std::vector<uint16_t> keys;
  for (int i = 0; i < steps; ++i) {
    if (random() % 20 == 0) {
      // The page or the whole document to a file; a second time, the
      // question whether to overwrite it takes the next key.
      for (const uint16_t key : {uint16_t{'p'}, uint16_t{'f'}, uint16_t(random() % 2 ? 's' : 'w'),
                                 uint16_t(random() % 2 ? 'y' : 'n')})
        keys.push_back(key);
      for (const char ch : std::string("W.TXT")) keys.push_back(static_cast<uint8_t>(ch));
      keys.push_back(KeyEnter);
      continue;
    }
    if (random() % 12 == 0) {
      // A find of a word that may or may not be there.
      keys.push_back('f');
      for (const char ch : std::string(random() % 2 ? "word1" : "l3")) keys.push_back(ch);
      keys.push_back(KeyEnter);
      continue;
    }
    keys.push_back(moves[random() % std::size(moves)]);
  }
  return keys;
}

TEST(BothBuilds, AgreeOnRandomWalksThroughDocuments) {
  DocumentBlock margin = MakeBlock("fWith a margin\r" + NumberedLines(80) + "\tTabbed\r");
  margin.LeftMargin = 6;
  const struct {
    const char* Name;
    DocumentBlock Block;
  } documents[] = {
      {"the default document", DocumentOf(SELFDOC_COM_PROGRAM)},
      {"a full 10,000-byte document", MakeBlock(FullDocument())},
      {"a document with a margin", margin},
      {"a document without a title", MakeBlock(NumberedLines(70, "L"))},
  };
  for (const auto& doc : documents) {
    for (const unsigned seed : {1u, 2u, 3u}) {
      Scenario s;
      s.Name = std::string(doc.Name) + ", walk " + std::to_string(seed);
      s.Block = doc.Block;
      const std::vector<uint16_t> keys = Walk(seed, 60);
      s.Keys = [keys](ScriptedKeys& script) {
        for (uint16_t key : keys) script.Press(key);
        script.Press(KeyEsc);
      };
      SCOPED_TRACE(s.Name);
      const Outcome pc = OnStandInPc(s);
      const Outcome dos = OnEmulatedDos(s);
      EXPECT_EQ(pc.ExitCode, 0);
      EXPECT_TRUE(SameOutcome(pc, dos));
    }
  }
}

}  // namespace
