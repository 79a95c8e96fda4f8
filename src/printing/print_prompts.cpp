#include "printing/print_prompts.h"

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

// Function 2 reads the first port's status, function 1 initialises it.
uint8_t CallPrinter(uint8_t function) {
  Registers regs;
  regs.SetAH(function);
  regs.DX = 0;
  Intr(0x17, regs);
  return regs.AH();
}

}  // namespace

bool PrinterReady() {
  return (CallPrinter(0x02) & PrinterReadyMask) == PrinterReadyStatus;
}

bool EscPressed() {
  return KeyPressed() && ReadKey() == EscKey;
}

bool WaitForPrinter(uint8_t& status) {
  for (;;) {
    if (EscPressed()) {
      // A printer with a buffer of its own would print on.
      CallPrinter(0x01);
      return false;
    }
    status = CallPrinter(0x02);
    if ((status & PrinterNotBusy) != 0) return true;
    Idle();
  }
}

void ReportPrinterNotReady(const ViewerState& state) {
  WriteChar(7);
  ShowMessage(state, "   PRINTER NOT READY   ");
}
