// What the page tests compare with: the host build's screen and files for
// the same keys, and the page's screen read back as text.
'use strict';
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const keysOf = require('../../src/web/page/keys.js');

// The key table from the PC's facts that the page at PagePath carries.
function pageKeys(pagePath) {
  return keysOf(JSON.parse(
    /<script type="application\/json" id="selfdoc-pc">([^<]*)<\/script>/.exec(fs.readFileSync(pagePath, 'latin1'))[1]));
}

// Runs the host's side of PagePath's document (or of the packed Viewer's,
// named): the screen after Names (key names, or BIOS key words as numbers),
// or with File the bytes of that file, or with Cursor the cursor's place.
function hostRunner(pagePath, hostScreen, viewer = pagePath) {
  const keys = pageKeys(pagePath);
  const wordOf = (name) => {
    if (typeof name === 'number') return name.toString(16);
    const word = keys.keyWordOfName(name);
    assert.ok(word >= 0, 'no key named ' + name);
    return word.toString(16);
  };
  return (names, { param, file, cursor } = {}) => {
    const args = [viewer];
    if (param !== undefined) args.push('--param', param);
    if (file !== undefined) args.push('--file', file);
    if (cursor) args.push('--cursor');
    args.push(...names.map(wordOf));
    return execFileSync(hostScreen, args, { maxBuffer: 1 << 20 });
  };
}

function rowText(cells, row) {
  let text = '';
  for (let column = 0; column < 80; ++column) text += String.fromCharCode(cells[((row - 1) * 80 + column) * 2]);
  return text;
}

// Fails with the first cell that differs.
function assertSameScreen(actual, expected, what) {
  assert.strictEqual(actual.length, 4000, what + ': screen size');
  for (let i = 0; i < 4000; i += 2) {
    if (actual[i] === expected[i] && actual[i + 1] === expected[i + 1]) continue;
    const row = Math.floor(i / 160) + 1, column = (i % 160) / 2 + 1;
    assert.fail(`${what}: cell (${column}, ${row}) is ${actual[i]}/0x${actual[i + 1].toString(16)}, ` +
      `the host shows ${expected[i]}/0x${expected[i + 1].toString(16)}\n` +
      `page row: ${rowText(actual, row)}\nhost row: ${rowText(expected, row)}`);
  }
}

// The cell that shows Text on the screen: [column, row], 1-based.
function findText(cells, text) {
  for (let row = 1; row <= 25; ++row) {
    const at = rowText(cells, row).indexOf(text);
    if (at >= 0) return [at + 1, row];
  }
  assert.fail('the screen does not show ' + text);
}

// A printer stream read plainly, as the print view should show it: pages at
// form feeds, lines at CR LF, the text between ESC E and ESC F bold.
function printedPages(stream, glyphs) {
  const pages = [];
  let lines = [''], bold = [], boldText = null;
  for (let i = 0; i < stream.length; ++i) {
    const b = stream[i];
    if (b === 27) {
      const command = String.fromCharCode(stream[++i]);
      if (command === 'C' || command === '-') ++i;
      if (command === 'E') boldText = '';
      if (command === 'F' && boldText !== null) bold.push(boldText), (boldText = null);
    } else if (b === 12) {
      pages.push({ lines: lines.slice(0, -1), bold });
      lines = [''];
      bold = [];
    } else if (b === 10) {
      lines.push('');
    } else if (b !== 13) {
      const ch = String.fromCodePoint(glyphs[b]);
      lines[lines.length - 1] += ch;
      if (boldText !== null) boldText += ch;
    }
  }
  pages.push({ lines: lines.slice(0, -1), bold });
  return pages;
}

module.exports = { hostRunner, rowText, assertSameScreen, findText, printedPages };
