#include "host/terminal_paint.h"

#include <stdio.h>

#include "document/code_page.h"
#include "host/terminal_glyphs.h"

namespace {

constexpr int Columns = Frame::Columns;
constexpr int Rows = Frame::Rows;
// Fewer rows than this are drawn again rather than scrolled.
constexpr int ShortestScroll = 3;
// A cursor move over at most this many cells rewrites them instead.
constexpr int LongestRewrite = 3;

bool IsBlank(uint8_t ch) {
  return ch == ' ';
}

// Whether a string is one select-graphic-rendition sequence, ESC [ ... m,
// that can join others in one.
bool IsPlainSgr(const std::string& text) {
  if (text.size() < 3 || text[0] != '\x1b' || text[1] != '[' || text.back() != 'm') return false;
  for (size_t i = 2; i + 1 < text.size(); ++i)
    if ((text[i] < '0' || text[i] > '9') && text[i] != ';') return false;
  return true;
}

// SGR sequences in a row as one: ESC [ 1 m ESC [ 34 m is ESC [ 1 ; 34 m.
void AppendJoined(const std::string (&pieces)[7], int count, std::string& out) {
  bool plain = true;
  for (int i = 0; i < count; ++i) plain = plain && IsPlainSgr(pieces[i]);
  if (!plain || count < 2) {
    for (int i = 0; i < count; ++i) out += pieces[i];
    return;
  }
  out += "\x1b[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ';';
    out.append(pieces[i], 2, pieces[i].size() - 3);
  }
  out += 'm';
}

// What cells written with Pen look like: reverse video with two colours
// of its own is those colours the other way round.
CellStyle LookOf(const CellStyle& pen) {
  if (!pen.Reverse || pen.Foreground == DefaultColour || pen.Background == DefaultColour)
    return pen;
  CellStyle look = pen;
  look.Foreground = pen.Background;
  look.Background = pen.Foreground;
  look.Reverse = false;
  return look;
}

}  // namespace

TerminalPainter::TerminalPainter(const TerminalCaps& caps, int columns, int rows)
    : caps_(caps), columns_(columns), rows_(rows), regionTop_(0), regionBottom_(rows - 1) {}

void TerminalPainter::Target(const Frame& frame) {
  for (int i = 0; i < CellCount; ++i) {
    const uint8_t ch = frame.Cells[2 * i];
    const uint8_t attr = frame.Cells[2 * i + 1];
    const CellStyle style = frame.Monochrome ? MonochromeStyleOf(attr, frame.BlinkEnabled)
                                             : ColourStyleOf(attr, frame.BlinkEnabled, caps_.Depth);
    target_[i] =
        style.Hidden ? Shown{' ', CellStyle{}} : Shown{ch == 0 ? uint8_t{' '} : ch, LookOf(style)};
  }
}

TerminalPainter::Shown TerminalPainter::Blank() const {
  CellStyle erased;
  if (caps_.BackColourErase) erased.Background = style_.Background;
  return Shown{' ', erased};
}

bool TerminalPainter::Same(int targetIndex, const Shown& shown) const {
  const Shown& t = target_[targetIndex];
  if (t.Char == shown.Char && t.Style == shown.Style) return true;
  // Of a blank only its background shows, unless it is reversed or
  // underlined.
  return IsBlank(t.Char) && IsBlank(shown.Char) && t.Style.Background == shown.Style.Background &&
         !t.Style.Reverse && !shown.Style.Reverse && !t.Style.Underline && !shown.Style.Underline;
}

void TerminalPainter::Paint(const Frame& frame, std::string& out) {
  Target(frame);
  if (!valid_) cursorState_ = -1;
  if (!frame.CursorVisible && cursorState_ != 0) {
    out += caps_.HideCursor;
    cursorState_ = 0;
  }
  bool painted[Rows] = {};
  if (!valid_) {
    ClearScreen(out);
  } else {
    int top, bottom;
    bool up;
    if (FindScroll(top, bottom, up)) {
      // Rows that the scroll leaves alone and that start with the pen in
      // force go first, so that the pen changes as seldom as it can.
      for (int row = 0; row < Rows; ++row) {
        if (row >= top && row <= bottom) continue;
        const int first = FirstChange(row);
        if (first >= 0 && LookOf(style_) == target_[row * Columns + first].Style) {
          PaintRow(row, out);
          painted[row] = true;
        }
      }
      Scroll(top, bottom, up, out);
    }
  }
  for (int row = 0; row < Rows; ++row)
    if (!painted[row]) PaintRow(row, out);
  valid_ = true;
  if (!frame.CursorVisible) return;
  if (frame.CursorColumn >= 1 && frame.CursorColumn <= Columns && frame.CursorRow >= 1 &&
      frame.CursorRow <= Rows)
    MoveTo(frame.CursorColumn - 1, frame.CursorRow - 1, out);
  if (cursorState_ != 1) {
    out += caps_.ShowCursor;
    cursorState_ = 1;
  }
}

