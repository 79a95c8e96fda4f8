// The viewer's web page in headless Chromium: for the same keys its screen
// equals, cell for cell, what the host build shows of the same document.
//   node page_test.js PAGE HOST_SCREEN [SCREENSHOT]
'use strict';
const test = require('./test_part.js');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { pathToFileURL } = require('url');
const { Browser, engine } = require('./browser.js');
const { hostRunner, rowText, assertSameScreen, findText, printedPages } = require('./host_compare.js');

const [pagePath, hostScreen, screenshotPath] = process.argv.slice(2);
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
const hostRun = hostRunner(pagePath, hostScreen);

let browser, page;
Browser.forTests(test, (launched) => ({ browser, page } = launched));
// Touch, downloads, a phone's text input and a cut network are Chromium's.
const chromiumOnly = engine !== 'chromium' && 'Chromium only';

async function openPage(hash = '') {
  page.problems.length = 0;
  await page.open(pageUrl + hash);
}

async function pressAll(names) {
  for (const name of names) await page.press(name);
}

{
  const cases = [
    { name: 'first page', keys: [] },
    { name: 'page up and up at the top', keys: ['pgup', 'up', 'home'] },
    { name: 'paging down to the end and past it', keys: ['pgdn', 'pgdn', 'pgdn', 'pgdn', 'pgdn', 'pgdn', 'down'] },
    { name: 'end, then down and page down', keys: ['end', 'down', 'pgdn', 'up'] },
    { name: 'line by line', keys: ['down', 'space', 'down', 'up'] },
    { name: 'a link by its digit', keys: ['3'] },
    { name: 'a digit with no link on the page', keys: ['pgdn', '9'] },
    { name: 'a menu pick', keys: ['alt-4'] },
    { name: 'the menu again', keys: ['end', 'alt-0'] },
    { name: 'a find with its highlight', keys: ['f', 'm', 'a', 'r', 'k', 'u', 'p', 'enter'] },
    { name: 'the find repeated', keys: ['f', 'l', 'i', 'n', 'k', 'enter', 'r', 'r'] },
    { name: 'a find without a match', keys: ['f', 'q', 'x', 'z', 'enter'] },
    { name: 'the help box', keys: ['f1'] },
    { name: 'the help box closed', keys: ['pgdn', 'f1', 'x'] },
    { name: 'the print questions given up', keys: ['p', 'p', 'esc'] },
    { name: 'esc ends the program', keys: ['esc'] },
  ];
  for (const c of cases) {
    test(`the screen equals the host's for the same keys: ${c.name}`, async () => {
      await openPage();
      await pressAll(c.keys);
      assertSameScreen(await page.cells(), hostRun(c.keys), c.name);
    });
  }
}

for (const param of ['3', '18', '$A', '19', 'x']) {
  test(`a scheme from the address: #${param}`, async () => {
    await openPage('#' + encodeURIComponent(param));
    assertSameScreen(await page.cells(), hostRun([], { param }), '#' + param);
  });
}
test('a scheme from the address: #%E0, no escape at all, is a bad value as written', async () => {
  await openPage('#%E0');
  assertSameScreen(await page.cells(), hostRun([], { param: '%E0' }), '#%E0');
});
test('a scheme from the address: a bad value closes the document with its message', async () => {
  await openPage('#x');
  assert.strictEqual(await page.waitFor('document.body.classList.contains("closed")'), true);
  assert.match(rowText(await page.cells(), 2), /^Valid colours 0\.\.18 *$/);
});

for (const names of [[], ['f'], ['f', 'a', 'b', 'left'], ['f', 'a', 'enter'], ['p', 'f', 'w', 'y']]) {
  test(`the text cursor shows in the input fields only, where the host has it: ${names.join(' ') || 'reading'}`, async () => {
    await openPage();
    await pressAll(names);
    const [column, row, visible] = hostRun(names, { cursor: true })
      .toString().trim().split(' ').map(Number);
    const cursor = await page.evaluate('selfdoc.cursor()');
    assert.deepStrictEqual(cursor, { column, row, visible: visible === 1 });
  });
}

