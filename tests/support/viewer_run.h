// A whole run of the viewer on a fresh stand-in PC: a document block,
// scripted keys, a fake clock, the host's files. The run goes until the program ends or waits
// for a key the script does not have.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/document_block.h"
#include "host/posix_files.h"
#include "pc/machine.h"
#include "support/call_record.h"
#include "support/scripted_keys.h"
#include "viewer/viewer_state.h"

// A block holding Text (raw document bytes: "\r" ends a line) with the
// stored values everywhere else.
DocumentBlock MakeBlock(const std::string& text);
// "Line 1\r" .. "Line N\r": each line names its number.
std::string NumberedLines(int count, const std::string& prefix = "Line ");
// 10,000 bytes in 6,998 lines, as many as the line table takes: a letter on
// some lines, evenly spread, the others empty.
std::string FullLineTable();

class ViewerRun {
 public:
  explicit ViewerRun(const std::string& text, DisplayKind kind = DisplayKind::EgaVga);
  explicit ViewerRun(const DocumentBlock& block, DisplayKind kind = DisplayKind::EgaVga);

  ScriptedKeys& Keys() { return keys_; }
  Machine& PC() { return *machine_; }
  // Every BIOS call and port write of the run.
  const CallRecord& Calls() const { return *calls_; }
  DocumentBlock& Block() { return block_; }
  FakeClock& Time() { return clock_; }

  // Runs the program; the exit code, or -1 when it stopped waiting for keys.
  int Start(std::vector<std::string> params = {});

  const ViewerState& State() const;
  // The 80 characters of a screen row (1-based), bytes as stored.
  std::string RowText(int row) const;
  // The row with trailing blanks cut.
  std::string RowTrimmed(int row) const;
  Cell At(int column, int row) const { return machine_->CellAt(column, row); }

 private:
  DocumentBlock block_;
  ScriptedKeys keys_;
  FakeClock clock_;
  PosixFiles files_;
  std::unique_ptr<Machine> machine_;
  std::unique_ptr<CallRecord> calls_;
};