void TerminalPainter::ClearScreen(std::string& out) {
  SetCharset(false, out);
  out += caps_.Reset;
  style_ = CellStyle{};
  // A line feed may only be sent where it is known not to scroll.
  if (regionTop_ < 0 && !caps_.ScrollRegion.empty()) {
    out += Format(caps_.ScrollRegion, 0, rows_ - 1);
    regionTop_ = 0;
    regionBottom_ = rows_ - 1;
  }
  // Where erasing fills with the colour in force and the terminal is the
  // PC's size, the commonest background costs nothing to draw.
  if (caps_.BackColourErase && columns_ == Columns && rows_ == Rows) {
    int32_t backgrounds[8];
    int counts[8] = {};
    int kinds = 0;
    for (const Shown& cell : target_) {
      if (!IsBlank(cell.Char) || cell.Style.Reverse || cell.Style.Underline) continue;
      int k = 0;
      while (k < kinds && backgrounds[k] != cell.Style.Background) ++k;
      if (k == kinds) {
        if (kinds == 8) continue;
        backgrounds[kinds++] = cell.Style.Background;
      }
      ++counts[k];
    }
    int best = -1;
    for (int k = 0; k < kinds; ++k)
      if (best < 0 || counts[k] > counts[best]) best = k;
    if (best >= 0) {
      CellStyle fill;
      fill.Background = backgrounds[best];
      SetStyle(fill, false, out);
    }
  }
  out += caps_.Clear;
  column_ = row_ = 0;
  for (Shown& cell : shown_) cell = Blank();
}

int TerminalPainter::FirstChange(int row) const {
  for (int c = 0; c < Columns; ++c)
    if (!Same(row * Columns + c, shown_[row * Columns + c])) return c;
  return -1;
}

bool TerminalPainter::FindScroll(int& top, int& bottom, bool& up) const {
  const bool canScroll = (!caps_.ScrollRegion.empty() && !caps_.ScrollForward.empty() &&
                          !caps_.ScrollReverse.empty()) ||
                         (!caps_.InsertLine.empty() && !caps_.DeleteLine.empty());
  if (!canScroll) return false;
  const auto rowsAgree = [&](int targetRow, int shownRow) {
    for (int c = 0; c < Columns; ++c)
      if (!Same(targetRow * Columns + c, shown_[shownRow * Columns + c])) return false;
    return true;
  };
  int first = 0;
  while (first < Rows && rowsAgree(first, first)) ++first;
  if (first == Rows) return false;
  // Rows that a scroll brings into place and that are not there already
  // (blank rows agree with each other whichever way).
  int upward = 0, upGain = 0;
  for (; first + upward + 1 < Rows && rowsAgree(first + upward, first + upward + 1); ++upward)
    upGain += rowsAgree(first + upward, first + upward) ? 0 : 1;
  int downward = 0, downGain = 0;
  for (; first + downward + 1 < Rows && rowsAgree(first + downward + 1, first + downward);
       ++downward)
    downGain += rowsAgree(first + downward + 1, first + downward + 1) ? 0 : 1;
  top = first;
  up = upGain >= downGain;
  bottom = first + (up ? upward : downward);
  return (up ? upGain : downGain) >= ShortestScroll;
}

void TerminalPainter::Scroll(int top, int bottom, bool up, std::string& out) {
  // The row that comes in is erased in the colour in force: make it the
  // colour that the row ends in.
  const int incoming = up ? bottom : top;
  // Beyond the PC's columns the terminal stays blank in its own colours.
  CellStyle pen = !caps_.BackColourErase ? style_
                  : columns_ == Columns  ? target_[incoming * Columns + Columns - 1].Style
                                         : CellStyle{};
  // Some terminals fill erased cells with the pen's reverse video and
  // underline as well.
  pen.Reverse = pen.Underline = false;
  SetStyle(pen, false, out);
  if (!caps_.ScrollRegion.empty() && !caps_.ScrollForward.empty() && !caps_.ScrollReverse.empty()) {
    if (regionTop_ != top || regionBottom_ != bottom) {
      out += Format(caps_.ScrollRegion, top, bottom);
      regionTop_ = top;
      regionBottom_ = bottom;
      // Setting the region moves the cursor home on most terminals.
      column_ = row_ = -1;
    }
    MoveTo(0, up ? bottom : top, out);
    out += up ? caps_.ScrollForward : caps_.ScrollReverse;
    // A line feed may come back as a carriage return too: column 0 either way.
  } else {
    MoveTo(0, up ? top : bottom, out);
    out += caps_.DeleteLine;
    MoveTo(0, up ? bottom : top, out);
    out += caps_.InsertLine;
  }
  if (up) {
    for (int row = top; row < bottom; ++row)
      for (int c = 0; c < Columns; ++c) shown_[row * Columns + c] = shown_[(row + 1) * Columns + c];
  } else {
    for (int row = bottom; row > top; --row)
      for (int c = 0; c < Columns; ++c) shown_[row * Columns + c] = shown_[(row - 1) * Columns + c];
  }
  for (int c = 0; c < Columns; ++c) shown_[incoming * Columns + c] = Blank();
}

