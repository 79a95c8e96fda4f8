// The screen's text: the rows as shown for selection and the browser's
// find, and the reading view, what the screen shows as document content
// for assistive technology; the tab's title.

// The rows lie over the canvas, transparent, one element a row, cell for
// cell; assistive technology reads the reading view instead.
const textLayer = document.getElementById('screen-text');
const rowElements = [];
textLayer.style.setProperty('--rows', Rows);
for (let row = 1; row <= Rows; ++row) {
  const element = document.createElement('div');
  textLayer.appendChild(element);
  rowElements.push(element);
}

function textOfCells(from, to) {
  let text = '';
  for (let i = from; i < to; ++i) text += textOfByte[shown[i * 2]];
  return text;
}
const textOfRow = (row) => textOfCells((row - 1) * Columns, row * Columns);

function updateText() {
  const rows = [];
  for (let row = 1; row <= Rows; ++row) {
    const text = textOfRow(row);
    rows.push(text);
    if (rowElements[row - 1].textContent !== text) rowElements[row - 1].textContent = text;
  }
  // The page to print: the title and text rows, the last that showed any.
  const page = rows.slice(0, LastTextRow).map((text) => text.trimEnd());
  if (page.some((text) => text)) screenPage = page;
  updateReading();
}

// What borrows the status row, a prompt or a message: the cells from its
// start that differ in colour from its last, which keeps the row's own.
function borrowedStatus() {
  const start = (StatusRow - 1) * Columns * 2, own = shown[ScreenBytes - 1];
  let text = '';
  for (let i = start; i < ScreenBytes && shown[i + 1] !== own; i += 2) text += textOfByte[shown[i]];
  return text.trim();
}

// The monospace font's advance at 100 px, to size the text to the cells.
function monospaceAdvance() {
  const probe = document.createElement('canvas').getContext('2d');
  probe.font = '100px ' + getComputedStyle(textLayer).fontFamily;
  return probe.measureText('M'.repeat(Columns)).width / Columns / 100;
}
const advance = monospaceAdvance() || 0.6;

// A title line may hold more after a run of blanks (the keys, say): its
// parts, the title first.
const partsOf = (text) => text.split(/\s{3,}/).map((part) => part.trim()).filter((part) => part);

// The document's title once the program has read it, alone.
let titled = '';
function titleText() {
  const at = module._SelfdocTitle();
  const bytes = module.HEAPU8.subarray(at + 1, at + 1 + module.HEAPU8[at]);
  return partsOf(Array.from(bytes, (b) => (b === 9 ? '   ' : textOfByte[b])).join(''))[0] || '';
}

// ---- The reading view ----
const reading = document.getElementById('reading');
// Box drawing and block shades draw frames and rules; as text they are noise.
const isDrawing = (ch) => ch >= '\u2500' && ch <= '\u259f';
// A line that starts with one of these and a blank is a list item.
const bullets = '•·∙◦○●■□▪►‣*-';

// The text of a row between two columns as pieces: plain text, a link's
// label and the words after it up to the next label, and the find match.
function piecesOfRow(row, first, last, labels, match) {
  const pieces = [];
  let piece = null, label = 0;
  for (let column = first; column <= last; ++column) {
    const at = (row - 1) * Columns + column - 1;
    let ch = textOfByte[shown[at * 2]];
    if (isDrawing(ch)) ch = ' ';
    if (labels[at] && labels[at] !== label) label = labels[at];
    const marked = match && match.row === row && column >= match.first && column <= match.last;
    if (!piece || piece.label !== label || piece.marked !== marked) {
      piece = { label, marked, text: '' };
      pieces.push(piece);
    }
    piece.text += ch;
  }
  // Without its padding: blanks at either end are no text.
  while (pieces.length && !pieces[0].text.trim()) pieces.shift();
  while (pieces.length && !pieces[pieces.length - 1].text.trim()) pieces.pop();
  if (pieces.length) {
    pieces[0].text = pieces[0].text.trimStart();
    pieces[pieces.length - 1].text = pieces[pieces.length - 1].text.trimEnd();
  }
  return pieces;
}

const wasDrawn = (row, first, last) => {
  const text = textOfCells((row - 1) * Columns + first - 1, (row - 1) * Columns + last);
  return text.trim() !== '' && [...text].every((ch) => ch === ' ' || isDrawing(ch));
};

function element(name, className) {
  const made = document.createElement(name);
  if (className) made.className = className;
  return made;
}

function appendPieces(parent, pieces) {
  let link = null;
  for (const piece of pieces) {
    let into = parent;
    // A link that holds the match stays one link.
    if (piece.label && link?.dataset.label === String(piece.label)) {
      into = link;
    } else if (piece.label) {
      into = link = element('a');
      into.href = '#';
      // Read and followed by assistive technology; Tab is the key bar's.
      into.tabIndex = -1;
      into.dataset.label = piece.label;
      parent.appendChild(into);
    }
    if (piece.marked) {
      const mark = element('mark');
      into.appendChild(mark);
      into = mark;
    }
    into.appendChild(document.createTextNode(piece.text));
  }
}

