// A Markdown text's headings in the page's reading view: the rows that show
// one are headings of its level under the title's, wherever the page stands
// and in whichever part of a book.
//   node headings_test.js SELFDOC_PACK BLANK_PAGE LONG_MARKDOWN
'use strict';
const test = require('./test_part.js');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const { browserForTests, engine } = require('./browser.js');

const [pack, blank, manual] = process.argv.slice(2);
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'selfdoc-headings-'));
test.after(() => fs.rmSync(folder, { recursive: true, force: true }));

const wrapped = 'A heading long enough to wrap onto a second row of the screen, as some headings do';
const items = Array.from({ length: 30 }, (_, i) => `- stop ${i + 1}`).join('\n');
const source = `# Field notes\n\nNotes from the field.\n\n## Getting there\n\nLeave early.\n\n### By train\n\n` +
  `The train is slow.\n\n###### Timetable\n\n${items}\n\n## ${wrapped}\n\nThe end.\n`;
fs.writeFileSync(path.join(folder, 'notes.md'), source);
const built = path.join(folder, 'notes.html');
execFileSync(pack, ['--quiet', '--target', 'web', '--stub', blank, path.join(folder, 'notes.md'), '-o', built]);
const pageUrl = pathToFileURL(built).href;
const book = path.join(folder, 'manual.html');
execFileSync(pack, ['--quiet', '--target', 'web', '--stub', blank, manual, '-o', book]);

const { page } = browserForTests(test);
const collapsed = (text) => text.replace(/\s+/g, ' ').trim();
const contents = 'Contents (press a digit to follow a link, Alt-0 brings you back here)';

async function headingsAfter(names) {
  await page.open(pageUrl);
  for (const name of names) await page.press(name);
  return (await page.evaluate('[...document.querySelectorAll("#reading :is(h1,h2,h3,h4,h5,h6)")].map((h) => [h.localName, h.textContent])'))
    .map(([name, text]) => [Number(name[1]), collapsed(text)]);
}

test('the headings of the rows on screen, at their levels', async (t) => {
  for (const c of [
    { names: [], headings: [[1, 'Field notes'], [2, contents], [2, 'Getting there'], [3, 'By train'], [6, 'Timetable']] },
    // One row scrolled: the rows that show a heading move with their lines.
    { names: ['down'], headings: [[1, 'Field notes'], [2, 'Getting there'], [3, 'By train'], [6, 'Timetable']] },
    // Its two rows one heading.
    { names: ['end'], headings: [[1, 'Field notes'], [2, wrapped]] },
    { names: ['end', 'up', 'up', 'up', 'up'], headings: [[1, 'Field notes']] },
  ]) {
    await t.test(c.names.join(' ') || 'the first page', async () => {
      assert.deepStrictEqual(await headingsAfter(c.names), c.headings);
    });
  }
});

test('the accessibility tree holds them as headings', { skip: engine !== 'chromium' && 'Chromium only' }, async () => {
  await page.open(pageUrl);
  await page.send('Accessibility.enable');
  const { nodes } = await page.send('Accessibility.getFullAXTree');
  const headings = nodes.filter((n) => !n.ignored && n.role?.value === 'heading').map((n) =>
    [n.properties.find((p) => p.name === 'level').value.value, collapsed(n.name.value)]);
  assert.deepStrictEqual(headings, [[1, 'Field notes'], [2, contents], [2, 'Getting there'], [3, 'By train'], [6, 'Timetable']]);
});

// Each part shows its own headings: every row that shows one of the
// text's headings (levels 2 to 6) is that heading, and no other row is one.
test('a book\'s parts each show their own headings', async (t) => {
  const levels = new Map();
  for (const line of fs.readFileSync(manual, 'utf8').split('\n')) {
    const found = /^(#{2,6}) (.+)$/.exec(line);
    if (found) levels.set(found[2].trim(), found[1].length);
  }
  for (const keys of [['alt-pgdn'], ['alt-pgdn', 'pgdn'], ['alt-pgdn', 'alt-pgdn']]) {
    await t.test(keys.join(' '), async () => {
      await page.open(pathToFileURL(book).href);
      for (const name of keys) await page.press(name);
      const rows = (await page.rows()).slice(1, 24).map(collapsed);
      const expected = rows.filter((row) => levels.has(row)).map((row) => [levels.get(row), row]);
      const headings = (await page.evaluate('[...document.querySelectorAll("#reading :is(h2,h3,h4,h5,h6)")].map((h) => [h.localName, h.textContent])'))
        .map(([name, text]) => [Number(name[1]), collapsed(text)]);
      assert.ok(expected.length > 0, 'a heading on the page: ' + rows.join('|'));
      assert.deepStrictEqual(headings, expected);
    });
  }
});
