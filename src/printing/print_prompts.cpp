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

bool PrinterReady() {
  Registers regs;
  regs.SetAH(0x02);
  regs.DX = 0;
  Intr(0x17, regs);
  return (regs.AH() & PrinterReadyMask) == PrinterReadyStatus;
}

void ReportPrinterNotReady(const ViewerState& state) {
  WriteChar(7);
  ShowMessage(state, "   PRINTER NOT READY   ");
}
