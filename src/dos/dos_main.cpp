// The DOS program's entry, called by the start-up code.
#include "app/run_viewer.h"
#include "document/document_block.h"
#include "dos/dos_calls.h"

extern "C" [[noreturn]] void DosMain() {
  InstallHandlers();
  if (EnteredAsExe) OpenOwnBook();
  ProgramEntry(EmbeddedDocument);
}
