/*
 * Edits one line of text in place: EditLine copies the initial text into a Field and reads keys
 * until Enter or Esc. Another key either goes in as a character through TypeChar or is looked up
 * in KeyTable, whose handlers change the Field or InsertMode; EditLine then places the cursor
 * again. FieldTakesKey answers from the same character test and table, so it agrees with the loop.
 * InsertMode is shared program-wide and outlasts the edit.
 */
#include "viewer/line_editor.h"

#include "console/console.h"
#include "console/pc_keyboard.h"
#include "console/standing_question.h"
#include "screen/cursor.h"
#include "screen/screen_writer.h"
#include "viewer/colour_schemes.h"
#include "viewer/status_line.h"

namespace {

constexpr uint8_t MaxFieldCells = ScreenColumns;

struct Field {
  uint8_t Column;
  uint8_t Row;
  uint8_t MaxLength;
  ShortString<255> Text;
  // 1-based; at most one past the text and never past the field's last cell.
  uint8_t CursorIndex;
};

// The block's set of typeable characters covers 32..127 only.
bool IsFieldChar(const FieldCharBits& chars, uint8_t ch) {
  // The range test comes first because it keeps the index inside the array. One bit stands for one
  // character: 'A' is 65, so its byte is 8 - FieldCharsFrom and its bit is 1.
  if (ch < FirstFieldChar || ch > LastFieldChar) return false;
  return (chars[(ch >> 3) - FieldCharsFrom] >> (ch & 7)) & 1;
}

void PlaceCursor(const Field& field) {
  SetCursorPos(static_cast<uint8_t>(field.Column + field.CursorIndex - 1), field.Row);
}

// Writes all MaxLength cells, blanks included, so that a deleted character leaves nothing behind
// on the row. EditLine's limit of 80 makes them fit into the string.
void DrawField(const Field& field) {
  ShortString<MaxFieldCells> cells;
  // A wider counter: MaxLength may be the full 255 of the type.
  for (unsigned i = 1; i <= field.MaxLength; ++i)
    cells.Append(i <= field.Text.Length ? field.Text.Chars[i - 1] : static_cast<uint8_t>(' '));
  WriteAt(field.Column, field.Row, CurrentAttr, cells);
}

// With "abcd" and CursorIndex 2, c and d move one place left and the length becomes 3. Past the
// last character there is nothing to remove.
void DeleteAtCursor(Field& field) {
  ShortString<255>& text = field.Text;
  if (field.CursorIndex <= text.Length) {
    for (uint8_t i = field.CursorIndex; i < text.Length; ++i) text.Chars[i - 1] = text.Chars[i];
    --text.Length;
  }
  DrawField(field);
}

void TypeChar(Field& field, uint8_t ch) {
  ShortString<255>& text = field.Text;
  const uint8_t at = field.CursorIndex;
  if (InsertMode) {
    if (text.Length >= field.MaxLength) return;
    // Runs from the end so that no character is overwritten before it has moved: x typed at 2 in
    // "abc" gives "axbc". CursorIndex is at least 1, so the unsigned counter stops at 0 at the
    // latest.
    for (uint8_t i = text.Length; i >= at; --i) text.Chars[i] = text.Chars[i - 1];
    ++text.Length;
  } else if (at > text.Length) {
    ++text.Length;
  }
  text.Chars[at - 1] = ch;
  // On the field's last cell the cursor stays, so in overwrite mode further characters replace
  // that one.
  if (at < field.MaxLength) ++field.CursorIndex;
  DrawField(field);
}

void MoveLeft(Field& field) {
  if (field.CursorIndex <= 1) return;
  --field.CursorIndex;
  DrawField(field);
}

void MoveRight(Field& field) {
  if (field.CursorIndex >= field.MaxLength || field.CursorIndex > field.Text.Length) return;
  ++field.CursorIndex;
  DrawField(field);
}

void MoveHome(Field& field) {
  field.CursorIndex = 1;
  DrawField(field);
}

// After the last character, or on the last cell of a full field.
uint8_t EndIndex(const Field& field) {
  return field.Text.Length < field.MaxLength ? static_cast<uint8_t>(field.Text.Length + 1)
                                             : field.MaxLength;
}

void MoveEnd(Field& field) {
  field.CursorIndex = EndIndex(field);
  DrawField(field);
}

void Backspace(Field& field) {
  if (field.CursorIndex <= 1) return;
  --field.CursorIndex;
  DeleteAtCursor(field);
}

void ToggleInsert(Field&) {
  InsertMode = !InsertMode;
}

struct KeyAction {
  bool Extended;
  uint8_t Code;
  void (*Act)(Field&);
};

constexpr KeyAction KeyTable[] = {
    {false, BackspaceKeyWord & 0xFF, Backspace},
    {true, ScanOfNamedKey(NamedKey::Left), MoveLeft},
    {true, ScanOfNamedKey(NamedKey::Right), MoveRight},
    {true, ScanOfNamedKey(NamedKey::Home), MoveHome},
    {true, ScanOfNamedKey(NamedKey::End), MoveEnd},
    {true, ScanOfNamedKey(NamedKey::Delete), DeleteAtCursor},
    {true, ScanOfNamedKey(NamedKey::Insert), ToggleInsert},
};

// The extended flag is part of the match because a scan code can equal a character: 0x47 is Home
// and also 'G'.
const KeyAction* ActionOf(bool extended, uint8_t code) {
  for (const KeyAction& action : KeyTable)
    if (action.Extended == extended && action.Code == code) return &action;
  return nullptr;
}

constexpr uint8_t EnterKey = EnterKeyWord & 0xFF;

}  // namespace

