// The browser's own print and the print view: the document's text on every
// sheet, one sheet for each page on A4 and on US Letter, and the page just
// printed in sight while the job asks whether to go on.
//   node print_test.js PAGE
'use strict';
const test = require('./test_part.js');
const assert = require('node:assert');
const zlib = require('zlib');
const { browserForTests } = require('./browser.js');

const { page, url: pageUrl } = browserForTests(test);

// Paper sizes in millimetres.
const papers = { A4: { width: 210, height: 297 }, Letter: { width: 215.9, height: 279.4 } };

// A PDF's objects as text, those packed in compressed streams unpacked.
function pdfObjects(pdf) {
  const text = pdf.toString('latin1');
  const unpacked = [text];
  for (const found of text.matchAll(/\/FlateDecode[^]*?stream\r?\n/g)) {
    const start = found.index + found[0].length, end = text.indexOf('endstream', start);
    try {
      unpacked.push(zlib.inflateSync(pdf.subarray(start, end)).toString('latin1'));
    } catch (e) {
      // a stream with no objects in it
    }
  }
  return unpacked.join('\n');
}

// The browser's print to a PDF, counted in sheets.
async function printedSheets(paper) {
  const objects = pdfObjects(await page.printPdf(papers[paper]));
  return { sheets: (objects.match(/\/Type\s*\/Page\b(?!s)/g) || []).length, text: /\/Font\b/.test(objects) };
}

const printViewLines = () => page.evaluate(`[...document.querySelectorAll('#print-view .sheet')].map((s) =>
  [...s.querySelectorAll('.line')].map((l) => l.textContent))`);

// The title and text rows, as a sheet of the print view holds them.
const screenPage = async () => (await page.rows()).slice(0, 24).map((row) => row.trimEnd());

async function open() {
  await page.open(pageUrl);
  // The program's own jobs print without a dialog.
  await page.evaluate('window.print = () => { window.printed = (window.printed || 0) + 1; }; true');
}
const pressAll = async (names) => {
  for (const name of names) await page.press(name);
};
const wholeToPrinter = ['p', 'p', 'w', 'enter', 'n', 'y'];

for (const c of [
  { name: 'a fresh page', keys: [] },
  { name: 'a page further on, after a job the reader moved on from', keys: [...wholeToPrinter, 'pgdn'] },
  { name: 'after the document closed, its last page', keys: ['pgdn', 'esc'], page: ['pgdn'] },
]) {
  test(`the browser's print gives the screen's page unless a job of the program waits: ${c.name}`, async () => {
    if (c.page) {
      await open();
      await pressAll(c.page);
    }
    const expected = c.page ? await screenPage() : null;
    await open();
    await pressAll(c.keys);
    for (const paper of Object.keys(papers)) {
      assert.deepStrictEqual(await printedSheets(paper), { sheets: 1, text: true }, paper);
      assert.deepStrictEqual(await printViewLines(), [expected || (await screenPage())], paper);
    }
  });
}

// A reader who cancelled a dialog prints again, on either paper. The job
// of 13 lines a page runs to a hundred sheets, which a browser may take
// seconds to print: one paper a test there.
const length13 = ['p', 'p', 'w', 'backspace', 'backspace', '1', '3', 'enter', 'n', 'y'];
for (const c of [
  { name: 'page length 66', keys: wholeToPrinter, papers: ['Letter', 'A4', 'Letter'] },
  { name: 'page length 13 on Letter', keys: length13, papers: ['Letter'] },
  { name: 'page length 13 on A4', keys: length13, papers: ['A4'] },
  { name: 'page length 199', keys: ['p', 'p', 'w', 'backspace', 'backspace', '1', '9', '9', 'enter', 'n', 'y'], papers: ['Letter', 'A4', 'Letter'] },
]) {
  test(`each page of a job is one sheet on A4 and on US Letter, at each print until the reader moves on: ${c.name}`, async () => {
    await open();
    await pressAll(c.keys);
    assert.strictEqual(await page.waitFor('window.printed'), 1);
    const job = await printViewLines();
    assert.ok(job.length >= 1, 'pages: ' + job.length);
    for (const paper of c.papers) {
      assert.deepStrictEqual(await printedSheets(paper), { sheets: job.length, text: true }, paper);
      assert.deepStrictEqual(await printViewLines(), job, paper);
    }
  });
}

test('while the job asks to go on, the page just printed lies over the text', async () => {
  await open();
  await pressAll(['p', 'p', 'w', 'enter', 'y', 'y']);
  const state = () => page.evaluate(`(() => {
    const view = document.getElementById('print-view'), v = view.getBoundingClientRect();
    const s = document.getElementById('screen').getBoundingClientRect();
    const sheets = [...view.querySelectorAll('.sheet')].filter((e) => e.getClientRects().length);
    const lines = sheets.length === 1 ? [...sheets[0].querySelectorAll('.line')] : [];
    const at = (column, row) => document.elementFromPoint(s.left + (column - 0.5) * s.width / 80, s.top + (row - 0.5) * s.height / 25);
    return { sheets: sheets.length, header: lines[0]?.textContent, lines: lines.length, length: sheets[0]?.style.getPropertyValue('--lines'),
      lastLineInside: lines.length > 0 && lines[lines.length - 1].getBoundingClientRect().bottom <= v.bottom + 0.5,
      overText: view.contains(at(40, 12)) && view.contains(at(2, 2)) && view.contains(at(79, 24)),
      statusClear: !view.contains(at(40, 25)) };
  })()`);
  const status = async () => (await page.rows())[24];
  for (const number of [1, 2]) {
    assert.match(await status(), /^Continue with next page \? \(Y\/N\) /, 'the question, page ' + number);
    assert.deepStrictEqual(await state(), {
      sheets: 1, header: String(number).padStart(73) + '.', lines: 60, length: '66', lastLineInside: true, overText: true, statusClear: true,
    }, 'page ' + number);
    if (number === 1) {
      // The browser's print takes the page in sight and leaves it there.
      const paused = await printViewLines();
      assert.strictEqual(paused.length, 1);
      assert.deepStrictEqual(await printedSheets('Letter'), { sheets: 1, text: true });
      assert.deepStrictEqual(await printViewLines(), paused);
      assert.ok(await page.evaluate('document.body.classList.contains("print-pause")'));
      assert.deepStrictEqual((await state()).overText, true, 'page 1 after the print');
      await page.press('y');
    }
  }
  // A window of another size moves the page with the screen.
  await page.setViewport({ width: 900, height: 600 });
  await page.waitFor('document.getElementById("screen").getBoundingClientRect().width <= 900');
  assert.deepStrictEqual(await state(), {
    sheets: 1, header: '2'.padStart(73) + '.', lines: 60, length: '66', lastLineInside: true, overText: true, statusClear: true,
  }, 'page 2 in a smaller window');
  await page.press('n');
  assert.strictEqual(await page.evaluate('getComputedStyle(document.getElementById("print-view")).display'), 'none');
  assert.strictEqual(await page.waitFor('window.printed'), 1);
});
