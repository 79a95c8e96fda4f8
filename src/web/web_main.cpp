// The viewer in a web page. The page copies its document into the block,
// then runs the program; the run's promise settles when the program ends.
#include <emscripten.h>

#include <string>
#include <vector>

#include "document/document_block.h"
#include "viewer/run_viewer.h"
#include "web/link_cells.h"
#include "web/page_bridge.h"
#include "web/page_machine.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE uint8_t* SelfdocBlock() {
  return reinterpret_cast<uint8_t*>(&EmbeddedDocument);
}

EMSCRIPTEN_KEEPALIVE int SelfdocBlockSize() {
  return static_cast<int>(sizeof EmbeddedDocument);
}

// The digit of the link label at (Column, Row), 0 if none; only while the
// program runs.
EMSCRIPTEN_KEEPALIVE int SelfdocLinkAt(int column, int row) {
  if (column < 1 || column > 80 || row < 1 || row > 25) return 0;
  return LinkLabelAt(CurrentViewerState(), static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

// Runs the program to its end, with the colour scheme the page's address
// asks for; the exit code.
EMSCRIPTEN_KEEPALIVE int SelfdocRun() {
  std::vector<std::string> params;
  uint8_t param[255];
  const int length = PageParam(param, sizeof param);
  if (length >= 0)
    params.emplace_back(reinterpret_cast<const char*>(param), static_cast<size_t>(length));
  return RunViewerOnPage(std::move(params));
}
}
