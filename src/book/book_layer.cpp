/*
 * Shows a book of several parts by loading one part at a time into the viewer's single block.
 * OpenBook reads the trailer and head at the end of the file, fills the shared Book record and
 * sets the hooks for links, unbound keys, search and printing; CloseBook clears both. The hooks
 * change parts through LoadPart, which overwrites the block and only then updates Book. Whatever
 * may have to return to the former part saves the reader's position first and loads that part
 * again.
 */
#include "book/book_layer.h"

#include "app/main_loop.h"
#include "app/run_viewer.h"
#include "console/pc_keyboard.h"
#include "document/book_format.h"
#include "navigation/find.h"
#include "navigation/links.h"
#include "printing/print_job.h"
#include "screen/cursor.h"
#include "viewer/renderer.h"
#include "viewer/status_line.h"
#include "viewer/title_row.h"
#include "viewer/viewer_state.h"

namespace {

constexpr uint8_t NextPartKey = GreyKeys[static_cast<int>(NamedKey::PgDn)].Alt;
constexpr uint8_t PreviousPartKey = GreyKeys[static_cast<int>(NamedKey::PgUp)].Alt;

struct OpenedBook {
  BookFileRead Read;
  uint32_t Table;
  uint16_t Parts;
  uint16_t Targets;
  uint16_t Current;
  // The author's lines of the part in view, after the builder's own.
  uint16_t LeadLines, AuthorLines;
};

constinit OpenedBook Book{};

bool ReadEntry(uint16_t part, BookPartEntry& entry) {
  // Parts count from 1 and their entries follow the head directly: part 1 lies right after the
  // BookHead, part 3 two entries further.
  const uint32_t at = Book.Table + sizeof(BookHead) + (part - 1u) * sizeof(BookPartEntry);
  return Book.Read(at, reinterpret_cast<uint8_t*>(&entry), sizeof entry);
}

// The part's text into the block and its index, nothing drawn.
bool LoadPart(ViewerState& state, uint16_t part) {
  BookPartEntry entry;
  if (!ReadEntry(part, entry)) return false;
  // The length comes from the file, so it is held against TextCapacity before the read writes into
  // the block.
  const uint16_t length = ReadLe16(entry.Length);
  if (length > TextCapacity || !Book.Read(ReadLe32(entry.Offset), state.Block->Text, length))
    return false;
  SetDocLength(*state.Block, static_cast<uint16_t>(length + 1));
  // The stored count would make indexing skip this part's own menu links.
  state.Block->MenuCount = 0;
  BuildIndex(state);
  // One before the body, the place SearchOnward scans from too, so a match found in the former
  // part does not carry over.
  state.FoundPos = static_cast<uint16_t>(state.BodyStart - 1);
  // Set only once the text has been read: after a failed load Current still names the former part.
  Book.Current = part;
  Book.LeadLines = ReadLe16(entry.LeadLines);
  Book.AuthorLines = ReadLe16(entry.AuthorLines);
  return true;
}

void CannotRead(ViewerState& state) {
  ShowMessage(state, "Cannot read that part of the book");
}

// A part that cannot be read leaves the viewer where it was.
bool LoadOrStay(ViewerState& state, uint16_t part) {
  const uint16_t was = Book.Current;
  const uint16_t lineNo = state.LineNo;
  if (LoadPart(state, part)) return true;
  LoadPart(state, was);
  state.LineNo = lineNo;
  CannotRead(state);
  return false;
}

void Present(ViewerState& state, uint16_t line) {
  if (state.BodyStart > 1) DrawTitle(state);
  ShowStatusLine(state);
  if (line < 1 || line > state.LastLine) line = 1;
  ShowPageAfter(state, static_cast<uint16_t>(line - 1));
}

// Callers may pass a neighbour that does not exist: 0 before the first part, Parts + 1 after the
// last. Both end at the range check with the view unchanged.
void ShowPart(ViewerState& state, uint16_t part, uint16_t line) {
  if (part < 1 || part > Book.Parts || !LoadOrStay(state, part)) return;
  Present(state, line);
}

// False means the number is none of the book's targets. Once it is one, the answer is true even if
// the entry cannot be read, since a message has then been shown.
bool FollowAcross(ViewerState& state, int32_t target) {
  if (target < static_cast<int32_t>(FirstBookTarget) ||
      target - static_cast<int32_t>(FirstBookTarget) >= Book.Targets)
    return false;
  BookTarget entry;
  // The targets lie behind the last part entry, and FirstBookTarget + 2 is the third of them.
  const uint32_t at =
      Book.Table + sizeof(BookHead) + Book.Parts * sizeof(BookPartEntry) +
      static_cast<uint32_t>(target - static_cast<int32_t>(FirstBookTarget)) * sizeof(BookTarget);
  // The target is the book's own, so the fault is the file's.
  if (Book.Read(at, reinterpret_cast<uint8_t*>(&entry), sizeof entry))
    ShowPart(state, ReadLe16(entry.Part), ReadLe16(entry.Line));
  else
    CannotRead(state);
  return true;
}

void PartKeys(ViewerState& state) {
  if (!ExtendedKey) return;
  if (state.LastKey == NextPartKey) ShowPart(state, static_cast<uint16_t>(Book.Current + 1), 1);
  if (state.LastKey == PreviousPartKey) ShowPart(state, static_cast<uint16_t>(Book.Current - 1), 1);
}

// Where the part has no later match: the first match in a following part.
bool SearchOnward(ViewerState& state) {
  const uint16_t from = Book.Current;
  const uint16_t lineNo = state.LineNo;
  const uint16_t foundPos = state.FoundPos;
  // Scanning a part means loading it over the one in view. From part 2 of 5 this tries 3, 4 and 5
  // and does not wrap round to 1.
  for (uint16_t part = static_cast<uint16_t>(from + 1); part <= Book.Parts; ++part) {
    if (!LoadPart(state, part)) break;
    if (ScanForSearchText(state, static_cast<uint16_t>(state.BodyStart - 1))) {
      ShowStatusLine(state);
      ShowMatch(state);
      // After the match: drawing the title moves ScanPos.
      if (state.BodyStart > 1) DrawTitle(state);
      return true;
    }
  }
  // LoadPart sets FoundPos itself, so the saved positions go back after it.
  if (Book.Current != from) LoadPart(state, from);
  state.LineNo = lineNo;
  state.FoundPos = foundPos;
  return false;
}

struct InView {
  uint16_t Part, LineNo, FoundPos;
};
constinit InView BeforePrint{};

// The whole book is the author's text of every part: the contents and the
// links that join the parts are the screen's.
bool NextPartToPrint(ViewerState& state, bool first) {
  if (first) BeforePrint = {Book.Current, state.LineNo, state.FoundPos};
  const uint16_t part = first ? 1 : static_cast<uint16_t>(Book.Current + 1);
  if (part > Book.Parts || !LoadPart(state, part)) return false;
  const uint16_t from = static_cast<uint16_t>(Book.LeadLines + 1);
  const uint16_t to = static_cast<uint16_t>(Book.LeadLines + Book.AuthorLines);
  // A part with no author's lines has to < from and is passed over. The nested call goes on from
  // Book.Current, which LoadPart has already moved, so it ends at the last part at the latest.
  if (from > state.LastLine || to > LastIndexedLine(state) || to < from)
    return NextPartToPrint(state, false);
  PrintFrom = StartOfLine(state, from);
  PrintTo =
      to < state.LastLine ? static_cast<uint16_t>(StartOfLine(state, to + 1) - 1) : state.DocLast;
  return true;
}

void PrintDone(ViewerState& state) {
  if (Book.Current != BeforePrint.Part) LoadPart(state, BeforePrint.Part);
  state.LineNo = BeforePrint.LineNo;
  state.FoundPos = BeforePrint.FoundPos;
}

}  // namespace