test('pointer', async (t) => {
  await t.test('a click on a link label follows it', async () => {
    await openPage();
    const [column, row] = findText(await page.cells(), '5  Colours');
    const [x, y] = await page.cellPoint(column, row);
    await page.mouse('mousePressed', x, y);
    await page.mouse('mouseReleased', x, y);
    await page.idle();
    assertSameScreen(await page.cells(), hostRun(['5']), 'click on 5');
  });
  await t.test('a click beside the label does nothing', async () => {
    await openPage();
    const before = await page.cells();
    const [column, row] = findText(before, '5  Colours');
    for (const [dx, dy] of [[3, 0], [0, -9]]) {
      const [x, y] = await page.cellPoint(column + dx, row + dy);
      await page.mouse('mousePressed', x, y);
      await page.mouse('mouseReleased', x, y);
    }
    await page.idle();
    assertSameScreen(await page.cells(), before, 'clicks beside links');
  });
  await t.test('the wheel scrolls a line per notch of 16 pixels', async () => {
    await openPage();
    const [x, y] = await page.cellPoint(40, 12);
    await page.mouse('mouseWheel', x, y, { deltaX: 0, deltaY: 48 });
    await page.idle();
    assertSameScreen(await page.cells(), hostRun(['down', 'down', 'down']), 'wheel');
  });
  await t.test('a swipe up scrolls a line per row moved', { skip: chromiumOnly }, async () => {
    await openPage();
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    try {
      // Four rows and a half: a touch point lands on a whole pixel, so a
      // swipe of exactly four rows may come out a pixel short of them.
      const [x, y0] = await page.cellPoint(40, 20);
      const [, y1] = await page.cellPoint(40, 15.5);
      await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y: y0 }] });
      for (let i = 1; i <= 4; ++i)
        await page.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y0 + ((y1 - y0) * i) / 4 }] });
      await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await page.idle();
      assertSameScreen(await page.cells(), hostRun(['down', 'down', 'down', 'down']), 'swipe');
    } finally {
      await page.send('Emulation.setTouchEmulationEnabled', { enabled: false });
    }
  });
  await t.test('the key bar types its keys', async () => {
    await openPage();
    for (const [label, keys] of [['F1 Help', ['f1']], ['Alt-0 Menu', ['f1', 'alt-0']]]) {
      await page.evaluate(`[...document.querySelectorAll('#bar button')].find((b) => b.textContent === ${JSON.stringify(label)}).click()`);
      await page.idle();
      assertSameScreen(await page.cells(), hostRun(keys), label);
    }
  });
});

test('the key bar offers Print and the menu as the program says', async (t) => {
  const shown = () => page.evaluate(`Object.fromEntries([...document.querySelectorAll('#bar button')]
    .map((b) => [b.dataset.key, !b.hidden]))`);
  await t.test('the guide gives both a use', async () => {
    await openPage();
    const buttons = await shown();
    assert.strictEqual(buttons.p, true, 'Print');
    assert.strictEqual(buttons['alt-0'], true, 'the menu');
  });
  await t.test('a title flag that allows no printing hides Print', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'selfdoc-noprint-'));
    try {
      const html = fs.readFileSync(pagePath).toString();
      const [, encoded] = /id="selfdoc-document">([^<]*)/.exec(html);
      const block = zlib.gunzipSync(Buffer.from(encoded.replace(/\s+/g, ''), 'base64'));
      assert.match(String.fromCharCode(block[128]), /[fp]/, 'the guide\'s title flag');
      block[128] = '#'.charCodeAt(0);
      const copy = path.join(folder, 'noprint.html');
      fs.writeFileSync(copy, html.replace(encoded, zlib.gzipSync(block).toString('base64')));
      page.problems.length = 0;
      await page.open(pathToFileURL(copy).href);
      const buttons = await shown();
      assert.strictEqual(buttons.p, false, 'Print');
      assert.strictEqual(buttons['alt-0'], true, 'the menu');
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
});

