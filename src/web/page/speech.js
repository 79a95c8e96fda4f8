// What is said politely: once each time the program waits again, what the
// reader's key did (a move, a link, a find, the help box, a question or a
// field's prompt), as one message.

const said = document.getElementById('status-said');

// Where the reader stands, as the program tells it.
function placeNow() {
  if (!module) return { bottomLine: 0, lastLine: 0, targetLine: 0, notFound: false, helpOpen: false };
  const values = new Int32Array(module.HEAPU8.buffer, module._SelfdocPlace(), 5);
  return {
    bottomLine: values[0], lastLine: values[1], targetLine: values[2],
    notFound: values[3] !== 0, helpOpen: values[4] !== 0,
  };
}

// The last key's kind while reading: 'move', 'link' or 'find'.
let keyKind = null;
// Whether the field that stands was opened by the find key.
let findFieldOpen = false;
// Since the last wait: where the reader stood before the first key, and
// the status row's prompts and messages as they came.
let before = null;
let heard = [];

const digitWords = new Set();
const altDigitWords = new Set();
for (let digit = 0; digit <= 9; ++digit) {
  if (digit) digitWords.add(SelfdocKeys.keyWordOfName(String(digit), glyphs));
  altDigitWords.add(SelfdocKeys.keyWordOfName('alt-' + digit, glyphs));
}
const letterOf = (word) => String.fromCharCode(word & 0xff).toLowerCase();
const fieldStands = () => ((standing >>> pc.question.fieldBit) & 1) === 1;

function noteKey(word) {
  const place = placeNow();
  if (!before) before = { place, field: fieldStands() };
  if (place.helpOpen) {
    keyKind = null;
  } else if (fieldStands()) {
    keyKind = findFieldOpen && (word & 0xff) === 13 ? 'find' : null;
  } else if (standing === 0) {
    const letter = letterOf(word);
    findFieldOpen = letter === 'f';
    keyKind = digitWords.has(word) || altDigitWords.has(word) ? 'link' : letter === 'r' ? 'find' : 'move';
  } else {
    keyKind = null;
  }
}

let statusBorrowed = '';
function noteStatus(text) {
  if (text === statusBorrowed) return;
  statusBorrowed = text;
  if (text) heard.push(text);
}

// A prompt as words: "<P>rinter" is "Printer", and no blank before a mark.
const spoken = (text) => text.replace(/<(\w)>/g, '$1').replace(/\s+/g, ' ').replace(/ ([?:.,!])/g, '$1').trim();

function where(place) {
  const top = Math.max(1, place.bottomLine - pc.textRows + 1);
  if (place.bottomLine >= place.lastLine) return 'end';
  if (top <= 1) return 'top';
  return `lines ${top} to ${place.bottomLine} of ${place.lastLine}`;
}

// The first words from the line a link went to.
function targetWords(place) {
  const top = Math.max(1, place.bottomLine - pc.textRows + 1);
  for (let row = FirstTextRow + place.targetLine - top; row >= FirstTextRow && row <= LastTextRow; ++row) {
    const words = piecesOfRow(row, 1, Columns, [], null).map((piece) => piece.text).join('')
      .split(/\s+/).filter((word) => word);
    if (words.length) return words.slice(0, 8).join(' ');
  }
  return where(place);
}

function announce(text) {
  // The same words for a new event are said again.
  said.textContent = text === said.textContent ? text + '\u00a0' : text;
}

function speakWaiting() {
  if (!before) return;
  const was = before, messages = heard;
  before = null;
  heard = [];
  const place = placeNow();
  if (place.helpOpen) {
    if (!was.place.helpOpen) announce(reading.querySelector('[role=dialog]')?.getAttribute('aria-label') || 'Help');
    return;
  }
  if (fieldStands()) {
    if (!was.field) announce(spoken(fieldOnScreen().prompt));
    return;
  }
  const parts = [];
  if (keyKind === 'find') {
    parts.push(place.notFound ? 'not found' : `found on line ${place.targetLine}`);
  } else {
    if (place.bottomLine !== was.place.bottomLine)
      parts.push(keyKind === 'link' ? targetWords(place) : where(place));
    parts.push(...messages.map(spoken));
  }
  if (parts.length) announce(parts.join('. '));
}