bool OpenBook(BookFileRead read, uint32_t fileSize) {
  // Closing first means that a failed open leaves no hook and no part count of a former book
  // behind.
  CloseBook();
  BookTrailer trailer;
  // The size is tested first because the unsigned subtraction would wrap for a file shorter than
  // the trailer.
  if (fileSize < sizeof trailer ||
      !read(fileSize - sizeof trailer, reinterpret_cast<uint8_t*>(&trailer), sizeof trailer))
    return false;
  for (uint8_t i = 0; i < sizeof BookMagic; ++i)
    if (trailer.Magic[i] != BookMagic[i]) return false;
  BookHead head;
  const uint32_t table = ReadLe32(trailer.TableOffset);
  if (!read(table, reinterpret_cast<uint8_t*>(&head), sizeof head)) return false;
  Book = {read, table, ReadLe16(head.PartCount), ReadLe16(head.TargetCount), 1, 0, 0};
  if (Book.Parts == 0) {
    Book = {};
    return false;
  }
  LinkBeyondBlock = FollowAcross;
  UnboundKey = PartKeys;
  SearchBeyondBlock = SearchOnward;
  BookPrint = {NextPartToPrint, PrintDone};
  return true;
}

void CloseBook() {
  Book = {};
  LinkBeyondBlock = nullptr;
  UnboundKey = nullptr;
  SearchBeyondBlock = nullptr;
  BookPrint = {};
}

// The low byte must be zero and the high byte one of the two part keys. Without a book Parts is 0
// and the answer is false.
bool BookTakesKey(uint16_t keyWord) {
  const uint8_t code = static_cast<uint8_t>(keyWord >> 8);
  return Book.Parts > 0 && (keyWord & 0xFF) == 0 &&
         (code == NextPartKey || code == PreviousPartKey);
}

uint16_t CurrentPart() {
  return Book.Current;
}

uint16_t BookPartCount() {
  return Book.Parts;
}