bool FieldTakesKey(const FieldCharBits& chars, uint16_t keyWord) {
  const uint8_t ch = static_cast<uint8_t>(keyWord & 0xFF);
  if (ch != 0 && (ch == EnterKey || ch == EscKey || IsFieldChar(chars, ch))) return true;
  return ActionOf(ch == 0, ch != 0 ? ch : static_cast<uint8_t>(keyWord >> 8)) != nullptr;
}

ShortString<255> EditLine(const FieldCharBits& chars, uint8_t column, uint8_t row,
                          TextRef initialText, uint8_t maxLength, uint16_t& accepted) {
  if (maxLength < 1) maxLength = 1;
  if (maxLength > MaxFieldCells) maxLength = MaxFieldCells;
  // Kept apart from the Field, whose text changes with the edits, so that Esc can give it back.
  const ShortString<255> savedText = initialText;
  Field field{column, row, maxLength, savedText, 1};

  CurrentAttr = FieldAttr;
  CursorOn();
  bool firstKeyPending = true;
  DrawField(field);
  field.CursorIndex = EndIndex(field);
  PlaceCursor(field);

  uint8_t key;
  const Asking asking(EnterKey, EscKey, 0, true);
  Question.FieldColumn = column;
  Question.FieldWidth = maxLength;
  for (;;) {
    key = GetKey();
    const bool plain = !ExtendedKey;
    const bool typed = plain && IsFieldChar(chars, key);
    // A character typed as the very first key replaces the initial text; any other first key, such
    // as Left, keeps it for editing.
    if (firstKeyPending && typed) {
      field.Text.Clear();
      field.CursorIndex = 1;
      DrawField(field);
    }
    firstKeyPending = false;
    if (plain && (key == EnterKey || key == EscKey)) break;
    if (typed) {
      TypeChar(field, key);
    } else if (const KeyAction* action = ActionOf(ExtendedKey, key)) {
      action->Act(field);
    }
    PlaceCursor(field);
  }

  accepted = key == EnterKey ? 1 : 0;
  CursorOff();
  // The console is handed back in the document's colour, whatever it held.
  CurrentAttr = NormalAttr;
  return key == EnterKey ? field.Text : savedText;
}
