// Whether a DOSBox capture of the 80 x 25 text screen shows the screen a
// file describes (see HostScreenAfter in dosbox_test.cpp): each cell of 8 by
// 16 pixels in its two colours where its character draws, in its
// background's alone where it draws nothing. The cursor's cell may show
// either, since the cursor blinks. Exits 0 when it shows; else 1, naming the
// first cells that differ.
//   node dosbox_screen.js CAPTURE.png SCREEN
'use strict';
const fs = require('fs');
const { decodePng } = require('../web/png.js');

const [capture, screenFile] = process.argv.slice(2);
const lines = fs.readFileSync(screenFile, 'latin1').trim().split('\n');
const [, cursorColumn, cursorRow] = lines.pop().split(' ').map(Number);
const rows = lines.map((line) => line.split(' '));
const picture = decodePng(fs.readFileSync(capture));
const cellWidth = picture.width / rows[0].length, cellHeight = picture.height / rows.length;
if (cellWidth !== 8 || cellHeight !== 16) {
  console.log(`a capture of ${picture.width} x ${picture.height}, not of 8 x 16 cells`);
  process.exit(1);
}

// The colours of a cell, as hex, the most common first.
function coloursAt(column, row) {
  const counts = new Map();
  for (let y = row * cellHeight; y < (row + 1) * cellHeight; ++y)
    for (let x = column * cellWidth; x < (column + 1) * cellWidth; ++x) {
      const rgb = picture.rgba.readUInt32BE((y * picture.width + x) * 4) >>> 8;
      counts.set(rgb, (counts.get(rgb) || 0) + 1);
    }
  return [...counts].sort((a, b) => b[1] - a[1]).map(([rgb]) => rgb.toString(16).toUpperCase().padStart(6, '0'));
}

const differ = [];
rows.forEach((cells, row) => cells.forEach((expected, column) => {
  const [foreground, background] = expected.split('/');
  const shown = coloursAt(column, row);
  const drawn = shown.length === 2 && shown.includes(foreground) && shown.includes(background);
  const blank = shown.length === 1 && shown[0] === background;
  const cursor = column + 1 === cursorColumn && row + 1 === cursorRow;
  const ok = foreground === '-' ? blank || (cursor && shown.includes(background) && shown.length === 2) : drawn;
  if (!ok) differ.push(`(${column + 1}, ${row + 1}) ${shown.join('+')} for ${expected}`);
}));
if (differ.length) {
  console.log(`${differ.length} cells differ: ${differ.slice(0, 4).join(', ')}`);
  process.exit(1);
}
