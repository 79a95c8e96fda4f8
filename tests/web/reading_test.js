// The page for a reader who does not see the screen, or not its colours:
// the reading view in the accessibility tree, what is said after each key,
// a field's input, and the marks that forced colours keep.
//   node reading_test.js PAGE
'use strict';
const test = require('./test_part.js');
const assert = require('node:assert');
const { browserForTests, engine } = require('./browser.js');
const { decodePng } = require('./png.js');

const { page, url: pageUrl } = browserForTests(test);
// The accessibility tree, forced colours and screenshots by clip are
// Chromium's protocol.
const chromiumOnly = engine !== 'chromium' && 'Chromium only';

const collapsed = (text) => text.replace(/\s+/g, ' ').trim();
const drawing = /[\u2500-\u259f]/;

// Opens the page, starts to record what the polite region says, and types
// Names.
async function openWith(names, scheme = '') {
  await page.open(pageUrl + scheme);
  await page.evaluate(`(() => { const said = document.querySelector('[aria-live=polite]');
    window.saidLog = [];
    new MutationObserver(() => saidLog.push(said.textContent.trim())).observe(said, { childList: true, characterData: true, subtree: true });
  })()`);
  for (const name of names) await page.press(name);
}

// The accessibility tree's nodes that are not ignored, with their parents'
// ids, roles and names.
async function tree() {
  await page.send('Accessibility.enable');
  const { nodes } = await page.send('Accessibility.getFullAXTree');
  return nodes.filter((n) => !n.ignored).map((n) => ({
    id: n.nodeId, parent: n.parentId, children: n.childIds || [], role: n.role?.value, name: collapsed(n.name?.value || ''),
    level: n.properties?.find((p) => p.name === 'level')?.value.value,
  }));
}
const texts = (nodes) => nodes.filter((n) => n.role === 'StaticText').map((n) => n.name);
const below = (nodes, node) => {
  const ids = new Set(node.children);
  return nodes.filter((n) => ids.has(n.id) || (n.parent && ids.has(n.parent)) ? (ids.add(n.id), true) : false);
};

test('the accessibility tree reads the document, not the grid', { skip: chromiumOnly }, async (t) => {
  await t.test('the first page: a heading, lines without padding or frames, links in a list', async () => {
    await openWith([]);
    const nodes = await tree(), rows = await page.rows();
    const heading = nodes.find((n) => n.role === 'heading');
    assert.deepStrictEqual([heading?.name, heading?.level], [rows[0].trim().split(/ {3,}/)[0], 1], 'the title row');
    for (const text of texts(nodes)) {
      assert.strictEqual(text, text.trim(), 'no padding: ' + JSON.stringify(text));
      assert.ok(!drawing.test(text), 'no box drawing: ' + text);
    }
    // Every line that the text rows show, the frame's blocks left out.
    const read = texts(nodes).join('\n');
    for (const row of rows.slice(1, 24)) {
      const line = collapsed(row.replace(/[\u2500-\u259f]/g, ' '));
      if (line) assert.ok(read.includes(line), 'a line: ' + line);
    }
    assert.ok(!read.includes(collapsed(rows[24]).slice(0, 12)), 'the status row is not read');
    assert.ok(nodes.some((n) => n.role === 'separator'), 'the rule under the contents');
    const links = nodes.filter((n) => n.role === 'link').map((n) => n.name);
    assert.deepStrictEqual(links.slice(0, 2), ['1 Reading: moving through the text', '2 Links and the menu']);
    const list = nodes.find((n) => n.role === 'list');
    assert.strictEqual(below(nodes, list).filter((n) => n.role === 'listitem').length, 7, 'the contents as a list');
    assert.ok(!nodes.some((n) => ['image', 'img', 'canvas'].includes(n.role)), 'no picture in the tree');
  });
  await t.test('the help box: a dialog that holds the focus and hides what lies under it', async () => {
    await openWith(['f1']);
    const nodes = await tree();
    const dialog = nodes.find((n) => n.role === 'dialog');
    assert.strictEqual(dialog?.name, 'Help');
    const inside = texts(below(nodes, dialog));
    assert.ok(inside.some((text) => /^Print : to send text to printer OR file$/.test(collapsed(text))), inside.join('|'));
    assert.ok(!texts(nodes).some((text) => text.startsWith('Contents')), 'nothing of the page under the box');
    assert.strictEqual(await page.evaluate('document.activeElement.getAttribute("role")'), 'dialog');
    await page.press('x');
    assert.ok(!(await tree()).some((n) => n.role === 'dialog'), 'closed with a key');
  });
  await t.test('a find\'s match is marked', async () => {
    await openWith(['f', 'm', 'a', 'r', 'k', 'u', 'p', 'enter']);
    assert.deepStrictEqual(await page.evaluate('[...document.querySelectorAll("#reading mark")].map((m) => m.textContent)'), ['markup']);
    const links = await page.evaluate('[...document.querySelectorAll("#reading a")].map((a) => a.textContent)');
    assert.ok(links.includes('7  The markup at a glance'), 'the link that holds it is one link: ' + JSON.stringify(links));
  });
});

