/*
 * Puts yes-or-no questions on the status row and reaches the printer through its BIOS interrupt.
 * Status reads and the initialise share one helper, and the wait polls keyboard and status by
 * turns, idling between rounds.
 */
#include "printing/print_prompts.h"

#include "console/bios_services.h"
#include "console/console.h"
#include "console/numbers.h"
#include "console/platform.h"
#include "console/printer_status.h"
#include "console/standing_question.h"
#include "screen/screen_writer.h"
#include "viewer/status_line.h"

bool AskYesNo(ViewerState& state, TextRef prompt) {
  ShortString<255> question = prompt;
  question.Append(" ? (Y/N) ");
  WriteAt(1, StatusRow, PromptAttr, question);
  {
    const Asking asking('Y', 'N');
    do {
      state.LastKey = UpCase(ReadKey());
    } while (state.LastKey != 'Y' && state.LastKey != 'N');
  }
  ShowStatusLine(state);
  return state.LastKey == 'Y';
}

void ShowPrinting() {
  WriteAt(1, StatusRow, PromptAttr, "  PRINTING (press Esc to cancel)  ");
}

namespace {

// The first parallel port's status, after the function.
uint8_t CallPrinter(uint8_t function) {
  Registers regs;
  regs.SetAH(function);
  regs.DX = 0;
  Intr(PrinterInterrupt, regs);
  return regs.AH();
}

}  // namespace

bool PrinterReady() {
  return (CallPrinter(PrinterGetStatus) & PrinterReadyMask) == PrinterReadyStatus;
}

bool EscPressed() {
  // A waiting key other than Esc is read as well, and so lost.
  return KeyPressed() && ReadKey() == EscKey;
}

uint8_t WaitForPrinter() {
  for (;;) {
    // Looked at before the status, so Esc cancels even when the printer is ready.
    if (EscPressed()) {
      // A printer with a buffer of its own would print on.
      CallPrinter(PrinterInitialise);
      return 0;
    }
    const uint8_t status = CallPrinter(PrinterGetStatus);
    // The status returned has the not-busy bit set, so it can't be mistaken for the 0 that means
    // Esc.
    if ((status & PrinterNotBusy) != 0) return status;
    Idle();
  }
}

void ReportPrinterNotReady(const ViewerState& state) {
  WriteChar(7);
  ShowMessage(state, "   PRINTER NOT READY   ");
}
