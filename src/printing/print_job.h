// The print job: the chosen range of the document to the printer, laid out
// in numbered pages with ESC/P codes, or as plain text to a file.
#pragma once

#include <stdint.h>

#include "console/text_file.h"
#include "printing/printer_codes.h"
#include "viewer/viewer_state.h"

// Set by the dialog for each command.
extern bool ToFile;
// Document positions, both inclusive.
extern uint16_t PrintFrom;
extern uint16_t PrintTo;
extern bool PauseEachPage;
// Opened by the dialog, written and closed by the job.
extern TextFile PrintOutput;

// Runs until the range is done, Esc, N to the pause question or an output
// failure; closes PrintOutput on every path.
void RunPrintJob(ViewerState& state);

// A whole book prints part after part on the same pages: asked for the
// first part as the job starts and for the next one after each, it sets
// the block and the range; false when there is none. After the job, on
// every path, Done brings back the part in view. Null for one block.
struct WholeBookPrint {
  bool (*NextPart)(ViewerState& state, bool first);
  void (*Done)(ViewerState& state);
};
extern WholeBookPrint BookPrint;

// One document byte, translated for the target; OutputError tells whether
// any write since the last one failed.
void OutputChar(ViewerState& state, uint8_t byte);
// ESC and Code, when the Epson codes are wanted.
void SendPrinterCode(const ViewerState& state, TextRef code);
// Page PageNo right-aligned in 73 columns, a full stop, then five empty lines.
void PrintPageHeader(const ViewerState& state);
