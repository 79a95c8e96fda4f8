// Books in the page, packed from the same texts as the Linux program's: a
// walk across parts by links, by the next-part keys and by find shows the
// Linux program's cells, the whole book prints the Linux program's pages,
// the page gives the book's source back, and a 100 KB text makes a page of
// at most 150 KB.
//   node book_test.js SELFDOC_PACK BLANK_PAGE HOST_VIEWER HOST_SCREEN GPL3 MANUAL LONG_TEXT
'use strict';
const test = require('./test_part.js');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const { browserForTests, engine } = require('./browser.js');
const { hostRunner, rowText, assertSameScreen, printedPages } = require('./host_compare.js');

const [pack, blank, hostViewer, hostScreen, gpl3, manual, longText] = process.argv.slice(2);
const { browser, page } = browserForTests(test);
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'selfdoc-web-book-'));
test.after(() => fs.rmSync(folder, { recursive: true, force: true }));

const run = (...args) => execFileSync(pack, args, { maxBuffer: 1 << 24, stdio: ['ignore', 'pipe', 'pipe'] }).toString();

// Each text as a page and as a Linux program, from one copy of the source
// so that both take the same title.
function packBoth(name, source, options) {
  const copy = path.join(folder, name);
  fs.copyFileSync(source, copy);
  const pagePath = path.join(folder, name + '.html'), program = path.join(folder, name + '.bin');
  run('--quiet', '--target', 'web', '--stub', blank, ...options, copy, '-o', pagePath);
  run('--quiet', '--stub', hostViewer, ...options, copy, '-o', program);
  return { pagePath, program, url: pathToFileURL(pagePath).href, host: hostRunner(pagePath, hostScreen, program) };
}

const type = (text) => ['f', ...text, 'enter'];
const books = [
  {
    name: 'GPL-3', source: gpl3, options: ['--plain', '--allow', 'file'], parts: 4,
    // First found in the last part.
    find: 'disclaimer of warranty', foundIn: 4,
  },
  { name: 'manual.md', source: manual, options: ['--allow', 'file'], parts: 3, find: 'chapter 6', foundIn: 3 },
];
for (const book of books) Object.assign(book, packBoth(book.name, book.source, book.options));

async function pressAll(names) {
  for (const name of names) await page.press(name);
}

for (const book of books) {
  test(`${book.name}: a walk across parts shows the Linux program's screens`, async (t) => {
    const last = book.parts;
    const cases = [
      { name: 'the book\'s contents', keys: [], part: 1 },
      { name: 'a contents link to another part', keys: ['3'], part: 3 },
      { name: 'Alt-PgDn twice', keys: ['alt-pgdn', 'alt-pgdn'], part: 3 },
      { name: 'and back with Alt-PgUp', keys: ['alt-pgdn', 'alt-pgdn', 'alt-pgup'], part: 2 },
      { name: 'Alt-PgUp in the first part', keys: ['pgdn', 'alt-pgup'], part: 1 },
      { name: 'Alt-PgDn past the last part', keys: Array(last + 1).fill('alt-pgdn'), part: last },
      { name: 'the next-part link at a part\'s end', keys: ['alt-pgdn', 'end', '8'], part: 3 },
      { name: 'the previous-part link', keys: ['alt-pgdn', 'end', '7'], part: 1 },
      { name: 'the contents link at a part\'s end', keys: ['alt-pgdn', 'end', '9'], part: 1 },
      { name: 'a part\'s own contents back to the book\'s', keys: ['alt-pgdn', 'alt-pgdn', '1'], part: 1 },
      { name: 'a find that goes on into a later part', keys: type(book.find), part: book.foundIn },
      { name: 'and repeated there', keys: [...type(book.find), 'r'], part: book.foundIn },
      { name: 'a find that no later part matches', keys: ['alt-pgdn', 'pgdn', ...type('qxzq')], part: 2 },
      { name: 'the menu of a part', keys: ['alt-pgdn', 'alt-0'], part: 2 },
    ];
    for (const c of cases) {
      await t.test(c.name, async () => {
        await page.open(book.url);
        await pressAll(c.keys);
        const cells = await page.cells();
        assert.ok(rowText(cells, 1).includes(` (${c.part}/${last})`), `part ${c.part}: ${rowText(cells, 1)}`);
        assertSameScreen(cells, book.host(c.keys), c.name);
      });
    }
  });
}

test('Alt-PgDn and Alt-PgUp typed on the keyboard are the book\'s, not the browser\'s', async () => {
  const book = books[0];
  await page.open(book.url);
  for (const key of ['PageDown', 'PageDown', 'PageUp']) {
    await page.pressKey(key, { alt: true });
    await page.idle();
  }
  const cells = await page.cells();
  assert.ok(rowText(cells, 1).includes(' (2/4)'), rowText(cells, 1));
  assertSameScreen(cells, book.host(['alt-pgdn', 'alt-pgdn', 'alt-pgup']), 'keys typed');
});

