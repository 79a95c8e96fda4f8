// The screen's text for selection and copy and the browser's find, and the
// key bar reached with Tab.
//   node text_test.js PAGE
'use strict';
const test = require('./test_part.js');
const assert = require('node:assert');
const { browserForTests, engine } = require('./browser.js');

const { browser, page, url: pageUrl } = browserForTests(test);
const screenRows = () => page.rows();
// The clipboard's permission and the accessibility tree are Chromium's.
const chromiumOnly = engine !== 'chromium' && 'Chromium only';

async function openWith(names) {
  await page.open(pageUrl);
  for (const name of names) await page.press(name);
}


test('the text layer holds the rows as shown, after every change', async (t) => {
  for (const names of [[], ['pgdn', 'down'], ['f1'], ['f', 'l', 'i', 'n', 'k'], ['alt-0']]) {
    await t.test(names.join(' ') || 'the first page', async () => {
      await openWith(names);
      const layer = await page.evaluate('[...document.querySelectorAll("#screen-text div")].map((d) => d.textContent)');
      assert.deepStrictEqual(layer, await screenRows());
    });
  }
});

test('selection and copy give the rows\' text', async (t) => {
  await t.test('select all of the screen', async () => {
    await openWith(['pgdn']);
    const selected = await page.evaluate(`(() => { getSelection().selectAllChildren(document.getElementById('screen-text'));
      return getSelection().toString(); })()`);
    assert.strictEqual(selected.replace(/\n$/, ''), (await screenRows()).join('\n'));
  });
  // A drag from a quarter into the first cell to a quarter into the one
  // after the last: the selection's edges fall at the cells' left.
  async function dragOverARow() {
    const rows = await screenRows();
    const row = rows.findIndex((text, i) => i > 1 && i < 24 && /\w{4}.*\w{4}/.test(text)) + 1;
    const first = rows[row - 1].search(/\w/) + 1, last = first + 11;
    const [x0, y] = await page.cellPoint(first - 0.25, row), [x1] = await page.cellPoint(last + 0.75, row);
    await page.mouse('mousePressed', x0, y);
    await page.mouse('mouseMoved', (x0 + x1) / 2, y);
    await page.mouse('mouseMoved', x1, y);
    await page.mouse('mouseReleased', x1, y);
    return { rows, expected: rows[row - 1].slice(first - 1, last) };
  }
  await t.test('a drag with the mouse over part of a row follows no link', async () => {
    await openWith([]);
    const { rows, expected } = await dragOverARow();
    assert.strictEqual(await page.evaluate('getSelection().toString()'), expected);
    await page.idle();
    assert.deepStrictEqual(await screenRows(), rows);
  });
  await t.test('Ctrl-A selects the rows alone, not the key bar or what is said', { skip: chromiumOnly }, async () => {
    await openWith(['pgdn']);
    await page.pressKey('a', { ctrl: true });
    const selected = await page.evaluate('getSelection().toString()');
    assert.strictEqual(selected.replace(/\n$/, ''), (await screenRows()).join('\n'));
  });
  await t.test('Ctrl-C copies the selection', { skip: chromiumOnly }, async () => {
    await openWith([]);
    await browser.send('Browser.grantPermissions', { permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
    const { expected } = await dragOverARow();
    await page.pressKey('c', { ctrl: true });
    assert.strictEqual(await page.evaluate('navigator.clipboard.readText()'), expected);
  });
});

test('the browser\'s find finds what the screen shows, and only that', async () => {
  await openWith([]);
  const firstPage = (await screenRows()).slice(1, 24).join(' ');
  await page.press('end');
  const lastPage = (await screenRows()).join(' ');
  const word = firstPage.match(/[A-Za-z]{6,}/g).find((w) => !lastPage.toLowerCase().includes(w.toLowerCase()));
  assert.ok(word, 'a word of the first page that the last does not show');
  const find = (text) => page.evaluate(`(() => { getSelection().removeAllRanges(); return window.find(${JSON.stringify(text)}, false, false, true); })()`);
  assert.strictEqual(await find(word), false, 'not on the last page');
  await page.press('home');
  assert.strictEqual(await find(word), true, 'on the first page');
  assert.strictEqual(await page.evaluate('getSelection().anchorNode.parentElement.parentElement.id'), 'screen-text');
});

test('the key bar is reached with Tab and pressed with Enter', async (t) => {
  await t.test('Tab reaches the first button', async () => {
    await openWith([]);
    await page.pressKey('Tab');
    assert.strictEqual(await page.evaluate('document.activeElement.textContent'), 'F1 Help');
  });
  // Firefox's remote input gives a button keys but never presses it.
  await t.test('Enter presses it', { skip: chromiumOnly }, async () => {
    await openWith(['f1']);
    const help = await page.cells();
    await openWith([]);
    await page.pressKey('Tab');
    await page.pressKey('Enter');
    await page.idle();
    assert.ok((await page.cells()).equals(help), 'the help box, as F1 shows it');
  });
});
