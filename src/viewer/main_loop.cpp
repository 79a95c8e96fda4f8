/*
 * Turns each key into a move through the document or a call to another part of the viewer.
 * MainLoop stores the key in LastKey; DispatchKey sends scan codes and the space to ScanCodeTable
 * and the other keys to ActOnPlainKey. The moves reckon from LineNo, the line on the bottom row,
 * and from LineStart, which BuildIndex must have filled before. Drawing advances LineNo by one a
 * row, so the moves do not count it up themselves.
 */
#include "viewer/main_loop.h"

#include "console/console.h"
#include "console/numbers.h"
#include "navigation/find.h"
#include "navigation/links.h"
#include "printing/print_dialog.h"
#include "screen/cursor.h"
#include "viewer/help_screen.h"
#include "viewer/renderer.h"
#include "viewer/run_viewer.h"
#include "viewer/status_line.h"

namespace {

enum class Action : uint8_t { None, Help, Down, Up, PageDown, PageUp, Home, End, Menu };

struct ScanCodeAction {
  uint8_t Code;
  Action Act;
  uint8_t Pick;
};

// Scan codes after upper-casing: Alt-1 (0x78) arrives as 0x58, Ctrl-PgDn
// (0x76) as 0x56, and so on.
constexpr ScanCodeAction ScanCodeTable[] = {
    {0x3B, Action::Help, 0}, {0x20, Action::Down, 0},     {0x50, Action::Down, 0},
    {0x48, Action::Up, 0},   {0x51, Action::PageDown, 0}, {0x49, Action::PageUp, 0},
    {0x47, Action::Home, 0}, {0x84, Action::Home, 0},     {0x4F, Action::End, 0},
    {0x56, Action::End, 0},  {0x58, Action::Menu, 1},     {0x59, Action::Menu, 2},
    {0x5A, Action::Menu, 3}, {0x7B, Action::Menu, 4},     {0x7C, Action::Menu, 5},
    {0x7D, Action::Menu, 6}, {0x7E, Action::Menu, 7},     {0x7F, Action::Menu, 8},
    {0x80, Action::Menu, 9}, {0x81, Action::Menu, 0},
};

void MoveDown(ViewerState& state) {
  const uint16_t l = state.LineNo;
  if (l >= state.LastLine) return;
  ScrollText(false);
  // Looked up afresh because after MoveUp DrawPos stands near the top of the page, not below its
  // bottom line.
  state.DrawPos = state.LineStart[l + 1];
  DrawLine(state, LastTextRow);
}

void MoveUp(ViewerState& state) {
  const uint16_t l = state.LineNo;
  if (l <= TextRows) return;
  ScrollText(true);
  // The line above the old top row; drawing it adds one to LineNo.
  state.DrawPos = state.LineStart[l - TextRows];
  state.LineNo = static_cast<uint16_t>(l - 2);
  DrawLine(state, FirstTextRow);
}

void PageDown(ViewerState& state) {
  const uint16_t l = state.LineNo;
  const uint16_t n = state.LastLine;
  if (l >= n) return;
  // The old bottom line becomes the top line, unless that runs past the end.
  if (static_cast<uint16_t>(l + LinesAboveBottom) > n)
    ShowPageAfter(state, static_cast<uint16_t>(n - TextRows));
  else
    ShowPageAfter(state, static_cast<uint16_t>(l - 1));
}

void PageUp(ViewerState& state) {
  const uint16_t l = state.LineNo;
  // The old top line becomes the bottom line, unless that runs past the start.
  constexpr uint16_t PageUpLines = LinesAboveBottom + TextRows;
  if (l > PageUpLines)
    ShowPageAfter(state, static_cast<uint16_t>(l - PageUpLines));
  else
    ShowPageAfter(state, 0);
}

void MoveEnd(ViewerState& state) {
  const uint16_t n = state.LastLine;
  // A document of 23 lines or fewer fits on one page; the test also keeps n - TextRows from
  // wrapping.
  if (n <= TextRows) return;
  ShowPageAfter(state, static_cast<uint16_t>(n - TextRows));
}

// The space comes here as 0x20 and moves down like the Down key. A code that is not in the table
// does nothing.
void ActOnScanCode(ViewerState& state) {
  for (const ScanCodeAction& entry : ScanCodeTable) {
    if (entry.Code != state.LastKey) continue;
    switch (entry.Act) {
      case Action::Help:
        ShowHelp(state);
        break;
      case Action::Down:
        MoveDown(state);
        break;
      case Action::Up:
        MoveUp(state);
        break;
      case Action::PageDown:
        PageDown(state);
        break;
      case Action::PageUp:
        PageUp(state);
        break;
      case Action::Home:
        ShowPageAfter(state, 0);
        break;
      case Action::End:
        MoveEnd(state);
        break;
      case Action::Menu:
        GotoMenu(state, entry.Pick);
        break;
      case Action::None:
        break;
    }
    return;
  }
}

void ActOnPlainKey(ViewerState& state) {
  const uint8_t key = state.LastKey;
  if (key == EscKey) Shutdown(state);
  if (key >= '1' && key <= '9') {
    FollowLink(state);
  } else if (key == 'F') {
    Find(state);
  } else if (key == 'R') {
    Repeat(state);
  } else if (key == 'P' && (state.Block->PrintAllowed || state.Block->FileAllowed)) {
    PrintDocument(state);
    ShowStatusLine(state);
  }
}

// LastKey holds the key, upper-cased; ExtendedKey tells a scan code.
void DispatchKey(ViewerState& state) {
  if (ExtendedKey || state.LastKey == ' ')
    ActOnScanCode(state);
  else
    ActOnPlainKey(state);
}

}  // namespace

void MainLoop(ViewerState& state) {
  for (;;) {
    ShowPosition(state);
    state.LastKey = UpCase(GetKey());
    DispatchKey(state);
  }
}
