// The spine of the viewer: the program's start, the start-up sequence that
// ends in the key loop, and the shutdown that Esc runs.
#pragma once

#include "document/document_block.h"
#include "viewer/viewer_state.h"

// Starts the modules in order and runs the viewer on Block; never returns.
[[noreturn]] void ProgramEntry(DocumentBlock& block);

[[noreturn]] void RunViewer(DocumentBlock& block);
[[noreturn]] void Shutdown(ViewerState& state);

// The record of the run in progress, for whoever watches the machine.
ViewerState& CurrentViewerState();
