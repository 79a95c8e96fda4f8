#include "printing/print_job.h"

#include "console/console.h"
#include "console/platform.h"
#include "console/printer_status.h"
#include "printing/print_prompts.h"
#include "printing/printer_codes.h"
#include "viewer/status_line.h"

constinit bool ToFile = false;
constinit uint16_t PrintFrom = 0;
constinit uint16_t PrintTo = 0;
constinit bool PauseEachPage = false;
constinit TextFile PrintOutput;

namespace {

constexpr uint8_t LinesAfterHeader = 60;
constexpr uint8_t HeaderWidth = 73;
// The header and the blank foot of a page take twelve of its lines.
constexpr uint8_t PageMargins = 12;

void SendStyle(const ViewerState& state, uint8_t byte) {
  const StyleCode* style = StyleCodeOf(byte);
  if (style == nullptr) return;
  for (const PrinterCode& code : PrinterCodes)
    if (code.Kind == style->Kind && code.On == style->On)
      SendPrinterCode(state, TextRef(code.Code, code.Length));
}

void FinishOutput() {
  CloseFile(PrintOutput);
  // A stale code would silence the next job's writes.
  IOResult();
}

void ReportOutputFailure(const ViewerState& state) {
  if (ToFile) {
    WriteChar(7);
    ShowMessage(state, "Out of disk space");
  } else {
    ReportPrinterNotReady(state);
  }
}

// Sends one byte; on a failure the job is over: reported and closed.
bool Sent(ViewerState& state, uint8_t byte) {
  OutputChar(state, byte);
  if (!state.Block->OutputError) return true;
  ReportOutputFailure(state);
  FinishOutput();
  return false;
}

// Before each byte the reader may give up, and the printer must be able to
// take it.
bool JobGoesOn() {
  return ToFile ? !EscPressed() : WaitForPrinter() != 0;
}

// False when the reader stopped the job at the pause.
bool BreakPage(ViewerState& state) {
  if (!ToFile) FileWriteChar(PrintOutput, FormFeed);
  ++state.PageNo;
  if (PauseEachPage) {
    if (!AskYesNo(state, "Continue with next page")) {
      FinishOutput();
      return false;
    }
    ShowPrinting();
  }
  if (!ToFile) PrintPageHeader(state);
  state.LineCounter = 0;
  return true;
}

}  // namespace

void SendPrinterCode(const ViewerState& state, TextRef code) {
  if (!state.Block->EpsonCodes) return;
  ShortString<8> sequence;
  sequence.Append(PrinterEsc);
  sequence.Append(code);
  FileWriteText(PrintOutput, sequence);
}

void PrintPageHeader(const ViewerState& state) {
  FileWriteNumber(PrintOutput, state.PageNo, HeaderWidth);
  FileWriteChar(PrintOutput, '.');
  for (uint8_t line = 0; line < 6; ++line) FileWriteLineEnd(PrintOutput);
}

void OutputChar(ViewerState& state, uint8_t byte) {
  DocumentBlock& block = *state.Block;
  if (byte == CR) {
    FileWriteLineEnd(PrintOutput);
  } else if (byte == TAB) {
    FileWriteText(PrintOutput, "        ");
  } else if (!block.StyleCodes.Has(byte)) {
    FileWriteChar(PrintOutput, byte);
  } else if (!ToFile) {
    SendStyle(state, byte);
  } else if (block.StyleToFile) {
    FileWriteChar(PrintOutput, byte);
  }
  block.OutputError = IOResult() != 0;
}

namespace {

void RunJob(ViewerState& state, bool book) {
  const DocumentBlock& block = *state.Block;
  state.LineCounter = 0;
  state.LineOpen = false;
  state.PageNo = 1;
  if (!ToFile) PrintPageHeader(state);

  uint16_t i = PrintFrom;
  for (;;) {
    while (i <= PrintTo) {
      if (!JobGoesOn()) {
        FinishOutput();
        ShowStatusLine(state);
        return;
      }
      if (state.LineCounter == state.PageLength - PageMargins && !state.LineOpen &&
          !BreakPage(state))
        return;
      // A link's target never reaches the output, nor does one that follows
      // another directly.
      while (i <= PrintTo && state.Byte(i) == LinkMarker) {
        ++i;
        for (; i <= TextCapacity && block.StyleCodes.Has(state.Byte(i)); ++i)
          if (!Sent(state, state.Byte(i))) return;
        while (i <= TextCapacity && block.Digits.Has(state.Byte(i))) ++i;
      }
      // A target that closes the range leaves nothing of the range to send.
      if (i > PrintTo) break;
      const uint8_t byte = state.Byte(i);
      if (!Sent(state, byte)) return;
      state.LineOpen = true;
      if (byte == CR) {
        ++state.LineCounter;
        state.LineOpen = false;
      }
      ++i;
    }
    if (!book || !BookPrint.NextPart(state, false)) break;
    i = PrintFrom;
  }

  if (!ToFile)
    for (uint16_t line = state.LineCounter; line < LinesAfterHeader; ++line)
      FileWriteLineEnd(PrintOutput);
  CloseFile(PrintOutput);
  // What the last writes and the close report still counts: otherwise a job
  // whose end never reached the printer or the disk would look done. So
  // does the printer's own end of the job (a print command's exit), unless
  // the reader stops waiting for it.
  if (IOResult() != 0 || (!ToFile && (WaitForPrinter() & PrinterIoError) != 0))
    ReportOutputFailure(state);
}

}  // namespace

constinit WholeBookPrint BookPrint{};

void RunPrintJob(ViewerState& state) {
  const bool book =
      !state.Block->ScreenOnly && BookPrint.NextPart != nullptr && BookPrint.NextPart(state, true);
  RunJob(state, book);
  if (book) BookPrint.Done(state);
}