test('the whole book prints the Linux program\'s pages, from any part', async () => {
  const book = books[0];
  const names = ['alt-pgdn', 'alt-pgdn', 'p', 'p', 'w', 'enter', 'n', 'y'];
  await page.open(book.url);
  await page.evaluate('window.print = () => { window.printed = true; }; true');
  await pressAll(names);
  assert.strictEqual(await page.waitFor('window.printed'), true);
  const glyphs = await page.evaluate('JSON.parse(document.getElementById("selfdoc-glyphs").textContent)');
  const expected = printedPages(book.host(names, { file: 'printer' }), glyphs);
  const sheets = await page.evaluate(`[...document.querySelectorAll('#print-view .sheet')].map((s) => ({
    lines: [...s.querySelectorAll('.line')].map((l) => l.textContent),
    bold: [...s.querySelectorAll('.b')].map((b) => b.textContent) }))`);
  // GPL-3 runs to 12 pages of 60 lines; its first part alone to 4.
  assert.ok(expected.length >= 12, 'pages: ' + expected.length);
  assert.deepStrictEqual(sheets, expected);
  // Every part's text, to the licence's last line.
  assert.match(sheets[sheets.length - 1].lines.join('\n'), /why-not-lgpl\.html>\.$/m);
  assertSameScreen(await page.cells(), book.host(names), 'the part in view after printing');
});

test('the key bar has the part keys for a book only, and they move as the keys do', async () => {
  const book = books[0];
  const shown = () => page.evaluate(`[...document.querySelectorAll('#bar button')].filter((b) => !b.hidden).map((b) => b.dataset.key)`);
  await page.open(pathToFileURL(blank).href);
  assert.ok(!(await shown()).some((key) => key.endsWith('part') || key.startsWith('alt-pg')), 'a one-block page');
  await page.open(book.url);
  assert.ok((await shown()).includes('alt-pgdn') && (await shown()).includes('alt-pgup'), 'a book');
  for (const key of ['alt-pgdn', 'alt-pgdn', 'alt-pgup']) {
    await page.evaluate(`document.querySelector('#bar button[data-key="${key}"]').click()`);
    await page.idle();
  }
  assertSameScreen(await page.cells(), book.host(['alt-pgdn', 'alt-pgdn', 'alt-pgup']), 'after the buttons');
});

test('a part that cannot be unpacked leaves the page where it was and says so', async () => {
  const book = books[0];
  // The parts' stream cut after the first part: the page opens, the next part is not there.
  const html = fs.readFileSync(book.pagePath, 'latin1');
  const [, json] = /id="selfdoc-book">([^<]*)</.exec(html);
  const pieces = JSON.parse(json);
  const [, , packed, stops] = pieces[0];
  pieces[0][2] = Buffer.from(packed, 'base64').subarray(0, stops[0][1]).toString('base64');
  const damaged = path.join(folder, 'damaged.html');
  fs.writeFileSync(damaged, html.replace(json, JSON.stringify(pieces)), 'latin1');
  await page.open(pathToFileURL(damaged).href);
  await pressAll(['pgdn', 'alt-pgdn']);
  const cells = await page.cells();
  assert.ok(rowText(cells, 1).includes(' (1/4)'), rowText(cells, 1));
  // The message has stood its time on the status row; the page said it.
  assert.match(await page.evaluate("document.getElementById('status-said').textContent"), /Cannot read that part of the book/);
  assert.strictEqual(rowText(cells, 2), rowText(book.host(['pgdn']), 2), 'the page stays');
  await page.press('alt-pgup');
  await page.press('pgdn');
  assertSameScreen(await page.cells(), book.host(['pgdn', 'pgdn']), 'and goes on reading');
});

test('the whole book saved to a file is the file the Linux program writes', { skip: engine !== 'chromium' && 'Chromium only' }, async () => {
  const book = books[0];
  const downloads = fs.mkdtempSync(path.join(folder, 'downloads-'));
  await page.open(book.url);
  await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  const downloaded = browser.event('Browser.downloadProgress', (params) => params.state === 'completed');
  const names = ['alt-pgdn', 'p', 'f', 'w', 'y', 'backspace', 'backspace', 'backspace', 'backspace', 'A', 'enter'];
  await pressAll(names);
  await downloaded;
  const bytes = fs.readFileSync(path.join(downloads, 'OUTA'));
  assert.ok(bytes.includes('END OF TERMS AND CONDITIONS'), 'every part');
  assert.ok(bytes.equals(book.host(names, { file: 'OUTA' })), 'the same bytes as the Linux program');
});

test('a book\'s page gives its source back and packs again to the same page', () => {
  for (const book of books) {
    const source = run('--extract', book.pagePath);
    assert.strictEqual(source, run('--extract', book.program), book.name);
    assert.match(source, /\n\{part\}\n/, book.name);
    const back = path.join(folder, book.name + '.sdoc'), again = path.join(folder, 'again.html');
    fs.writeFileSync(back, source);
    run('--quiet', '--target', 'web', '--stub', book.pagePath, back, '-o', again);
    // A markup source records no Markdown headings for the reading view.
    const withoutHeadings = (file) => fs.readFileSync(file, 'latin1').replace(/\n?<script type="application\/json" id="selfdoc-headings">[^<]*<\/script>/, '');
    assert.strictEqual(withoutHeadings(again), withoutHeadings(book.pagePath), book.name);
  }
});

test('a 100 KB text makes a page of at most 150 KB', () => {
  // A real manual, from its start to the first heading past 100,000 bytes.
  const whole = fs.readFileSync(longText, 'utf8');
  const cut = whole.slice(0, whole.slice(100000).search(/^#/m) + 100000);
  assert.ok(Buffer.byteLength(cut) >= 100000, 'the text: ' + Buffer.byteLength(cut));
  const text = path.join(folder, 'long.md'), pagePath = path.join(folder, 'long.html');
  fs.writeFileSync(text, cut);
  run('--quiet', '--target', 'web', '--stub', blank, text, '-o', pagePath);
  const size = fs.statSync(pagePath).size;
  assert.ok(size <= 150000, `${size} bytes`);
  assert.match(run('--check', text), /a book of \d+ parts/);
});
