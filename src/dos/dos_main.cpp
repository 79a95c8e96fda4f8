// The DOS program's entry, called by the start-up code.
#include "document/document_block.h"
#include "viewer/run_viewer.h"

extern "C" [[noreturn]] void DosMain() {
  ProgramEntry(EmbeddedDocument);
}