test('a link of the reading view is followed as its digit is', async () => {
  await openWith(['3']);
  const byDigit = await page.cells();
  await openWith([]);
  await page.evaluate('[...document.querySelectorAll("#reading a")].find((a) => a.textContent.startsWith("3")).click()');
  await page.idle();
  assert.ok((await page.cells()).equals(byDigit), 'the screen that the digit 3 shows');
});

for (const c of [
  { names: ['pgdn'], said: [/^lines 23 to 45 of \d+$/] },
  { names: ['end'], said: ['end'] },
  { names: ['end', 'home'], said: ['end', 'top'] },
  { names: ['down', 'down'], said: [/^lines 2 to 24 of/, /^lines 3 to 25 of/] },
  { names: ['1'], said: ['Reading: moving through the text'] },
  { names: ['f', 'm', 'a', 'r', 'k', 'u', 'p', 'enter'], said: ['Find:', 'found on line 15'] },
  { names: ['f', 'q', 'x', 'z', 'enter'], said: ['Find:', 'not found'] },
  { names: ['f1', 'x'], said: ['Help'] },
  // A prompt without its marks: "<P>rinter" is "Printer".
  { names: ['p'], said: ['Send to Printer or File?'] },
  // The job's printing and its pause, one message a page.
  { names: ['p', 'p', 'w', 'enter', 'y', 'y', 'y'], said: ['Send to Printer or File?', 'Screen only or Whole manuscript?',
    'Printing page length:', 'Pause after each page? (Y/N)', /Epson printer codes\? \(Y\/N\)$/,
    'PRINTING (press Esc to cancel). Continue with next page? (Y/N)', 'PRINTING (press Esc to cancel). Continue with next page? (Y/N)'] },
]) {
  test(`each key is said once, as what it did: ${c.names.join(' ')}`, async () => {
    await openWith(c.names);
    const said = await page.evaluate('saidLog');
    assert.strictEqual(said.length, c.said.length, 'said: ' + JSON.stringify(said));
    c.said.forEach((expected, i) => typeof expected === 'string' ? assert.strictEqual(said[i], expected) : assert.match(said[i], expected));
  });
}

