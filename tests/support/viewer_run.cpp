/*
 * Makes document blocks for tests, runs the program on one inside a Machine, and reads the screen
 * back. Start hands block_ itself to ProgramEntry, so changes made through Block() must come
 * before it. The screen can still be read after the run, since the machine lives as long as this
 * object.
 */
#include "support/viewer_run.h"

#include "app/run_viewer.h"
#include "document/stored_values.h"

DocumentBlock MakeBlock(const std::string& text) {
  DocumentBlock block = MakeDeliveredBlock();
  const size_t length = text.size() < TextCapacity ? text.size() : TextCapacity;
  for (size_t i = 0; i < length; ++i) block.Text[i] = static_cast<uint8_t>(text[i]);
  SetDocLength(block, static_cast<uint16_t>(length + 1));
  return block;
}

std::string NumberedLines(int count, const std::string& prefix) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += prefix + std::to_string(n) + "\r";
  return text;
}

std::string FullLineTable() {
  constexpr int Lines = 6998;
  constexpr int Letters = TextCapacity - Lines;
  std::string text;
  for (int n = 1; n <= Lines; ++n) {
    if (n * Letters / Lines > (n - 1) * Letters / Lines) text += static_cast<char>('A' + n % 26);
    text += '\r';
  }
  return text;
}

ViewerRun::ViewerRun(const std::string& text, DisplayKind kind)
    : ViewerRun(MakeBlock(text), kind) {}

ViewerRun::ViewerRun(const DocumentBlock& block, DisplayKind kind)
    : block_(block),
      machine_(std::make_unique<Machine>(kind, keys_, clock_)),
      calls_(std::make_unique<CallRecord>(*machine_)) {
  machine_->SetFiles(&files_);
}

int ViewerRun::Start(std::vector<std::string> params) {
  machine_->SetParams(std::move(params));
  return machine_->Run([this] { ProgramEntry(block_); });
}

const ViewerState& ViewerRun::State() const {
  return CurrentViewerState();
}

std::string ViewerRun::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= Machine::Columns; ++column)
    text += static_cast<char>(machine_->CellAt(column, row).Char);
  return text;
}

std::string ViewerRun::RowTrimmed(int row) const {
  std::string text = RowText(row);
  // On a blank row the search gives npos, and npos + 1 is 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