// The headings the builder found in a Markdown text, a list for each part
// of a book: [body line, level] pairs.
const headingRecord = (() => {
  try {
    return JSON.parse(document.getElementById('selfdoc-headings')?.textContent || '[]');
  } catch (e) {
    return [];
  }
})();

// The text rows that show a heading, and its level.
function headingRows(place) {
  const levels = new Map();
  const part = typeof currentPart === 'function' ? currentPart() : 0;
  const top = place.bottomLine - (LastTextRow - FirstTextRow);
  for (const [line, level] of headingRecord[part] || []) {
    const row = FirstTextRow + line - top;
    if (row >= FirstTextRow && row <= LastTextRow) levels.set(row, level);
  }
  return levels;
}

// Lines as blocks: a paragraph a line, a heading's rows one heading, rules
// once, and runs of lines that start with a bullet or with a link (a
// contents) as lists.
function blocksOfRows(firstRow, lastRow, first, last, labels, match, levels = new Map()) {
  const blocks = [];
  let list = null, lastWasRule = false, heading = null;
  for (let row = firstRow; row <= lastRow; ++row) {
    const level = levels.get(row);
    if (!level || level !== levels.get(row - 1)) heading = null;
    if (wasDrawn(row, first, last)) {
      if (!lastWasRule) blocks.push(element('hr'));
      lastWasRule = true;
      list = null;
      continue;
    }
    const pieces = piecesOfRow(row, first, last, labels, match);
    if (!pieces.length) {
      list = null;
      continue;
    }
    lastWasRule = false;
    if (level) {
      list = null;
      // A heading wrapped to more rows is read as one.
      if (heading) heading.appendChild(document.createTextNode(' '));
      else blocks.push(heading = element('h' + level));
      appendPieces(heading, pieces);
      continue;
    }
    const lead = pieces[0].text;
    const kind = pieces[0].label ? 'links' : bullets.includes(lead[0]) && lead[1] === ' ' ? lead[0] : null;
    if (kind) {
      if (!list || list.kind !== kind) {
        list = { kind, element: element('ul') };
        blocks.push(list.element);
      }
      const item = element('li');
      appendPieces(item, pieces);
      list.element.appendChild(item);
      continue;
    }
    list = null;
    const line = element('p');
    appendPieces(line, pieces);
    blocks.push(line);
  }
  // One line is no list; a list of bullets says them no more.
  return blocks.map((block) => {
    if (block.localName !== 'ul' || block.querySelector('a')) return block;
    if (block.children.length > 1) {
      for (const item of block.children) item.firstChild.data = item.firstChild.data.slice(2);
      return block;
    }
    const line = element('p');
    line.append(...block.firstChild.childNodes);
    return line;
  });
}

function textNodesOf(node) {
  const walker = document.createTreeWalker(node, NodeFilter.SHOW_TEXT);
  const nodes = [];
  while (walker.nextNode()) nodes.push(walker.currentNode);
  return nodes;
}

// The help box: the rectangle above its shadow, a row of shade blocks
// under it and a column of them to its left.
function helpBoxOnScreen() {
  const shade = glyphs.indexOf(0x2593);
  for (let row = LastTextRow; row > FirstTextRow; --row) {
    let from = 0, count = 0;
    for (let column = 1; column <= Columns; ++column) {
      if (shown[((row - 1) * Columns + column - 1) * 2] === shade) {
        if (!count) from = column;
        ++count;
      } else if (count >= 10) break;
      else count = 0;
    }
    if (count < 10) continue;
    let top = row - 1;
    while (top > 1 && shown[((top - 1) * Columns + from - 1) * 2] === shade) --top;
    return { top: top + 1, bottom: row - 1, first: from + 1, last: from + count };
  }
  return { top: FirstTextRow, bottom: LastTextRow, first: 1, last: Columns };
}

// The find's match: the search text on the row of the line it was found
// on, in the cells painted apart from the rest of the row.
function matchOnScreen(place) {
  if (keyKind !== 'find' || place.notFound) return null;
  const top = Math.max(1, place.bottomLine - (LastTextRow - FirstTextRow));
  const row = FirstTextRow + place.targetLine - top;
  if (row < FirstTextRow || row > LastTextRow) return null;
  const at = module._SelfdocSearchText();
  const wanted = Array.from(module.HEAPU8.subarray(at + 1, at + 1 + module.HEAPU8[at]),
    (b) => textOfByte[b]).join('').toLowerCase();
  const text = textOfRow(row).toLowerCase();
  if (!wanted) return null;
  const base = (row - 1) * Columns;
  for (let from = text.indexOf(wanted); from >= 0; from = text.indexOf(wanted, from + 1)) {
    const attr = shown[(base + from) * 2 + 1];
    const before = from > 0 ? shown[(base + from - 1) * 2 + 1] : -1;
    if (attr !== before) return { row, first: from + 1, last: from + wanted.length };
  }
  return null;
}

