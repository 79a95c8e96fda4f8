// The page as a phone or a keyboard reader uses it: questions answered from
// the key bar, the key bar's Esc, a refused colour number, device names as
// file names, the tab's title and the cursor under reduced motion.
//   node input_test.js PAGE HOST_SCREEN SELFDOC_PACK BLANK_PAGE
'use strict';
const test = require('./test_part.js');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const { Browser } = require('./browser.js');
const { hostRunner, rowText, assertSameScreen, findText } = require('./host_compare.js');

const [pagePath, hostScreen, pack, blank] = process.argv.slice(2);
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
const hostRun = hostRunner(pagePath, hostScreen);
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'selfdoc-input-'));

let page;
Browser.forTests(test, (launched) => ({ page } = launched));
test.after(() => {
  fs.rmSync(folder, { recursive: true, force: true });
});

async function openPage(url = pageUrl) {
  page.problems.length = 0;
  await page.open(url);
  // Downloads and the print dialog are counted, not carried out.
  await page.evaluate(`(() => {
    window.downloads = [];
    HTMLAnchorElement.prototype.click = function () { window.downloads.push(this.download); };
    window.print = () => {};
    return true; })()`);
}

async function pressAll(names) {
  for (const name of names) await page.press(name);
}

// The key bar's buttons that show, by their text.
function barButtons() {
  return page.evaluate(`[...document.querySelectorAll('#bar button')]
    .filter((b) => b.getClientRects().length > 0).map((b) => b.textContent)`);
}

