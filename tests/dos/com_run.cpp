/*
 * Puts a DOS program on an emulated machine, runs it with scripted keys and a fake clock, and
 * turns a fault into a test failure while still returning the exit code.
 */
#include "dos/com_run.h"

#include <gtest/gtest.h>

ComRun::ComRun(const DocumentBlock& block, DisplayKind kind)
    : ComRun(WithDocument(BuiltProgram(), block), kind) {}

ComRun::ComRun(ComProgram program, DisplayKind kind)
    : pc_(std::make_unique<Machine>(kind, keys_, clock_)),
      calls_(std::make_unique<CallRecord>(*pc_)),
      cpu_(std::make_unique<ComMachine>(*pc_, std::move(program))) {
  pc_->SetFiles(&files_);
}

int ComRun::Start(std::vector<std::string> params) {
  const int code = cpu_->Run(params);
  if (!cpu_->Fault().empty()) ADD_FAILURE() << "the DOS program faulted: " << cpu_->Fault();
  return code;
}

std::string ComRun::RowTrimmed(int row) const {
  std::string text;
  for (int column = 1; column <= Machine::Columns; ++column)
    text += static_cast<char>(pc_->CellAt(column, row).Char);
  // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