test('a field\'s input holds its prompt as its label and its text and caret as its value', async (t) => {
  const field = () => page.evaluate(`(() => { const i = document.getElementById('keys');
    return { focused: document.activeElement === i, label: i.getAttribute('aria-label'), value: i.value, caret: i.selectionStart }; })()`);
  for (const c of [
    { names: ['f'], field: { label: 'Find:', value: '', caret: 0 } },
    { names: ['f', 'm', 'a'], field: { label: 'Find:', value: 'ma', caret: 2 } },
    { names: ['f', 'm', 'a', 'left'], field: { label: 'Find:', value: 'ma', caret: 1 } },
    // The text that the field opens with.
    { names: ['p', 'f', 'w', 'n'], field: { label: 'Send to file:', value: 'OUTFILE', caret: 7 } },
    { names: ['p', 'f', 'w', 'n', 'home', 'del'], field: { label: 'Send to file:', value: 'UTFILE', caret: 0 } },
    // A scheme whose status row has the field's colours: the key summary
    // beside the field is no part of it.
    { names: ['f', 'm', 'a'], scheme: '#7', field: { label: 'Find:', value: 'ma', caret: 2 } },
  ]) {
    await t.test(c.names.join(' ') + (c.scheme || ''), async () => {
      await openWith(c.names, c.scheme);
      assert.deepStrictEqual(await field(), { focused: true, ...c.field });
    });
  }
  await t.test('the accessibility tree names the field and gives its value', { skip: chromiumOnly }, async () => {
    await openWith(['f', 'a', 'b']);
    const box = (await tree()).find((n) => n.role === 'textbox');
    assert.strictEqual(box?.name, 'Find:');
    const { nodes } = await page.send('Accessibility.getFullAXTree');
    assert.strictEqual(nodes.find((n) => n.nodeId === box.id).value?.value, 'ab');
  });
  await t.test('what a phone\'s keyboard types reaches the field and shows in the input', { skip: chromiumOnly }, async () => {
    await openWith(['f']);
    await page.send('Input.insertText', { text: 'mark' });
    await page.idle();
    assert.deepStrictEqual(await field(), { focused: true, label: 'Find:', value: 'mark', caret: 4 });
  });
});

test('under forced colours the match, the links and the help box stay marked', { skip: chromiumOnly }, async (t) => {
  // The colour a screenshot shows at (X, Y) of the page, as [r, g, b].
  async function colourAt(x, y) {
    const picture = decodePng(await page.capture({ x: Math.floor(x), y: Math.floor(y), width: 1, height: 1 }));
    return Array.from(picture.rgba.subarray(0, 3));
  }
  const rgb = (css) => css.match(/\d+/g).slice(0, 3).map(Number);
  // The screenshot's colours may differ a little from the style's.
  const assertNear = (actual, expected, what) =>
    assert.ok(actual.every((v, i) => Math.abs(v - expected[i]) <= 16), `${what}: ${actual} for ${expected}`);
  async function cues(kind, property) {
    return page.evaluate(`[...document.querySelectorAll('#cues .${kind}')].map((c) => {
      const b = c.getBoundingClientRect(), s = getComputedStyle(c);
      return { left: b.left, top: b.top, right: b.right, bottom: b.bottom, colour: s['${property}'] }; })`);
  }
  const forced = (on) => page.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: on ? 'active' : 'none' }] });
  try {
    await t.test('the match and the links', async () => {
      await forced(true);
      await openWith(['f', 'm', 'a', 'r', 'k', 'u', 'p', 'enter']);
      const [match] = await cues('match', 'outlineColor'), links = await cues('link', 'borderBottomColor');
      assert.ok(match && links.length >= 7, 'a mark for the match and for each link');
      assertNear(await colourAt((match.left + match.right) / 2, match.top - 1.5), rgb(match.colour), 'the match\'s frame');
      for (const link of links.slice(0, 7))
        assertNear(await colourAt((link.left + link.right) / 2, link.bottom - 1.5), rgb(link.colour), 'a link\'s line');
    });
    await t.test('the help box keeps a frame', async () => {
      await openWith(['f1']);
      const [box] = await cues('box', 'outlineColor');
      assert.ok(box, 'a frame');
      assertNear(await colourAt(box.left - 1.5, (box.top + box.bottom) / 2), rgb(box.colour), 'the frame');
    });
    await t.test('without forced colours the screen is the PC\'s alone', async () => {
      await forced(false);
      await openWith(['f', 'm', 'a', 'r', 'k', 'u', 'p', 'enter']);
      assert.strictEqual(await page.evaluate('getComputedStyle(document.getElementById("cues")).display'), 'none');
    });
  } finally {
    await forced(false);
  }
});
