// One scenario run on both builds of the viewer, the core on the stand-in
// PC in this process and the DOS program on the emulated CPU, and what each
// showed and wrote, for comparing them whole.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/document_block.h"
#include "pc/machine.h"
#include "support/scripted_keys.h"

struct Scenario {
  std::string Name;
  DocumentBlock Block;
  DisplayKind Kind = DisplayKind::EgaVga;
  std::vector<std::string> Params;
  std::function<void(ScriptedKeys&)> Keys;
  // The printer's setting; by default a file in the run's folder. Empty: no
  // printer, so it is never ready.
  std::optional<std::string> Printer;
  // Whether the BIOS has its wait call, and its tick count at the start.
  bool WaitCall = true;
  uint32_t TicksAtStart = 0;
  // Files in the run's folder before it starts.
  std::map<std::string, std::string> Files;
  // Text that some screen of the run must show, so that the scenario is
  // known to reach what it is about.
  std::string Shows;
  // A book: the program the builder made of it for Linux, whose first part
  // is Block, and its DOS .EXE; each build reads the other parts from its
  // own program as the reader moves.
  std::string HostBook, DosBook;
};

// Everything a run leaves that a user could see or keep.
struct Outcome {
  int ExitCode = 0;
  // The screen at every moment it was shown, and at the end.
  std::vector<std::vector<Cell>> Screens;
  std::vector<std::string> Cursors;  // column, row, shape, at the same moments
  int Bells = 0;
  // What the program asked of the BIOS and the ports, in order.
  std::vector<std::string> Calls;
  uint64_t StatusReads = 0;
  bool Blink = true;
  std::string Printed;
  std::map<std::string, std::string> Files;  // the folder afterwards
  int64_t Elapsed = 0;
};

Outcome OnStandInPc(const Scenario& scenario);
Outcome OnEmulatedDos(const Scenario& scenario);

// Whether some screen of the run showed Text on one of its rows.
bool Showed(const Outcome& outcome, const std::string& text);

// Both outcomes alike in every part; the message names the first difference.
::testing::AssertionResult SameOutcome(const Outcome& pc, const Outcome& dos);
