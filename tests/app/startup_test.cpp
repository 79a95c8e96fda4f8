// Start-up and shutdown: colours, the colour parameter and what Esc leaves
// behind.
#include <gtest/gtest.h>

#include "console/bios_services.h"
#include "support/pc_keys.h"
#include "support/screen_match.h"
#include "support/viewer_run.h"
#include "viewer/colour_schemes.h"

namespace {

// The leading f gives print permission and is not part of the title shown. \x03 switches to the
// highlight colour and \x04 back to normal; neither takes up a column, so " plain" starts at
// column 7, right after the six letters of "styled".
const std::string ShortDoc = "fThe Title\rFirst line\r\x03styled\x04 plain\r";

// None of these three attributes occurs in the Schemes table, so a match on screen tells whether
// the colours came from the document or from a scheme.
DocumentBlock ColouredBlock(const std::string& text) {
  DocumentBlock block = MakeBlock(text);
  block.BlockStatusAttr = 0x4E;
  block.BlockNormalAttr = 0x1B;
  block.BlockHighlightAttr = 0x2C;
  return block;
}

TEST(Startup, ColourDisplayTakesTheDocumentsColours) {
  ViewerRun run(ColouredBlock(ShortDoc));
  EXPECT_EQ(run.Start(), -1);
  EXPECT_TRUE(ShowsAt(run, 1, 1, "The Title", 0x4E));
  EXPECT_TRUE(RowInAttr(run, 1, 0x4E));
  EXPECT_TRUE(ShowsAt(run, 1, 2, "First line", 0x1B));
  EXPECT_TRUE(ShowsAt(run, 1, 3, "styled", 0x2C));
  EXPECT_TRUE(ShowsAt(run, 7, 3, " plain", 0x1B));
  EXPECT_TRUE(RowInAttr(run, 25, 0x4E));
}

// The expected values are the first row of Schemes, and 0xB000 is the segment of monochrome text
// memory.
TEST(Startup, MonochromeUsesSchemeZeroWhateverTheDocumentSays) {
  ViewerRun run(ColouredBlock(ShortDoc), DisplayKind::Monochrome);
  EXPECT_EQ(run.Start(), -1);
  EXPECT_TRUE(RowInAttr(run, 1, 0x70));
  EXPECT_TRUE(ShowsAt(run, 1, 2, "First line", 0x07));
  EXPECT_TRUE(ShowsAt(run, 1, 3, "styled", 0x0E));
  EXPECT_EQ(run.PC().VideoSegment(), 0xB000);
}

struct SchemeRow {
  int Normal, Highlight, Status;
};
// The index is the number given as parameter. Each value is a text attribute with the background
// in the high digit and the foreground in the low one: 0x1E is yellow on blue.
constexpr SchemeRow Schemes[19] = {
    {0x07, 0x0E, 0x70}, {0x07, 0x0C, 0x80}, {0x07, 0x0C, 0x40}, {0x07, 0x0E, 0x80},
    {0x07, 0x0F, 0x1E}, {0x0F, 0x0E, 0x4F}, {0x02, 0x03, 0x80}, {0x0E, 0x0F, 0x1F},
    {0x03, 0x0F, 0x90}, {0x03, 0x0F, 0x30}, {0x1F, 0x1E, 0x90}, {0x1F, 0x1E, 0x70},
    {0x1F, 0x1E, 0x30}, {0x1E, 0x1F, 0x70}, {0x1A, 0x1F, 0x90}, {0x9F, 0x9E, 0x70},
    {0x5E, 0x5F, 0x40}, {0x8F, 0x8E, 0x70}, {0x6E, 0x6F, 0x40},
};

// Runs on a monochrome display too, where a given number must win over the scheme 0 used without
// one.
TEST(Startup, EveryParameterPicksItsSchemeOverTheDocumentsColours) {
  for (int scheme = 0; scheme < 19; ++scheme) {
    SCOPED_TRACE("scheme " + std::to_string(scheme));
    for (DisplayKind kind : {DisplayKind::EgaVga, DisplayKind::Monochrome}) {
      ViewerRun run(ColouredBlock(ShortDoc), kind);
      EXPECT_EQ(run.Start({std::to_string(scheme)}), -1);
      EXPECT_TRUE(RowInAttr(run, 1, Schemes[scheme].Status));
      EXPECT_TRUE(ShowsAt(run, 1, 2, "First line", Schemes[scheme].Normal));
      EXPECT_TRUE(ShowsAt(run, 1, 3, "styled", Schemes[scheme].Highlight));
      EXPECT_TRUE(RowInAttr(run, 25, Schemes[scheme].Status));
    }
  }
}

// A dollar sign marks hexadecimal, so $12 is 18, while a leading zero does not mean octal: 018 is
// 18 as well. A sign and leading blanks are accepted.
TEST(Startup, ParameterSpellingsThatAreNumbers) {
  const struct {
    const char* Param;
    int Scheme;
  } cases[] = {{"$A", 10}, {"+5", 5}, {"-0", 0}, {"  7", 7}, {"$12", 18}, {"018", 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Param);
    ViewerRun run(ColouredBlock(ShortDoc));
    EXPECT_EQ(run.Start({c.Param}), -1);
    EXPECT_TRUE(RowInAttr(run, 1, Schemes[c.Scheme].Status));
  }
}

// Covers the first number past either end of the range, trailing characters, a prefix without
// digits, and a number too large for 32 bits. Start returns 0 because the program has ended; -1
// would mean it still waits for a key.
TEST(Startup, BadParameterShowsTheMessageAndEndsAtOnce) {
  for (const char* param : {"19", "-1", "7x", "", "x", "$", "99999999999", "1.5"}) {
    SCOPED_TRACE(std::string("parameter [") + param + "]");
    ViewerRun run(ShortDoc);
    // The # signs make it visible that the screen was cleared, and 0x1E is an attribute to
    // recognise in the message.
    run.PC().FillScreen(Cell{'#', 0x1E});
    EXPECT_EQ(run.Start({param}), 0);
    EXPECT_EQ(run.RowTrimmed(1), "");
    EXPECT_EQ(run.RowTrimmed(2), "Valid colours 0..18");
    // Written by the console after the mode switch cleared the screen.
    EXPECT_TRUE(ShowsAt(run, 1, 2, "Valid colours 0..18", 0x1E));
    EXPECT_EQ(run.RowTrimmed(3), "");
    EXPECT_EQ(run.PC().CursorColumn(), 1);
    EXPECT_EQ(run.PC().CursorRow(), 3);
    // The cursor was not yet hidden, and nothing of the shutdown ran.
    EXPECT_TRUE(run.PC().CursorVisible());
    // Esc switches blinking back on as the viewer closes, so finding it off shows that this exit
    // does not go that way.
    EXPECT_FALSE(run.PC().BlinkEnabled());
  }
}

// 19 alone would end the program and 3 alone would give status 0x80; the document's 0x4E shows
// that neither was used.
TEST(Startup, TwoParametersAreIgnored) {
  ViewerRun run(ColouredBlock(ShortDoc));
  EXPECT_EQ(run.Start({"19", "3"}), -1);
  EXPECT_TRUE(RowInAttr(run, 1, 0x4E));
}

// The fill 0x9E has the blink bit set; without bit 7 it becomes 0x1E, which the whole blank screen
// must then carry.
TEST(Startup, EscBlanksTheScreenInTheAttributeFoundUnderTheCursor) {
  for (DisplayKind kind : {DisplayKind::EgaVga, DisplayKind::Cga, DisplayKind::Monochrome}) {
    ViewerRun run(ShortDoc, kind);
    run.PC().FillScreen(Cell{'x', 0x9E});
    run.PC().SetCursor(10, 5);
    run.Keys().Press(KeyEsc);
    EXPECT_EQ(run.Start(), 0);
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(run.RowText(row), std::string(80, ' '));
      EXPECT_TRUE(RowInAttr(run, row, 0x1E));  // bit 7 cleared
    }
    EXPECT_EQ(run.PC().CursorColumn(), 1);
    EXPECT_EQ(run.PC().CursorRow(), 1);
    EXPECT_TRUE(run.PC().CursorVisible());
    EXPECT_TRUE(run.PC().BlinkEnabled());
    EXPECT_EQ(run.Calls().StrayAccesses(), 0u);
  }
}