test('printing', async (t) => {
  await t.test('a file is downloaded with the bytes the host writes', { skip: chromiumOnly }, async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'selfdoc-download-'));
    try {
      await openPage();
      await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
      const downloaded = browser.event('Browser.downloadProgress', (params) => params.state === 'completed');
      const names = ['p', 'f', 'w', 'y', 'backspace', 'backspace', 'backspace', 'backspace', 'A', 'enter'];
      await pressAll(names);
      const file = path.join(folder, 'OUTA');
      await downloaded;
      const bytes = fs.readFileSync(file);
      assert.ok(bytes.length > 1000, 'the whole document');
      assert.ok(bytes.equals(hostRun(names, { file: 'OUTA' })), 'the same bytes as the host file');
      assertSameScreen(await page.cells(), hostRun(names), 'the screen after saving');
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
  await t.test('the print view shows the host\'s printer stream page by page', async () => {
    await openPage();
    await page.evaluate('window.print = () => { window.printed = true; }; true');
    const names = ['p', 'p', 'w', 'enter', 'n', 'y'];
    await pressAll(names);
    assert.strictEqual(await page.waitFor('window.printed'), true);
    const glyphs = await page.evaluate('JSON.parse(document.getElementById("selfdoc-glyphs").textContent)');
    const expected = printedPages(hostRun(names, { file: 'printer' }), glyphs);
    const sheets = await page.evaluate(`[...document.querySelectorAll('#print-view .sheet')].map((s) => ({
      lines: [...s.querySelectorAll('.line')].map((l) => l.textContent),
      bold: [...s.querySelectorAll('.b')].map((b) => b.textContent) }))`);
    assert.strictEqual(sheets.length, expected.length, 'pages');
    assert.ok(sheets.length > 1, 'more than one page');
    sheets.forEach((sheet, i) => assert.deepStrictEqual(sheet, expected[i], 'page ' + (i + 1)));
  });
  await t.test('the printer stream becomes pages with headers and styles', async () => {
    await openPage();
    await page.evaluate('window.print = () => { window.printed = (window.printed || 0) + 1; }; true');
    // Printer, whole text, page length 20 (eight lines a page), no pause, Epson codes.
    await pressAll(['p', 'p', 'w', 'backspace', 'backspace', '2', '0', 'enter', 'n', 'y']);
    assert.strictEqual(await page.waitFor('window.printed'), 1);
    const sheets = await page.evaluate(`[...document.querySelectorAll('#print-view .sheet')].map((s) => ({
      lines: [...s.querySelectorAll('.line')].map((l) => l.textContent),
      bold: [...s.querySelectorAll('.b')].map((b) => b.textContent),
      length: s.style.getPropertyValue('--lines') }))`);
    assert.ok(sheets.length > 10, 'one sheet per eight lines');
    sheets.forEach((sheet, i) => {
      assert.strictEqual(sheet.length, '20', 'the page length');
      assert.strictEqual(sheet.lines[0], String(i + 1).padStart(73) + '.', 'the header of page ' + (i + 1));
      assert.deepStrictEqual(sheet.lines.slice(1, 6), ['', '', '', '', ''], 'the header\'s blank lines');
    });
    assert.match(sheets[0].lines[6], /^ *╔═+╗ *$/, 'the text starts after the header');
    assert.ok(sheets.some((s) => s.bold.includes('is')), 'bold from ESC E .. ESC F');
    assertSameScreen(await page.cells(), hostRun(['p', 'p', 'w', 'backspace', 'backspace', '2', '0', 'enter', 'n', 'y']), 'the screen after printing');
  });
});

test('closing and opening again by a key or a click', async () => {
  await openPage();
  const opens = [
    () => page.pressKey('x'),
    async () => {
      await page.mouse('mousePressed', 5, 5);
      await page.mouse('mouseReleased', 5, 5);
    },
  ];
  for (const open of opens) {
    await page.press('esc');
    assert.strictEqual(await page.waitFor('document.body.classList.contains("closed")'), true);
    // The schemes as the help box gives them.
    assert.match(await page.evaluate('document.getElementById("notice").textContent'), /closed.*scheme N \(0\.\.18\)/);
    await assert.rejects(page.press('down'), /the document is closed/);
    await open();
    await page.idle();
    assert.strictEqual(await page.evaluate('document.body.classList.contains("closed")'), false);
    assertSameScreen(await page.cells(), hostRun([]), 'the first page again');
  }
});

test('a phone\'s keyboard types into the find field through the page\'s input', { skip: chromiumOnly }, async () => {
  await openPage();
  await page.evaluate(`[...document.querySelectorAll('#bar button')].find((b) => b.textContent === 'Find').click()`);
  await page.idle();
  assert.strictEqual(await page.evaluate('document.activeElement.id'), 'keys');
  // As a virtual keyboard sends it: text inserted, a deletion, a line break.
  await page.send('Input.insertText', { text: 'linkx' });
  await page.evaluate(`(() => { const i = document.getElementById('keys');
    for (const inputType of ['deleteContentBackward', 'insertLineBreak'])
      i.dispatchEvent(new InputEvent('beforeinput', { inputType, cancelable: true, bubbles: true })); })()`);
  await page.idle();
  assertSameScreen(await page.cells(), hostRun(['f', 'l', 'i', 'n', 'k', 'x', 'backspace', 'enter']), 'typed on a phone');
});

test('a key name the page does not know is refused', async () => {
  await openPage();
  await assert.rejects(page.press('ctrl-alt-delete'), /no key named ctrl-alt-delete/);
  assertSameScreen(await page.cells(), hostRun([]), 'nothing typed');
});

// The modified keys that every platform delivers alike (the terminal's
// tests read the same table): [key, modifier, BIOS word].
const modifiedKeys = fs.readFileSync(path.join(__dirname, '../support/modified_keys.tsv'), 'latin1')
  .split('\n').filter((line) => line && !line.startsWith('#'))
  .map((line) => line.split('\t')).map(([key, modifier, , word]) => [key, modifier, parseInt(word, 16)]);