let readingShows = '';
let dialogShown = false;
let focusBeforeDialog = null;

function updateReading() {
  if (!module) return;
  const place = placeNow();
  const at = module._SelfdocLinkCells();
  const labels = module.HEAPU8.slice(at, at + Columns * Rows);
  const match = matchOnScreen(place);
  const levels = headingRows(place);
  const shows = String.fromCharCode(...shown) + labels.join('') + JSON.stringify(match) + place.helpOpen +
    JSON.stringify([...levels]);
  if (shows === readingShows) return;
  readingShows = shows;
  const blocks = [];
  if (place.helpOpen) {
    // The box is a dialog; what lies under it is not read meanwhile.
    const box = helpBoxOnScreen();
    const dialog = element('div');
    dialog.setAttribute('role', 'dialog');
    dialog.setAttribute('aria-modal', 'true');
    dialog.tabIndex = -1;
    const lines = blocksOfRows(box.top, box.bottom, box.first, box.last, [], null);
    const name = lines.length ? lines[0].textContent.replace(/^[\s-]+|[\s-]+$/g, '') : '';
    dialog.setAttribute('aria-label', name || 'Help');
    // Its keys as words: "<P>rint" is "Print".
    for (const line of lines) {
      for (const text of textNodesOf(line)) text.data = text.data.replace(/<(\w)>/g, '$1');
      dialog.appendChild(line);
    }
    blocks.push(dialog);
  } else {
    const [title, ...rest] = partsOf(textOfRow(1));
    if (title) {
      const heading = element('h1');
      heading.textContent = title;
      blocks.push(heading);
      for (const part of rest) {
        const line = element('p');
        line.textContent = part;
        blocks.push(line);
      }
    }
    blocks.push(...blocksOfRows(FirstTextRow, LastTextRow, 1, Columns, labels, match, levels));
  }
  reading.replaceChildren(...blocks);
  showCues(labels, match, place.helpOpen ? helpBoxOnScreen() : null);
  if (place.helpOpen && !dialogShown) {
    focusBeforeDialog = document.activeElement;
    blocks[0].focus();
  } else if (!place.helpOpen && dialogShown && focusBeforeDialog) {
    focusBeforeDialog.focus?.();
    focusBeforeDialog = null;
  }
  dialogShown = place.helpOpen;
}

// Marks over the screen, for forced colours: each link's label, the match
// and the help box's frame, in cells.
const cues = document.getElementById('cues');
function showCues(labels, match, box) {
  const made = [];
  const cue = (kind, first, top, last, bottom) => {
    const mark = element('div', kind);
    Object.assign(mark.style, {
      left: ((first - 1) * 100) / Columns + '%', width: ((last - first + 1) * 100) / Columns + '%',
      top: ((top - 1) * 100) / Rows + '%', height: ((bottom - top + 1) * 100) / Rows + '%',
    });
    made.push(mark);
  };
  if (box) {
    cue('box', box.first, box.top, box.last, box.bottom);
  } else {
    for (let row = FirstTextRow; row <= LastTextRow; ++row) {
      for (let column = 1; column <= Columns; ++column) {
        const label = labels[(row - 1) * Columns + column - 1];
        if (!label) continue;
        let last = column;
        while (last < Columns && labels[(row - 1) * Columns + last] === label) ++last;
        cue('link', column, row, last, row);
        column = last;
      }
    }
    if (match) cue('match', match.first, match.row, match.last, match.row);
  }
  cues.replaceChildren(...made);
}

// A link in the reading view is followed as its digit is.
reading.addEventListener('click', (event) => {
  const link = event.target.closest('a[data-label]');
  if (!link) return;
  event.preventDefault();
  event.stopPropagation();
  if (running) type(Number(link.dataset.label));
});

// The field that stands on the status row, from its cells: the prompt
// before it, its text, and the caret's place in the text. The program
// says where its cells are: a scheme may paint the row around it alike.
function fieldOnScreen() {
  const base = (StatusRow - 1) * Columns, extent = module._SelfdocField();
  const first = Math.max(1, extent & 0xff), last = Math.min(Columns, first + (extent >> 8) - 1);
  const caret = cursor.row === StatusRow ? cursor.column : last;
  return {
    prompt: textOfCells(base, base + first - 1).trim(),
    text: textOfCells(base + first - 1, base + last).trimEnd(),
    caret: caret - first,
  };
}
