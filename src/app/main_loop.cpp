/*
 * Reads keys one at a time and turns each into a scroll by a line, a jump to another page or a
 * command. The moves share LineNo, the number of the line on the bottom text row: a one-line move
 * scrolls the screen and draws the single row laid bare, while larger moves hand ShowPageAfter the
 * number of the line just before the new top one.
 */
#include "app/main_loop.h"

#include "app/help_screen.h"
#include "app/key_bindings.h"
#include "app/run_viewer.h"
#include "console/console.h"
#include "console/numbers.h"
#include "navigation/find.h"
#include "navigation/links.h"
#include "printing/print_dialog.h"
#include "screen/cursor.h"
#include "viewer/renderer.h"
#include "viewer/status_line.h"

namespace {

void MoveDown(ViewerState& state) {
  const uint16_t l = state.LineNo;
  if (l >= state.LastLine) return;
  ScrollText(false);
  state.DrawPos = state.LineStart[l + 1];
  DrawLine(state, LastTextRow);
}

void MoveUp(ViewerState& state) {
  const uint16_t l = state.LineNo;
  if (l <= TextRows) return;
  ScrollText(true);
  // The line above the old top row; drawing it adds one to LineNo.
  state.DrawPos = state.LineStart[l - TextRows];
  // Two less, since drawing adds one back: with 40 at the bottom, 38 is set and 39 results.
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
  // LineNo is unsigned, so the subtraction would wrap for a smaller number; such a page starts at
  // the first line instead.
  if (l > PageUpLines)
    ShowPageAfter(state, static_cast<uint16_t>(l - PageUpLines));
  else
    ShowPageAfter(state, 0);
}

void MoveEnd(ViewerState& state) {
  const uint16_t n = state.LastLine;
  // A document of one page or less already shows its end, and n - TextRows could wrap below zero.
  if (n <= TextRows) return;
  ShowPageAfter(state, static_cast<uint16_t>(n - TextRows));
}

// LastKey holds the key, upper-cased; ExtendedKey tells a scan code.
void DispatchKey(ViewerState& state) {
  const KeyBinding binding = BindingOf(state.LastKey, ExtendedKey);
  switch (binding.Act) {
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
      GotoMenu(state, binding.Pick);
      break;
    case Action::Quit:
      // Shutdown never returns, so no break is needed before the next case.
      Shutdown(state);
    case Action::FollowLink:
      // Pick is 0 for plain keys; the digit itself remains in LastKey.
      FollowLink(state);
      break;
    case Action::Find:
      Find(state);
      break;
    case Action::Repeat:
      Repeat(state);
      break;
    case Action::Print:
      // Either permission is enough to open the dialog.
      if (state.Block->PrintAllowed || state.Block->FileAllowed) {
        PrintDocument(state);
        ShowStatusLine(state);
      }
      break;
    case Action::None:
      if (UnboundKey != nullptr) UnboundKey(state);
      break;
  }
}

}  // namespace

constinit KeyHook UnboundKey = nullptr;

void MainLoop(ViewerState& state) {
  for (;;) {
    ShowPosition(state);
    // Scan codes are upper-cased too, which the binding table allows for: Alt-1 arrives as 0x58,
    // not 0x78.
    state.LastKey = UpCase(GetKey());
    DispatchKey(state);
  }
}
