// What a built viewer should show in the terminal: the same document run
// in-process on the stand-in PC, compared cell by cell with the emulated
// terminal's screen in the colours of the terminal's depth.
#pragma once

#include <string>
#include <vector>

#include "document/document_block.h"
#include "e2e/pty_session.h"
#include "host/terminal_style.h"
#include "support/viewer_run.h"

// Generous: a sanitizer build on a busy machine starts slowly.
constexpr int WaitMs = 10000;

// The document block inside a built program.
DocumentBlock DocumentOf(const std::string& program);
// A program of its own document (markup), built from the built viewer in
// a folder that goes when it does.
class PackedProgram {
 public:
  explicit PackedProgram(const std::string& source);
  ~PackedProgram();
  PackedProgram(const PackedProgram&) = delete;
  PackedProgram& operator=(const PackedProgram&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string folder_, path_;
};

// Where the terminal's screen or cursor differs from the PC's; empty when
// they agree.
std::string Differences(const PtySession& terminal, const Machine& pc,
                        ColourDepth depth = ColourDepth::Palette256);

// Runs Program's document in-process with Keys (and Params) and gives the
// screen it leaves.
struct ExpectedScreen {
  ExpectedScreen(const std::string& program, const std::vector<uint16_t>& keys,
                 DisplayKind kind = DisplayKind::EgaVga, std::vector<std::string> params = {});
  Machine& PC() { return Run.PC(); }
  ViewerRun Run;
};

bool WaitForScreen(PtySession& terminal, ExpectedScreen& expected,
                   ColourDepth depth = ColourDepth::Palette256);
