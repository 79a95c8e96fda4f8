// The parts of a browser script: every top-level test runs in exactly one
// part, whatever the number of parts, and the measured times come out even.
//   node test_part_test.js
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const path = require('path');

const times = require('./part_times.json');
const entry = Object.keys(times).sort((a, b) => Object.keys(times[b]).length - Object.keys(times[a]).length)[0];
// The measured tests of the entry with the most, in a new order, and one
// that was never measured.
const names = [...Object.keys(times[entry]).reverse(), 'a test not measured yet'];

// The names that part K of N runs of a script declaring Names, in order.
function runPart(part, parts) {
  const script = `const test = require(${JSON.stringify(path.join(__dirname, 'test_part.js'))});
    for (const name of ${JSON.stringify(names)}) test(name, () => {});`;
  const tap = execFileSync(process.execPath, ['-e', script], {
    stdio: 'pipe',
    env: { ...process.env, SELFDOC_TEST_ENTRY: entry, SELFDOC_TEST_PART: `${part}/${parts}` },
  }).toString();
  return [...tap.matchAll(/^ok \d+ - (.*)$/gm)].map((m) => m[1].replace(/\\([\\#])/g, '$1'));
}

test('each test runs in one part, and the parts take about the same time', () => {
  assert.ok(names.length > 10, `${entry}: ${names.length} tests measured`);
  const measured = Object.values(times[entry]).sort((x, y) => x - y);
  // The test not measured counts as the median, which the sums leave out.
  const unevenAtMost = measured[measured.length - 1] + measured[Math.floor(measured.length / 2)];
  for (const parts of [1, 2, 3, 7]) {
    const ran = Array.from({ length: parts }, (_, k) => runPart(k + 1, parts));
    assert.deepStrictEqual(ran.flat().sort(), [...names].sort(), `${parts} parts`);
    const seconds = ran.map((share) => share.reduce((sum, name) => sum + (times[entry][name] ?? 0), 0));
    assert.ok(Math.max(...seconds) - Math.min(...seconds) <= unevenAtMost, `${parts} parts: ${seconds.join(', ')} s`);
  }
});

test('a part outside the parts is refused', () => {
  assert.throws(() => runPart(3, 2), /SELFDOC_TEST_PART: 3\/2/);
});