async function buttonPoint(text) {
  return page.evaluate(`(() => {
    const b = [...document.querySelectorAll('#bar button')]
      .find((b) => b.textContent === ${JSON.stringify(text)} && b.getClientRects().length > 0);
    const r = b.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
}

async function click(x, y) {
  await page.mouse('mousePressed', x, y);
  await page.mouse('mouseReleased', x, y);
}

// A finger's tap, as a phone's touch screen sends it.
async function tap(x, y) {
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function withTouch(body) {
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  try {
    await body();
  } finally {
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: false });
  }
}

const closed = () => page.waitFor('document.body.classList.contains("closed")');

{
  const commands = ['F1 Help', 'Alt-0 Menu', 'Find', 'Repeat', 'Print', 'Esc'];
  const cases = [
    { name: 'reading', keys: [], bar: commands, field: false },
    { name: 'the target', keys: ['p'], bar: ['P', 'F', 'Esc'], field: false },
    { name: 'the range', keys: ['p', 'p'], bar: ['S', 'W', 'Esc'], field: false },
    { name: 'the page length', keys: ['p', 'p', 'w'], bar: ['Enter', 'Esc'], field: true },
    { name: 'the pause', keys: ['p', 'p', 'w', 'enter'], bar: ['Y', 'N'], field: false },
    { name: 'the style bytes', keys: ['p', 'f', 'w'], bar: ['Y', 'N'], field: false },
    { name: 'the file name', keys: ['p', 'f', 'w', 'y'], bar: ['Enter', 'Esc'], field: true },
    { name: 'the find field', keys: ['f'], bar: ['Enter', 'Esc'], field: true },
    { name: 'after the find', keys: ['f', 'x', 'enter'], bar: commands, field: false },
    { name: 'after the range given up', keys: ['p', 'p', 'esc'], bar: commands, field: false },
  ];
  for (const c of cases) {
    test(`the key bar offers the answers of the question that stands: ${c.name}`, async () => {
      await openPage();
      await pressAll(c.keys);
      assert.deepStrictEqual(await barButtons(), c.bar);
      assert.strictEqual(await page.evaluate('document.activeElement.id === "keys"'), c.field, 'the soft keyboard');
    });
  }
}

test('a phone prints to a file with taps and its keyboard alone', async () => {
  await openPage();
  const names = ['p', 'f', 'w', 'n', 'backspace', 'backspace', 'backspace', 'backspace', 'A', 'enter'];
  await withTouch(async () => {
    for (const text of ['Print', 'F', 'W', 'N']) {
      await tap(...(await buttonPoint(text)));
      await page.idle();
    }
    assert.strictEqual(await page.evaluate('document.activeElement.id'), 'keys');
    await page.evaluate(`(() => { const i = document.getElementById('keys');
      for (let n = 0; n < 4; ++n)
        i.dispatchEvent(new InputEvent('beforeinput', { inputType: 'deleteContentBackward', cancelable: true, bubbles: true })); })()`);
    await page.send('Input.insertText', { text: 'A' });
    await page.idle();
    await tap(...(await buttonPoint('Enter')));
    await page.idle();
  });
  assert.deepStrictEqual(await page.evaluate('window.downloads'), ['OUTA']);
  assertSameScreen(await page.cells(), hostRun(names), 'after saving');
  assert.strictEqual(await page.evaluate('document.activeElement.id === "keys"'), false, 'the keyboard put away');
});

test('the Esc answer gives up the print questions', async () => {
  await openPage();
  await page.press('p');
  await click(...(await buttonPoint('Esc')));
  await page.idle();
  assertSameScreen(await page.cells(), hostRun(['p', 'esc']), 'given up');
  assert.strictEqual(await page.evaluate('selfdoc.running'), true);
});

test('a tap beside a link\'s number, within its row\'s height, follows it', async () => {
  await openPage();
  const [column, row] = findText(await page.cells(), '5  Colours');
  const [x, y] = await page.cellPoint(column, row);
  const cell = await page.evaluate(`document.getElementById('screen').getBoundingClientRect().width / 80`);
  const rowHeight = await page.evaluate(`document.getElementById('screen').getBoundingClientRect().height / 25`);
  await withTouch(async () => {
    // Outside the number's own cell, inside the square around it.
    await tap(x - Math.min(cell * 0.5 + 1, rowHeight / 2 - 1), y);
    await page.idle();
  });
  assertSameScreen(await page.cells(), hostRun(['5']), 'the tap on 5');
});

test('the key bar\'s Esc closes the document until the reader opens it again', async () => {
  await openPage();
  await page.press('pgdn');
  await click(...(await buttonPoint('Esc')));
  await closed();
  assert.strictEqual(await page.evaluate('selfdoc.running'), false);
  // Esc held down goes on repeating.
  await page.send('Input.dispatchKeyEvent', {
    type: 'keyDown', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27, autoRepeat: true,
  });
  await page.idle();
  assert.strictEqual(await page.evaluate('document.body.classList.contains("closed") && !selfdoc.running'), true);
  await click(5, 5);
  await page.idle();
  assert.strictEqual(await page.evaluate('selfdoc.running'), true);
  assertSameScreen(await page.cells(), hostRun([]), 'opened again at the top');
});

test('a refused colour number opens the document in its own colours next time', async (t) => {
  const opens = {
    key: () => page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'x', code: 'KeyX', text: 'x' }),
    click: () => click(5, 5),
  };
  for (const [param, way] of [['19', 'key'], ['-1', 'click'], ['7x', 'key']]) {
    await t.test(`#${param}, opened by a ${way}`, async () => {
      await openPage(pageUrl + '#' + param);
      await closed();
      assert.match(rowText(await page.cells(), 2), /^Valid colours 0\.\.18 *$/);
      assert.match(await page.evaluate('document.getElementById("notice").textContent'), /own colours/);
      await opens[way]();
      await page.idle();
      assert.strictEqual(await page.evaluate('location.hash'), '');
      assertSameScreen(await page.cells(), hostRun([]), 'the document\'s own colours');
      await page.press('esc');
      await closed();
      assert.match(await page.evaluate('document.getElementById("notice").textContent'), /open it again/);
    });
  }
  await t.test('#3 stays for the next opening', async () => {
    await openPage(pageUrl + '#3');
    await page.press('esc');
    await closed();
    assert.match(await page.evaluate('document.getElementById("notice").textContent'), /open it again/);
    await opens.key();
    await page.idle();
    assert.strictEqual(await page.evaluate('location.hash'), '#3');
    assertSameScreen(await page.cells(), hostRun([], { param: '3' }), 'scheme 3 again');
  });
});

