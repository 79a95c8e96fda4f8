#include "app/help_screen.h"

#include "console/console.h"
#include "console/standing_question.h"
#include "document/colour_scheme_table.h"
#include "navigation/links.h"
#include "screen/screen_writer.h"
#include "viewer/renderer.h"

namespace {

constexpr uint8_t BoxLeft = 15;
constexpr uint8_t BoxTop = 3;
constexpr uint8_t BoxBottom = 22;
constexpr uint8_t BoxWidth = 50;
constexpr uint8_t ShadowChar = 178;
constexpr uint8_t ShadowAttr = MakeAttr(0, 7);

enum class Shown : uint8_t { Always, WithMenu, WithoutMenu, PrintLine };

// Holds the literal itself, so that the table is constant data with no
// start-up code; the text view is made where a line is written.
struct HelpLine {
  uint8_t Row;
  uint8_t Column;
  bool Title;
  Shown When;
  const char* Chars;
  uint8_t Length;

  template <size_t N>
  constexpr HelpLine(uint8_t row, uint8_t column, bool title, Shown when, const char (&text)[N])
      : Row(row),
        Column(column),
        Title(title),
        When(when),
        Chars(text),
        Length(static_cast<uint8_t>(N - 1)) {
    static_assert(N - 1 <= BoxWidth, "a help line wider than the box");
  }
  TextRef Text() const { return TextRef(reinterpret_cast<const uint8_t*>(Chars), Length); }
};

// The print line is always shown; only its ending depends on the document.
constexpr HelpLine HelpLines[] = {
    {4, 36, true, Shown::Always, "- Help -"},
    {5, 18, true, Shown::Always, "This program was created at Quillmere BBS. "},
    {8, 20, false, Shown::PrintLine, "<P>rint : to send text to printer"},
    {10, 20, false, Shown::Always, "<F>ind  : find text within the document"},
    {12, 20, false, Shown::Always, "<R>epeat: repeat last find operation"},
    {14, 20, false, Shown::WithMenu, "Alt-0   : move to main menu"},
    {16, 20, false, Shown::WithMenu, "Alt-1 .. Alt-9 : move directly to main"},
    {17, 37, false, Shown::WithMenu, "menu picks"},
    {14, 20, false, Shown::WithoutMenu, "Home    : go to start of document"},
    {16, 20, false, Shown::WithoutMenu, "End     : go to end of document"},
    {19, 19, false, Shown::Always, "Colors: run program with parameter of 0..18"},
    {20, 31, false, Shown::Always, "for different colors"},
    {22, 26, true, Shown::Always, "- Press any key to exit help -"},
};

// The colours line offers every scheme there is. It stays a literal, packed
// with the other strings; the build checks its range against the count.
constexpr bool OffersEveryScheme() {
  for (const HelpLine& line : HelpLines) {
    unsigned value = 0, scale = 1;
    uint8_t i = line.Length;
    for (; i > 0 && line.Chars[i - 1] >= '0' && line.Chars[i - 1] <= '9'; --i, scale *= 10)
      value += static_cast<unsigned>(line.Chars[i - 1] - '0') * scale;
    const bool range =
        i >= 2 && i < line.Length && line.Chars[i - 1] == '.' && line.Chars[i - 2] == '.';
    if (range) return value == SchemeCount - 1u;
  }
  return false;
}
static_assert(OffersEveryScheme(), "the help's colour range is not the schemes there are");

void DrawBox(uint8_t helpAttr) {
  for (uint8_t row = BoxTop; row <= BoxBottom; ++row)
    WriteAt(BoxLeft, row, helpAttr, Replicate(' ', BoxWidth));
  const uint8_t shadow = ShadowChar;
  for (uint8_t row = BoxTop + 1; row <= BoxBottom; ++row)
    WriteAt(BoxLeft - 1, row, ShadowAttr, TextRef(&shadow, 1));
  WriteAt(BoxLeft - 1, BoxBottom + 1, ShadowAttr, Replicate(ShadowChar, BoxWidth));
}

void WriteGuide(const ViewerState& state, uint8_t helpAttr, uint8_t titleAttr) {
  const Shown menuLines = HasMenu(state) ? Shown::WithMenu : Shown::WithoutMenu;
  for (const HelpLine& line : HelpLines) {
    ShortString<64> text = line.Text();
    if (line.When == Shown::PrintLine && state.Block->FileAllowed) text.Append(" OR file");
    if (line.When == Shown::Always || line.When == Shown::PrintLine || line.When == menuLines)
      WriteAt(line.Column, line.Row, line.Title ? titleAttr : helpAttr, text);
  }
}

}  // namespace

void ShowHelp(ViewerState& state) {
  const uint8_t background = IsColourDisplay() ? 1 : 0;
  const uint8_t helpAttr = MakeAttr(15, background);
  const uint8_t titleAttr = MakeAttr(14, background);
  DrawBox(helpAttr);
  WriteGuide(state, helpAttr, titleAttr);

  // Polled without GetKey, so that both codes of a key stay for the loop
  // below; idle between looks, as GetKey is.
  {
    const AwaitingAnyKey anyKey;
    while (!KeyPressed()) Idle();
  }
  // Both codes of a two-byte key, and every key typed ahead, go unread.
  while (KeyPressed()) ReadKey();

  ShowPageAfter(state, static_cast<uint16_t>(state.LineNo - TextRows));
}
