#include "dos/com_run.h"

ComRun::ComRun(const DocumentBlock& block, DisplayKind kind)
    : pc_(std::make_unique<Machine>(kind, keys_, clock_)),
      cpu_(std::make_unique<ComMachine>(*pc_, WithDocument(BuiltProgram(), block))) {}

int ComRun::Start(std::vector<std::string> params) {
  return cpu_->Run(params);
}
