// selfdoc-pack --target web: a page that carries the document as the host
// viewer does, gives it back, and stays small with the largest document.
//   node pack_test.js SELFDOC_PACK BLANK_PAGE HOST_VIEWER SOURCE
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [pack, blank, hostViewer, source] = process.argv.slice(2);
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'selfdoc-pack-web-'));
test.after(() => fs.rmSync(folder, { recursive: true, force: true }));

const run = (...args) => execFileSync(pack, args, { maxBuffer: 1 << 22 }).toString();

test('a page packed from a source gives the host viewer\'s source back', () => {
  const page = path.join(folder, 'guide.html');
  run('--quiet', '--target', 'web', '--stub', blank, source, '-o', page);
  assert.strictEqual(run('--extract', page), run('--extract', hostViewer));
  const again = path.join(folder, 'again.html');
  fs.writeFileSync(path.join(folder, 'again.sdoc'), run('--extract', page));
  run('--quiet', '--target', 'web', '--stub', page, path.join(folder, 'again.sdoc'), '-o', again);
  assert.ok(fs.readFileSync(again).equals(fs.readFileSync(page)), 'packing into a packed page');
});

test('the largest document still makes a page of at most 100 KB', () => {
  const text = path.join(folder, 'full.txt');
  // Letters in no order, which gzip can hardly pack: 10,000 bytes with the
  // title line, in lines of 70.
  let lines = '', seed = 1;
  while (lines.length < 9990) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    lines += lines.length % 71 === 70 ? '\n' : String.fromCharCode(33 + (seed >> 16) % 94);
  }
  fs.writeFileSync(text, lines);
  const page = path.join(folder, 'full.html');
  run('--quiet', '--target', 'web', '--stub', blank, '--plain', '--title', 'Full', text, '-o', page);
  assert.ok(fs.statSync(page).size <= 100 * 1000, `${fs.statSync(page).size} bytes`);
  assert.match(run('--extract', page), /^\{title #\}Full\n/);
});

test('a page whose block is damaged is refused', () => {
  const page = fs.readFileSync(blank).toString();
  const damaged = path.join(folder, 'damaged.html');
  fs.writeFileSync(damaged, page.replace('id="selfdoc-document">', 'id="selfdoc-document">!'));
  const result = spawnSync(pack, ['--extract', damaged]);
  assert.strictEqual(result.status, 2);
  assert.match(result.stderr.toString(), /is a page whose document block is damaged/);
  const noBlock = path.join(folder, 'plain.html');
  fs.writeFileSync(noBlock, '<!DOCTYPE html><p>nothing here</p>');
  const other = spawnSync(pack, ['--quiet', '--target', 'web', '--stub', noBlock, source, '-o', path.join(folder, 'x.html')]);
  assert.strictEqual(other.status, 2);
  assert.match(other.stderr.toString(), /holds no document block/);
});