{
  const cases = [
    // name, what the page does with the bytes, whether Linux ends as the
    // page does
    ['NUL', 'nothing'], ['nul:', 'nothing'], ['LPT1', 'print'], ['PRN', 'print'],
    ['CON', 'nothing'], ['AUX', 'nothing'], ['COM1', 'nothing'], ['com4', 'nothing'],
    ['a/b.txt', 'nothing'], ['a\\b.txt', 'nothing'], ['con.txt', 'nothing'],
    ['nul.txt', 'nothing'], ['prn.txt', 'print'],
    ['c:x.txt', 'nothing'], ['x.txt ', 'nothing'], [' x.txt', 'nothing'], ['x.', 'nothing'],
    ['a*b?.txt', 'nothing'], ['.', 'nothing'], ['..', 'nothing'],
    ['my file.txt', 'download'], ['.x', 'nothing'],
  ];
  // Each its own test: a refused name stands its message's two seconds.
  for (const [name, output, sameAsLinux = true] of cases) {
    test(`a device, a folder or a name a download cannot keep as the file name, as on Linux: ${JSON.stringify(name)}`, async () => {
      await openPage();
      const names = ['p', 'f', 'w', 'n', ...name, 'enter'];
      await pressAll(names.slice(0, -1));
      const saved = page.press('enter');
      if (output === 'nothing' && !/^nul/i.test(name))
        await page.waitFor(`String.fromCharCode(...selfdoc.cells().filter((_, i) => i >= 3840 && i % 2 === 0))
          .startsWith('File not found')`);
      await saved;
      if (sameAsLinux) assertSameScreen(await page.cells(), hostRun(names), 'no overwrite question');
      assert.deepStrictEqual(await page.evaluate('window.downloads'), output === 'download' ? [name] : []);
      const sheets = await page.evaluate('document.querySelectorAll("#print-view .sheet").length');
      assert.strictEqual(sheets > 0, output === 'print', 'the print view');
    });
  }
}

test('the tab\'s title is the document\'s whole title text, trimmed', async () => {
  const source = path.join(folder, 'titled.sdoc');
  const title = 'A title that runs on past the eightieth column of the screen, as long titles do';
  fs.writeFileSync(source, `{title p}\t  ${title}  \nThe body.\n`);
  const titled = path.join(folder, 'titled.html');
  execFileSync(pack, ['--quiet', '--target', 'web', '--stub', blank, source, '-o', titled]);
  await openPage(pathToFileURL(titled).href);
  assert.strictEqual(await page.evaluate('document.title'), title);
});

test('the text cursor stays lit for a reader who asks for less motion', async (t) => {
  // The cursor's cell read from the canvas at a few moments of the page's
  // own time, which the browser runs ahead by itself.
  async function cursorLit(moments) {
    const lit = [];
    for (let i = 0; i < moments; ++i) {
      const expired = page.expect('Emulation.virtualTimeBudgetExpired');
      await page.send('Emulation.setVirtualTimePolicy', { policy: 'advance', budget: 130 });
      await expired;
      lit.push(await page.evaluate(`(() => {
        const c = document.getElementById('screen'), { column, row } = selfdoc.cursor();
        const sx = c.width / 640, sy = c.height / 400;
        const d = c.getContext('2d').getImageData(Math.ceil((column - 1) * 8 * sx), Math.ceil(((row - 1) * 16 + 13) * sy),
          Math.floor(8 * sx), Math.floor(2 * sy)).data;
        let n = 0; for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 600) ++n; return n > d.length / 8; })()`));
    }
    return lit;
  }
  for (const [motion, steady] of [['no-preference', false], ['reduce', true]]) {
    await t.test(motion, async () => {
      await page.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: motion }] });
      try {
        await openPage();
        await page.press('f');
        const lit = await cursorLit(8);
        if (steady) assert.deepStrictEqual(lit, lit.map(() => true));
        else assert.ok(lit.includes(true) && lit.includes(false), 'it blinks: ' + lit);
      } finally {
        await page.send('Emulation.setVirtualTimePolicy', { policy: 'advance' });
        await page.send('Emulation.setEmulatedMedia', { features: [] });
      }
    });
  }
});