test('the modified keys are Shift, Ctrl and Alt with eight grey keys and twelve F-keys', () => {
  assert.strictEqual(modifiedKeys.length, 60);
  assert.deepStrictEqual([...new Set(modifiedKeys.map(([, modifier]) => modifier))].sort(), ['alt', 'ctrl', 'shift']);
});

for (const held of ['shift', 'ctrl', 'alt']) {
  test(`modified keys give the PC's words and do what those words do: ${held}`, async () => {
    await openPage();
    await page.press('pgdn');
    const words = [];
    for (const [key, modifier, word] of modifiedKeys.filter((k) => k[1] === held)) {
      const name = modifier + '-' + key;
      const modifiers = { shift: modifier === 'shift', ctrl: modifier === 'ctrl', alt: modifier === 'alt' };
      const mapped = await page.evaluate(`SelfdocKeys.keyWordOfEvent(${JSON.stringify({
        key, code: key, shiftKey: modifiers.shift, ctrlKey: modifiers.ctrl, altKey: modifiers.alt })})`);
      assert.strictEqual(mapped, word, name + ': the page\'s word');
      words.push(word);
      await page.pressKey(key, modifiers);
      await page.idle();
      assertSameScreen(await page.cells(), hostRun(['pgdn', ...words]), 'after ' + name);
    }
  });
}

test('typed keys reach the program as on the PC', async () => {
  await openPage();
  for (const key of ['PageDown', 'PageDown', 'ArrowUp']) {
    await page.pressKey(key);
    await page.idle();
  }
  assertSameScreen(await page.cells(), hostRun(['pgdn', 'pgdn', 'up']), 'keys typed');
});

test('the page opens from a web server and without its font', async (t) => {
  await t.test('from a web server', async () => {
    const http = require('http');
    const body = fs.readFileSync(pagePath);
    const server = http.createServer((request, response) => {
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      response.end(body);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    try {
      page.problems.length = 0;
      await page.open(`http://127.0.0.1:${server.address().port}/doc.html#5`);
      await page.press('pgdn');
      assertSameScreen(await page.cells(), hostRun(['pgdn'], { param: '5' }), 'served');
      assert.deepStrictEqual(page.problems, [], 'console errors');
    } finally {
      server.close();
    }
  });
  await t.test('the browser\'s monospace font stands in for a missing one', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'selfdoc-nofont-'));
    try {
      const html = fs.readFileSync(pagePath).toString()
        .replace(/(id="selfdoc-font">)[^<]*/, '$1');
      const copy = path.join(folder, 'nofont.html');
      fs.writeFileSync(copy, html);
      page.problems.length = 0;
      await page.open(pathToFileURL(copy).href);
      await page.press('f1');
      assertSameScreen(await page.cells(), hostRun(['f1']), 'without the font');
      // The canvas shows text: not every pixel of the text rows is the background.
      const lit = await page.evaluate(`(() => {
        const c = document.getElementById('screen'), d = c.getContext('2d').getImageData(0, 16, 640, 368).data;
        let n = 0; for (let i = 0; i < d.length; i += 4) if (d[i] > 128 && d[i + 1] > 128) ++n; return n; })()`);
      assert.ok(lit > 1000, 'glyphs drawn: ' + lit);
      assert.deepStrictEqual(page.problems, [], 'console errors');
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
});

test('the page needs no network and reports no errors', async () => {
  const offline = (cut) => page.engine === 'chromium' && page.send('Network.emulateNetworkConditions',
    { offline: cut, latency: 0, downloadThroughput: cut ? 0 : -1, uploadThroughput: cut ? 0 : -1 });
  await offline(true);
  page.requests.length = 0;
  try {
    await openPage();
    await pressAll(['pgdn', 'f1', 'x']);
    // Firefox reports no load of a file: address, Chromium the page's own;
    // the empty icon in a data: address is no request of the network.
    const fetched = page.requests.filter((url) => url !== pageUrl && !url.startsWith('data:'));
    assert.deepStrictEqual(fetched, [], 'only the page itself is loaded');
    assert.deepStrictEqual(page.problems, [], 'console errors');
    // The title alone: not the keys that the title line shows after it.
    assert.strictEqual(await page.evaluate('document.title'), rowText(await page.cells(), 1).trim().split(/ {3,}/)[0]);
    if (screenshotPath) {
      await openPage();
      await page.screenshot(screenshotPath);
    }
  } finally {
    await offline(false);
  }
});