void TerminalPainter::PaintRow(int row, std::string& out) {
  const int base = row * Columns;
  int last = Columns - 1;
  while (last >= 0 && Same(base + last, shown_[base + last])) --last;
  if (last < 0) return;
  // A run of blanks to the row's end is erased in one, where erasing gives
  // its colour.
  const CellStyle& tail = target_[base + Columns - 1].Style;
  int from = Columns;
  while (from > 0 && IsBlank(target_[base + from - 1].Char) &&
         target_[base + from - 1].Style.Background == tail.Background &&
         !target_[base + from - 1].Style.Reverse && !target_[base + from - 1].Style.Underline)
    --from;
  // Erasing reaches the terminal's last column, which may lie beyond the
  // PC's.
  const bool erasable =
      tail.Background == DefaultColour || (caps_.BackColourErase && columns_ == Columns);
  bool erase = false;
  if (from <= last && !caps_.EraseLine.empty() && erasable) {
    int changed = 0;
    for (int c = from; c <= last; ++c) changed += Same(base + c, shown_[base + c]) ? 0 : 1;
    erase = changed > static_cast<int>(caps_.EraseLine.size());
  }
  for (int c = 0; c <= (erase ? from - 1 : last); ++c) {
    if (Same(base + c, shown_[base + c])) continue;
    // Without a pending wrap, writing the bottom right cell would scroll.
    if (!caps_.WrapPending && row == rows_ - 1 && c == columns_ - 1) continue;
    MoveTo(c, row, out);
    SetStyle(target_[base + c].Style, true, out);
    PutGlyph(target_[base + c].Char, out);
    shown_[base + c] = target_[base + c];
    column_ = c + 1 < columns_ ? c + 1 : -1;
  }
  // The erase last, where the text before it leaves the cursor.
  if (erase) {
    MoveTo(from, row, out);
    SetStyle(target_[base + from].Style, false, out);
    out += caps_.EraseLine;
    for (int c = from; c < Columns; ++c) shown_[base + c] = Blank();
  }
}

bool TerminalPainter::Rewritable(int row, int from, int to) const {
  if (lineDrawing_) return false;
  for (int c = from; c < to; ++c) {
    const Shown& cell = target_[row * Columns + c];
    if (!(LookOf(style_) == cell.Style) || cell.Char < 0x20 || cell.Char >= 0x7F) return false;
  }
  return true;
}

std::string TerminalPainter::Rewrite(int row, int from, int to) {
  std::string text;
  for (int c = from; c < to; ++c) {
    text += static_cast<char>(target_[row * Columns + c].Char);
    shown_[row * Columns + c] = target_[row * Columns + c];
  }
  return text;
}

void TerminalPainter::MoveTo(int column, int row, std::string& out) {
  if (column == column_ && row == row_) return;
  // Cells that the pen in force writes as they are meant to be are often
  // cheaper than a move over them.
  if (row == row_ && column_ >= 0 && column > column_ && column - column_ <= LongestRewrite &&
      Rewritable(row, column_, column)) {
    out += Rewrite(row, column_, column);
    column_ = column;
    return;
  }
  std::string move = Format(caps_.MoveTo, row, column);
  // Column 1 is the default of an ANSI cursor position: ESC [ 5 ; 1 H is
  // ESC [ 5 H.
  if (column == 0 && move.size() > 5 && move.compare(0, 2, "\x1b[") == 0 &&
      move.compare(move.size() - 3, 3, ";1H") == 0)
    move.erase(move.size() - 3, 2);
  const auto consider = [&](const std::string& other) {
    if (!other.empty() && other.size() < move.size()) move = other;
  };
  if (row == row_ && column_ >= 0) {
    if (column > column_ && !caps_.RightBy.empty())
      consider(Format(caps_.RightBy, column - column_));
    if (column == column_ - 1) consider(caps_.Left);
    if (column == 0) consider(caps_.Return);
    if (!caps_.ColumnTo.empty()) consider(Format(caps_.ColumnTo, column));
  }
  if (column == column_ && row_ >= 0 && !caps_.RowTo.empty()) consider(Format(caps_.RowTo, row));
  // The next row's start by carriage return and line feed, which scrolls
  // only at the scroll region's bottom.
  if (row == row_ + 1 && row_ >= 0 && regionTop_ >= 0 && row_ != regionBottom_ && row < rows_ &&
      (column == 0 || (column <= LongestRewrite && Rewritable(row, 0, column))) &&
      2 + column < static_cast<int>(move.size())) {
    out += "\r\n" + Rewrite(row, 0, column);
    column_ = column;
    row_ = row;
    return;
  }
  out += move;
  column_ = column;
  row_ = row;
}