// A key as the keyboard sends it; Modifiers: Alt 1, Ctrl 2, Shift 8.
async function typeKey(key, code, { modifiers = 0, text } = {}) {
  const keyCode = { ArrowLeft: 37, ArrowRight: 39, Home: 36, Tab: 9 }[key] ||
    (/^Key[A-Z]$/.test(code) ? code.charCodeAt(3) : 0);
  await page.send('Input.dispatchKeyEvent', {
    type: text ? 'keyDown' : 'rawKeyDown', key, code, modifiers, text, windowsVirtualKeyCode: keyCode,
  });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, modifiers, windowsVirtualKeyCode: keyCode });
}

test('a character drawn at a control code\'s place is no key', async (t) => {
  await t.test('the arrow of AltGr-Z does not close the document', async () => {
    await openPage();
    await typeKey('←', 'KeyZ', { text: '←' });
    await page.press('down');
    assertSameScreen(await page.cells(), hostRun(['down']), 'still open, a line down');
  });
  await t.test('the note and the box are neither Enter nor Backspace in a field', async () => {
    await openPage();
    await pressAll(['f', 'x']);
    await typeKey('◘', 'KeyN', { text: '◘' });
    await typeKey('♪', 'KeyM', { text: '♪' });
    await pressAll(['y']);
    assertSameScreen(await page.cells(), hostRun(['f', 'x', 'y']), 'the field holds xy');
  });
});

test('the browser keeps the keys the program does not act on where it stands', async () => {
  await openPage();
  await page.evaluate(`(() => {
    window.kept = [];
    window.addEventListener('keydown', (e) => window.kept.push(!e.defaultPrevented));
    return true; })()`);
  const Alt = 1, Ctrl = 2, Shift = 8;
  const states = [
    { name: 'reading', before: [], keys: [
      ['ArrowLeft', 'ArrowLeft', Alt, true], ['ArrowRight', 'ArrowRight', Alt, true],
      ['Home', 'Home', Alt, true], ['Tab', 'Tab', Shift, true], ['x', 'KeyX', Alt, true],
      ['h', 'KeyH', Ctrl, true], ['x', 'KeyX', 0, true], ['/', 'Slash', 0, true, '/'],
      ["'", 'Quote', 0, true, "'"], ['q', 'KeyQ', 0, true, 'q'], ['ArrowLeft', 'ArrowLeft', 0, true],
      ['ArrowRight', 'ArrowRight', 0, true], ['Insert', 'Insert', 0, true], ['Delete', 'Delete', 0, true],
      ['Backspace', 'Backspace', 0, true], ['Enter', 'Enter', 0, true, '\r'], ['d', 'KeyD', Alt, false]] },
    { name: 'a field', before: ['f'], keys: [
      ['x', 'KeyX', 0, false], ['/', 'Slash', 0, false, '/'], ['h', 'KeyH', Ctrl, false],
      ['ArrowLeft', 'ArrowLeft', Alt, true], ['Home', 'Home', 0, false], ['d', 'KeyD', Alt, true]] },
    { name: 'a question', before: ['esc', 'p'], keys: [
      ['ArrowLeft', 'ArrowLeft', Alt, true], ['x', 'KeyX', Alt, true], ['x', 'KeyX', 0, true],
      ['/', 'Slash', 0, true, '/']] },
    // Any key closes the help box, and opens the closed document.
    { name: 'the help box', before: ['esc', 'f1'], keys: [['q', 'KeyQ', 0, false, 'q']] },
    { name: 'the closed document', before: ['esc'], keys: [['/', 'Slash', 0, false, '/']] },
  ];
  for (const { name, before, keys } of states) {
    await pressAll(before);
    for (const [key, code, modifiers, kept, text] of keys) {
      await page.idle();
      await page.evaluate('window.kept.length = 0');
      await typeKey(key, code, { modifiers, text });
      assert.deepStrictEqual(await page.evaluate('window.kept'), [kept], `${name}: ${key} ${modifiers}`);
    }
  }
  await page.waitFor('selfdoc.running');
});
