// What must hold of a running viewer whenever it waits for a key, whatever
// document and keys brought it there. Each check answers an empty string
// when all holds, else what broke; the fuzz targets abort on it and the
// soak run reports it.
#pragma once

#include <string>

#include "pc/machine.h"
#include "support/call_record.h"
#include "viewer/viewer_state.h"

// At any wait: no access beside the text buffer, the cursor on the screen,
// only attributes the program paints with, the page within the document.
std::string CheckWaitingViewer(const Machine& pc, const CallRecord& calls,
                               const ViewerState& state);

// At a wait of the key loop: the position fields of the status row say
// what the page position says (More.. or End, the bottom line's number).
std::string CheckStatusRow(const Machine& pc, const ViewerState& state);

// At a wait with nothing over the page: the title row shows the title and
// each text row the line the page position gives it, laid out as a reader
// expects (the margin, tabs of 8 blanks, no style codes, no link targets,
// nothing past column 80), or blanks past the last line. Characters only:
// the colours depend on what came before.
std::string CheckPageRows(const Machine& pc, const ViewerState& state);

// After Esc: the screen blank in the start-up attribute, the cursor home
// and visible, blinking back on.
std::string CheckShutDown(const Machine& pc, Cell startCell);