void TerminalPainter::SetStyle(const CellStyle& look, bool mayReverse, std::string& out) {
  if (style_ == look || (mayReverse && LookOf(style_) == look)) return;
  bool resets = false;
  CellStyle pen = look;
  std::string change = PenChange(look, resets);
  // Two colours the other way round cost a few bytes in reverse video,
  // where the colours themselves cost twenty. Not with bold or blinking,
  // which some terminals show by brightening a colour before the swap.
  if (mayReverse && !caps_.Reverse.empty() && !look.Reverse && !look.Bold && !look.Blink &&
      look.Foreground != DefaultColour && look.Background != DefaultColour) {
    CellStyle reversed = look;
    reversed.Foreground = look.Background;
    reversed.Background = look.Foreground;
    reversed.Reverse = true;
    bool reversedResets = false;
    const std::string other = PenChange(reversed, reversedResets);
    if (other.size() < change.size()) {
      pen = reversed;
      change = other;
      resets = reversedResets;
    }
  }
  // The reset may or may not leave the line-drawing set: leave it first.
  if (resets) SetCharset(false, out);
  out += change;
  style_ = pen;
}

std::string TerminalPainter::PenChange(const CellStyle& pen, bool& resets) const {
  const CellStyle& now = style_;
  resets = (now.Bold && !pen.Bold) || (now.Blink && !pen.Blink) ||
           (now.Reverse && !pen.Reverse && caps_.ReverseOff.empty()) ||
           (now.Underline && !pen.Underline) ||
           (now.Foreground != DefaultColour && pen.Foreground == DefaultColour) ||
           (now.Background != DefaultColour && pen.Background == DefaultColour);
  const CellStyle from = resets ? CellStyle{} : now;
  std::string pieces[7];
  int count = 0;
  if (from.Reverse && !pen.Reverse) pieces[count++] = caps_.ReverseOff;
  if (pen.Bold && !from.Bold) pieces[count++] = caps_.Bold;
  if (pen.Blink && !from.Blink) pieces[count++] = caps_.Blink;
  if (pen.Reverse && !from.Reverse) pieces[count++] = caps_.Reverse;
  if (pen.Underline && !from.Underline) pieces[count++] = caps_.Underline;
  if (pen.Foreground != from.Foreground) pieces[count++] = ColourString(pen.Foreground, true);
  if (pen.Background != from.Background) pieces[count++] = ColourString(pen.Background, false);
  std::string change = resets ? caps_.Reset : std::string();
  AppendJoined(pieces, count, change);
  return change;
}

std::string TerminalPainter::ColourString(int32_t colour, bool foreground) const {
  if (colour < 0 || (colour & DirectColour) == 0)
    return Format(foreground ? caps_.Foreground : caps_.Background, colour);
  char text[24];
  snprintf(text, sizeof text, "\x1b[%d;2;%d;%d;%dm", foreground ? 38 : 48, (colour >> 16) & 0xFF,
           (colour >> 8) & 0xFF, colour & 0xFF);
  return text;
}

void TerminalPainter::SetCharset(bool lineDrawing, std::string& out) {
  if (lineDrawing == lineDrawing_) return;
  out += lineDrawing ? caps_.CharsetOn : caps_.CharsetOff;
  lineDrawing_ = lineDrawing;
}

void TerminalPainter::PutGlyph(uint8_t byte, std::string& out) {
  if (byte >= 0x20 && byte < 0x7F) {
    SetCharset(false, out);
    out += static_cast<char>(byte);
    return;
  }
  if (caps_.Utf8) {
    uint8_t bytes[4];
    out.append(reinterpret_cast<const char*>(bytes), EncodeUtf8(GlyphOfByte[byte], bytes));
    return;
  }
  const char set = LineDrawingOf(byte);
  const char shown = set != 0 ? caps_.LineDrawing[static_cast<unsigned char>(set)] : 0;
  SetCharset(shown != 0, out);
  out += shown != 0 ? shown : StandInOf(byte);
}

void TerminalPainter::Invalidate() {
  valid_ = false;
  // Whoever had the terminal meanwhile may have changed these too.
  style_ = CellStyle{};
  lineDrawing_ = false;
  column_ = row_ = -1;
  if (!caps_.ScrollRegion.empty()) regionTop_ = regionBottom_ = -1;
}
