#include "app/run_viewer.h"

#include "app/main_loop.h"
#include "console/console.h"
#include "console/numbers.h"
#include "console/params.h"
#include "screen/cursor.h"
#include "screen/screen_writer.h"
#include "viewer/colour_schemes.h"
#include "viewer/renderer.h"
#include "viewer/status_line.h"
#include "viewer/title_row.h"

namespace {

// Static rather than on the stack: its line table alone takes 14,000 bytes.
constinit ViewerState State{};

constexpr uint8_t LastSchemeNumber = SchemeCount - 1;

[[noreturn]] void RefuseColourParameter() {
  WriteLineEnd();
  WriteText("Valid colours 0..");
  WriteNumber(LastSchemeNumber, 0);
  WriteLineEnd();
  Halt(0);
}

void TakeColourParameter(ViewerState& state) {
  if (ParamCount() != 1) return;
  state.ParamText = ParamStr(1);
  ColourParam = TextToNumber(state.ParamText, ValCode);
  if (ValCode > 0 || ColourParam < 0 || ColourParam > LastSchemeNumber) RefuseColourParameter();
  SetColourScheme(static_cast<uint8_t>(ColourParam));
}

}  // namespace

ViewerState& CurrentViewerState() {
  return State;
}

void ProgramEntry(DocumentBlock& block) {
  StartConsole();
  DetectDisplay();
  StartCursor();
  RunViewer(block);
}

void RunViewer(DocumentBlock& block) {
  ViewerState& state = State;
  state.Block = &block;
  SearchText.Clear();
  state.SavedAttr = CurrentAttr;
  // Read before the first key only by the first page's Up-key test.
  state.LastKey = 0;

  TextModeColour80();
  if (!IsColourDisplay())
    DisplayType = MonochromeDisplay;
  else
    DisplayType = IsEgaVga() ? EgaVgaDisplay : CgaDisplay;
  BlinkOff(DisplayType);
  if (IsColourDisplay()) {
    NormalAttr = block.BlockNormalAttr;
    HighlightAttr = block.BlockHighlightAttr;
    StatusAttr = block.BlockStatusAttr;
  } else {
    SetColourScheme(0);
  }
  TakeColourParameter(state);
  CursorOff();
  state.PageLength = DefaultPageLength;
  InsertMode = true;
  EntryAccepted = 0;

  BuildIndex(state);
  // With no match yet, a repeated find searches the whole body.
  state.FoundPos = static_cast<uint16_t>(state.BodyStart - 1);
  if (state.BodyStart > 1) DrawTitle(state);
  ShowStatusLine(state);
  state.LineNo = 0;
  DrawPage(state);
  // Ctrl-Break and Ctrl-C leave as Esc does, wherever a key is read.
  OnBreak([] { Shutdown(State); });
  MainLoop(state);
}

void Shutdown(ViewerState& state) {
  BlinkOn(DisplayType);
  CurrentAttr = state.SavedAttr;
  for (uint8_t row = 1; row <= ScreenRows; ++row)
    WriteAt(1, row, CurrentAttr, Replicate(' ', ScreenColumns));
  SetCursorPos(1, 1);
  CursorOn();
  Halt(0);
}
