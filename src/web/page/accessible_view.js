// The screen's text, for selection, find and screen readers, the status
// row's messages said, and the tab's title.

// The rows' text lies over the canvas, transparent, one element a row;
// the status row's prompts and messages are said in a live region, and
// its line number, which changes with every move, is not.
const textLayer = document.getElementById('screen-text');
const statusSaid = document.getElementById('status-said');
const rowElements = [];
for (let row = 1; row <= Rows; ++row) {
  const element = document.createElement('div');
  textLayer.appendChild(element);
  rowElements.push(element);
}
let statusBorrowed = '';
let fieldSaid = false;

function textOfRow(row) {
  let text = '';
  for (let i = (row - 1) * Columns; i < row * Columns; ++i) text += textOfByte[shown[i * 2]];
  return text;
}

// What borrows the status row, a prompt or a message: the cells from its
// start that differ in colour from its last, which keeps the row's own.
function borrowedStatus() {
  const start = (Rows - 1) * Columns * 2, own = shown[ScreenBytes - 1];
  let text = '';
  for (let i = start; i < ScreenBytes && shown[i + 1] !== own; i += 2) text += textOfByte[shown[i]];
  return text.trim();
}

function updateText() {
  const rows = [];
  for (let row = 1; row <= Rows; ++row) {
    const text = textOfRow(row);
    rows.push(text);
    if (rowElements[row - 1].textContent !== text) rowElements[row - 1].textContent = text;
  }
  // The page to print: the title and text rows, the last that showed any.
  const page = rows.slice(0, Rows - 1).map((text) => text.trimEnd());
  if (page.some((text) => text)) screenPage = page;
  const borrowed = borrowedStatus();
  if (borrowed !== statusBorrowed) {
    statusBorrowed = borrowed;
    // A field's prompt is said as it opens, not again with each key.
    const field = standing >>> 24 === 1;
    if (borrowed && !(field && fieldSaid)) statusSaid.textContent = borrowed;
    fieldSaid = field;
  }
}

// The monospace font's advance at 100 px, to size the text to the cells.
function monospaceAdvance() {
  const probe = document.createElement('canvas').getContext('2d');
  probe.font = '100px ' + getComputedStyle(textLayer).fontFamily;
  return probe.measureText('M'.repeat(Columns)).width / Columns / 100;
}
const advance = monospaceAdvance() || 0.6;

// The tab takes the document's title text once the program has read it.
let titled = '';
function titleText() {
  const at = module._SelfdocTitle();
  const bytes = module.HEAPU8.subarray(at + 1, at + 1 + module.HEAPU8[at]);
  return Array.from(bytes, (b) => (b === 9 ? ' ' : textOfByte[b])).join('').trim();
}
