// The viewer in a web page. The page copies its document into the block,
// then runs the program; the run's promise settles when the program ends.
#include <emscripten.h>

#include <string>
#include <vector>

#include "app/key_bindings.h"
#include "app/run_viewer.h"
#include "book/book_layer.h"
#include "console/screen_geometry.h"
#include "console/standing_question.h"
#include "document/document_block.h"
#include "document/document_index.h"
#include "viewer/line_editor.h"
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
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return 0;
  return LinkLabelAt(CurrentViewerState(), static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

// What the document in the block offers the reader, for the page's key
// bar: 1 the print key, 2 the menu, both added. The block stays as it is.
EMSCRIPTEN_KEEPALIVE int SelfdocOffers() {
  static ViewerState scratch;
  const ReaderOffers offers =
      OffersOf(IndexBlock(EmbeddedDocument, scratch.LineStart, scratch.MenuPos));
  return (offers.Print ? 1 : 0) | (offers.Menu ? 2 : 0);
}

// 1 when the program acts on the BIOS key word KeyWord where it stands: the
// help box on any, a field on its keys, a question on its answers, the
// viewer otherwise on its own keys (on some document) and a book's; else 0: the page
// leaves every other key to the browser.
EMSCRIPTEN_KEEPALIVE int SelfdocViewerActsOn(int keyWord) {
  if (keyWord < 0 || keyWord > 0xFFFF) return 0;
  const uint16_t word = static_cast<uint16_t>(keyWord);
  if (Question.AnyKey) return 1;
  if (Question.Field) {
    const DocumentBlock* block = CurrentViewerState().Block;
    return block != nullptr && FieldTakesKey(block->FieldChars, word) ? 1 : 0;
  }
  if (Question.AnswerCount > 0) return QuestionTakesKey(word) ? 1 : 0;
  return ViewerActsOnKey(word) || BookTakesKey(word) ? 1 : 0;
}

// The question the program waits to have answered, packed as
// console/standing_question.h lays it out.
EMSCRIPTEN_KEEPALIVE int SelfdocQuestion() {
  uint32_t packed = Question.Field ? 1u << QuestionFieldBit : 0;
  for (uint8_t i = 0; i < Question.AnswerCount; ++i)
    packed |= static_cast<uint32_t>(Question.Answers[i]) << (QuestionAnswerBits * i);
  return static_cast<int>(packed);
}

// The field that stands: its first column, and its width in bits 8..15;
// 0 when none does.
EMSCRIPTEN_KEEPALIVE int SelfdocField() {
  return Question.Field ? Question.FieldColumn | Question.FieldWidth << 8 : 0;
}

// The document's title text, length first; empty until the program has
// indexed the document, and for a document without a title line.
EMSCRIPTEN_KEEPALIVE const uint8_t* SelfdocTitle() {
  static uint8_t title[256];
  const ViewerState& state = CurrentViewerState();
  uint8_t length = 0;
  for (uint16_t p = 2; p + 2 <= state.BodyStart && length < 255; ++p)
    title[++length] = state.Byte(p);
  title[0] = length;
  return title;
}

// Where the reader stands, for the page's speech: the bottom text row's
// line, the last line, the line a link or a find went to, whether the last
// search ended without a match, and whether the help box waits for a key.
EMSCRIPTEN_KEEPALIVE const int32_t* SelfdocPlace() {
  static int32_t place[5];
  const ViewerState& state = CurrentViewerState();
  place[0] = state.LineNo;
  place[1] = state.LastLine;
  place[2] = state.LineCounter;
  place[3] = state.Searching ? 1 : 0;
  place[4] = Question.AnyKey ? 1 : 0;
  return place;
}

// The text last searched for, length first.
EMSCRIPTEN_KEEPALIVE const uint8_t* SelfdocSearchText() {
  static uint8_t text[SearchCapacity + 1];
  text[0] = SearchText.Length;
  for (uint8_t i = 1; i <= SearchText.Length; ++i) text[i] = SearchText.At(i);
  return text;
}

// The link digit that each cell of the screen shows, 0 for none, row by row:
// the page's links in one call.
EMSCRIPTEN_KEEPALIVE const uint8_t* SelfdocLinkCells() {
  static uint8_t labels[ScreenColumns * ScreenRows];
  const ViewerState& state = CurrentViewerState();
  for (uint8_t row = 1; row <= ScreenRows; ++row)
    for (uint8_t column = 1; column <= ScreenColumns; ++column)
      labels[(row - 1) * ScreenColumns + column - 1] = LinkLabelAt(state, column, row);
  return labels;
}

// The book's part in view, 1 for the first; 0 for a one-block document.
EMSCRIPTEN_KEEPALIVE int SelfdocPart() {
  return CurrentPart();
}

// 1 once the program has indexed the document, past the start-up that
// refuses a colour number; 0 before.
EMSCRIPTEN_KEEPALIVE int SelfdocIndexed() {
  return CurrentViewerState().BodyStart != 0 ? 1 : 0;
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
