/*
 * Draws the machine's text buffer through the painter, or a notice when the window is too small,
 * and turns what is left on the machine's screen into text. Resize has to come before
 * SetShown(true) or Redraw, because it alone creates the painter they use. Present remembers the
 * machine, so a later Draw needs no argument.
 */
#include "host/terminal_screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <vector>

#include "document/code_page.h"

namespace {

// Text broken into lines of at most Width characters, at blanks.
std::vector<std::string> Wrapped(const std::string& text, int width) {
  std::vector<std::string> wrapped(1);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    std::string& line = wrapped.back();
    // The added 1 is the joining blank: at width 10, "needs a" (7) and "window" (6) make 14, so a
    // new line starts. A word longer than the width stays whole on its own line.
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      wrapped.push_back(word);
    } else {
      line += (line.empty() ? "" : " ") + word;
    }
    start = end + 1;
  }
  return wrapped;
}

}  // namespace

TerminalScreen::TerminalScreen(const TerminalCaps& caps, TerminalOutput& output)
    : caps_(caps), output_(output) {}

void TerminalScreen::SetShown(bool shown) {
  shown_ = shown;
  if (!shown) return;
  painter_->Invalidate();
  noticeShown_ = false;
}

void TerminalScreen::Resize() {
  winsize size = {};
  // If the call fails or reports a zero, the previous size stays in force.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
  }
  painter_ = std::make_unique<TerminalPainter>(caps_, columns_, rows_);
  noticeShown_ = false;
}

void TerminalScreen::Redraw() {
  painter_->Invalidate();
  Draw();
}

void TerminalScreen::Draw() {
  if (!shown_ || machine_ == nullptr) return;
  if (TooSmall()) {
    // Sent once; repeated draws add nothing until Resize or SetShown(true) clears the flag.
    if (!noticeShown_) ShowSizeNotice();
    return;
  }
  const Machine& machine = *machine_;
  const Frame frame{machine.TextBuffer(),
                    machine.Kind() == DisplayKind::Monochrome || caps_.Depth == ColourDepth::None,
                    machine.BlinkEnabled(),
                    machine.CursorColumn(),
                    machine.CursorRow(),
                    machine.CursorVisible()};
  std::string out;
  painter_->Paint(frame, out);
  output_.Write(out);
}

void TerminalScreen::ShowSizeNotice() {
  const std::string text = "This document needs a window of at least " +
                           std::to_string(Frame::Columns) + " x " + std::to_string(Frame::Rows) +
                           "; this one is " + std::to_string(columns_) + " x " +
                           std::to_string(rows_) + ". Esc quits.";
  const std::vector<std::string> wrapped = Wrapped(text, columns_);
  // The painter may have left line drawing or a style on, which would garble the notice, so both
  // go off first.
  std::string out = caps_.CharsetOff + caps_.Reset + caps_.HideCursor + caps_.Clear;
  for (size_t row = 0; row < wrapped.size() && static_cast<int>(row) < rows_; ++row)
    out += Format(caps_.MoveTo, static_cast<int>(row), 0) +
           wrapped[row].substr(0, static_cast<size_t>(columns_));
  output_.Write(out);
  // The notice bypassed the painter, whose record of the screen no longer holds.
  painter_->Invalidate();
  noticeShown_ = true;
}

void TerminalScreen::Present(const Machine& machine) {
  // Only the pointer is kept, so the machine must outlive later draws.
  machine_ = &machine;
  // Until the program first waits for a key the terminal stays the user's:
  // a program that ends before then leaves its text for LeftoverText.
  Draw();
}

void TerminalScreen::Bell() {
  if (shown_) output_.Write(caps_.Bell.empty() ? "\a" : caps_.Bell);
}

std::string TerminalScreen::LeftoverText(const Machine& machine) {
  std::string text;
  std::string pendingRows;
  for (int row = 1; row <= Machine::Rows; ++row) {
    std::string line;
    size_t kept = 0;
    for (int column = 1; column <= Machine::Columns; ++column) {
      const uint16_t glyph = GlyphOfByte[machine.CellAt(column, row).Char];
      uint8_t bytes[4];
      line.append(reinterpret_cast<const char*>(bytes), EncodeUtf8(glyph, bytes));
      // Counted in bytes, not columns: "A", a two-byte letter and then blanks leave 3.
      if (glyph != ' ') kept = line.size();
    }
    line.resize(kept);
    pendingRows += line + "\n";
    // Blank rows count only when text follows them.
    if (kept != 0) {
      // With text on rows 1 and 4 only, row 4 brings the two empty lines before it along; blank
      // rows at the end are never added.
      text += pendingRows;
      pendingRows.resize(0);
    }
  }
  return text;
}
