// The small operations that the print dialog and the print job share: the
// yes-or-no question, the job's message and the printer's status.
#pragma once

#include <stdint.h>

#include "console/short_string.h"
#include "viewer/viewer_state.h"

// Writes Prompt and " ? (Y/N) " on the status row and reads keys until Y or
// N (lower case too), which it leaves in LastKey; then the status line
// again. True for Y.
bool AskYesNo(ViewerState& state, TextRef prompt);
void ShowPrinting();
// The BIOS status of the first parallel port: not busy and selected, with
// neither out of paper nor an I/O error.
bool PrinterReady();
// Reads a waiting key, if any: true when it was Esc.
bool EscPressed();
// Waits while the printer is busy; its status then, or 0 when the reader
// gave up with Esc, the printer then told to drop the job.
uint8_t WaitForPrinter();
// The bell, then the message.
void ReportPrinterNotReady(const ViewerState& state);
