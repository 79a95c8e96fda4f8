#include "printing/print_dialog.h"

#include "console/console.h"
#include "console/device_names.h"
#include "console/numbers.h"
#include "console/standing_question.h"
#include "printing/print_job.h"
#include "printing/print_prompts.h"
#include "screen/screen_writer.h"
#include "viewer/line_editor.h"
#include "viewer/renderer.h"
#include "viewer/status_line.h"

namespace {

constexpr int32_t ShortestPage = 13;
constexpr int32_t LongestPage = 199;
constexpr uint8_t FileNameLength = 28;

// Writes Prompt and reads keys until one of the two answers or Esc; the
// answer upper-cased, or Esc.
uint8_t AskChoice(TextRef prompt, uint8_t first, uint8_t second) {
  WriteAt(1, StatusRow, PromptAttr, prompt);
  const Asking asking(first, second, EscKey);
  for (;;) {
    const uint8_t key = UpCase(ReadKey());
    if (key == EscKey || key == first || key == second) return key;
  }
}

// The lines the page shows, each with its line end, never past the last.
void TakeScreenRange(const ViewerState& state) {
  const uint16_t bottom = state.LineNo;
  if (bottom > LinesAboveBottom) PrintFrom = state.LineStart[bottom - LinesAboveBottom];
  if (bottom < state.LastLine) PrintTo = static_cast<uint16_t>(state.LineStart[bottom + 1] - 1);
}

// False after Esc. Text that is no number resets the length to 66; a number
// out of range is offered back for mending.
bool AskPageLength(ViewerState& state) {
  WriteAt(1, StatusRow, PromptAttr, "Printing page length:  ");
  ShortString<255> offered = NumberToText(state.PageLength, 0);
  for (;;) {
    const ShortString<255> text =
        EditLine(state.Block->FieldChars, 24, StatusRow, offered, 5, EntryAccepted);
    if (EntryAccepted == 0) return false;
    int16_t errorPos = 0;
    const int32_t value = TextToNumber(text, errorPos);
    if (errorPos != 0) {
      state.PageLength = DefaultPageLength;
      offered = NumberToText(DefaultPageLength, 0);
    } else if (value < ShortestPage || value > LongestPage) {
      offered = NumberToText(value, 0);
    } else {
      state.PageLength = static_cast<uint8_t>(value);
      return true;
    }
  }
}

// False when the command ends: Esc in a field, or the printer not ready.
bool OpenPrinter(ViewerState& state) {
  if (!PrinterReady()) {
    ReportPrinterNotReady(state);
    return false;
  }
  if (!state.Block->ScreenOnly) {
    if (!AskPageLength(state)) return false;
    ShowStatusLine(state);
    PauseEachPage = AskYesNo(state, "Pause after each page");
  }
  state.Block->EpsonCodes = AskYesNo(state, "Send standard Epson printer codes");
  ShowPrinting();
  // Only the status asked before says whether the printer is there; what
  // fails from here on, the job reports.
  AssignFile(PrintOutput, "LPT1");
  OpenForWriting(PrintOutput);
  const uint8_t pageLengthCommand[] = {PrinterEsc, PageLengthCommand, state.PageLength};
  FileWriteText(PrintOutput, TextRef(pageLengthCommand, 3));
  return true;
}

// A device is no file that could be there already: writing to it asks no
// overwrite question.
bool FileExists() {
  if (PrintOutput.Device) return false;
  OpenForReading(PrintOutput);
  if (IOResult() != 0) return false;
  CloseFile(PrintOutput);
  IOResult();
  return true;
}

// False when the command ends: Esc, N to the overwrite question, or a file
// that cannot be created.
bool OpenFile(ViewerState& state) {
  state.Block->StyleToFile = AskYesNo(state, "Send special style characters to file");
  WriteAt(1, StatusRow, PromptAttr, "Send to file: ");
  const ShortString<255> name =
      EditLine(state.Block->FieldChars, 15, StatusRow, "OUTFILE", FileNameLength, EntryAccepted);
  if (EntryAccepted == 0) return false;
  ShowStatusLine(state);
  AssignFile(PrintOutput, name);
  // The printer by any of its names is still the printer, asked first.
  if (DeviceOfName(PrintOutput.Name) == Device::Printer && !PrinterReady()) {
    ReportPrinterNotReady(state);
    return false;
  }
  if (FileExists() && !AskYesNo(state, "File already exists.  Overwrite")) return false;
  OpenForWriting(PrintOutput);
  if (IOResult() != 0) {
    ShowMessage(state, "File not found");
    return false;
  }
  WriteAt(1, StatusRow, PromptAttr, "  SENDING TO FILE ");
  return true;
}

}  // namespace

void PrintDocument(ViewerState& state) {
  DocumentBlock& block = *state.Block;
  PrintFrom = state.BodyStart;
  PrintTo = state.DocLast;
  PauseEachPage = false;

  ToFile = false;
  if (block.FileAllowed) {
    const uint8_t target = AskChoice("Send to <P>rinter or <F>ile ? ", 'P', 'F');
    if (target == EscKey) return;
    ToFile = target == 'F';
    ShowStatusLine(state);
  }

  const uint8_t range = AskChoice("<S>creen only or <W>hole manuscript ? ", 'S', 'W');
  if (range == EscKey) return;
  block.ScreenOnly = range == 'S';
  if (block.ScreenOnly) TakeScreenRange(state);
  ShowStatusLine(state);

  if (!(ToFile ? OpenFile(state) : OpenPrinter(state))) return;
  RunPrintJob(state);
}