// Each display has its own way. CGA writes its mode port, where 0x09 and 0x29 differ only in bit
// 5, the blink bit. EGA and VGA ask the BIOS and leave the port alone. Monochrome does neither.
TEST(Startup, ColourPathsSwitchBlinkingOffAndBackOn) {
  {
    ViewerRun cga(ShortDoc, DisplayKind::Cga);
    cga.Keys().Press(KeyEsc);
    EXPECT_EQ(cga.Start(), 0);
    const auto& writes = cga.Calls().PortWrites();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].Port, 0x3D8);
    EXPECT_EQ(writes[0].Value, 0x09);
    EXPECT_EQ(writes[1].Port, 0x3D8);
    EXPECT_EQ(writes[1].Value, 0x29);
  }
  {
    ViewerRun vga(ShortDoc, DisplayKind::EgaVga);
    vga.Keys().Press(KeyEsc);
    EXPECT_EQ(vga.Start(), 0);
    EXPECT_TRUE(vga.Calls().PortWrites().empty());
    // Gathered in call order, so the comparison also proves that off comes before on, each just
    // once.
    std::vector<int> blinkSettings;
    for (const auto& call : vga.Calls().BiosCalls())
      if (call.Number == VideoInterrupt && call.In.AH() == VideoPalette &&
          call.In.AL() == PaletteBlink)
        blinkSettings.push_back(call.In.BL());
    EXPECT_EQ(blinkSettings, (std::vector<int>{0, 1}));
  }
  {
    ViewerRun mono(ShortDoc, DisplayKind::Monochrome);
    mono.Keys().Press(KeyEsc);
    EXPECT_EQ(mono.Start(), 0);
    EXPECT_TRUE(mono.Calls().PortWrites().empty());
    // 0x1003 is the same BIOS blink call, with AH and AL read as one word.
    for (const auto& call : mono.Calls().BiosCalls()) EXPECT_NE(call.In.AX, 0x1003);
  }
}

// The cursor is hidden through its shape: a start line of 14 lies beyond the end line of 0,
// leaving no lines to show.
TEST(Startup, CursorIsHiddenWhileViewing) {
  for (DisplayKind kind : {DisplayKind::EgaVga, DisplayKind::Monochrome}) {
    ViewerRun run(ShortDoc, kind);
    EXPECT_EQ(run.Start(), -1);
    EXPECT_FALSE(run.PC().CursorVisible());
    EXPECT_EQ(run.PC().CursorStart(), 14);
    EXPECT_EQ(run.PC().CursorEnd(), 0);
  }
}

}  // namespace
