// A whole run of the DOS program on a fresh stand-in PC, in the shape of
// ViewerRun: a document block, scripted keys, a fake clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dos/com_machine.h"
#include "host/posix_files.h"
#include "support/call_record.h"
#include "support/scripted_keys.h"

class ComRun {
 public:
  explicit ComRun(const DocumentBlock& block, DisplayKind kind = DisplayKind::EgaVga);
  // A program as a builder made it, document and all.
  explicit ComRun(ComProgram program, DisplayKind kind = DisplayKind::EgaVga);

  ScriptedKeys& Keys() { return keys_; }
  Machine& PC() { return *pc_; }
  // Every BIOS call and port write of the run.
  const CallRecord& Calls() const { return *calls_; }
  ComMachine& CPU() { return *cpu_; }
  FakeClock& Time() { return clock_; }

  // The exit code, or -1 when it stopped waiting for keys; a fault fails
  // the test.
  int Start(std::vector<std::string> params = {});
  // The characters of a screen row (1-based) with trailing blanks cut.
  std::string RowTrimmed(int row) const;

 private:
  ScriptedKeys keys_;
  FakeClock clock_;
  PosixFiles files_;
  std::unique_ptr<Machine> pc_;
  std::unique_ptr<CallRecord> calls_;
  std::unique_ptr<ComMachine> cpu_;
};
