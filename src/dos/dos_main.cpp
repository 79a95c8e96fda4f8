// The DOS program's entry, called by the start-up code.
#include "document/document_block.h"
#include "dos/dos_calls.h"
#include "viewer/run_viewer.h"

extern "C" [[noreturn]] void DosMain() {
  InstallHandlers();
  ProgramEntry(EmbeddedDocument);
}
