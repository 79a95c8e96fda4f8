// node:test's test, for a script that runs in parts (one ctest entry each):
// SELFDOC_TEST_PART=K/N runs the Kth of N shares of the script's top-level
// tests. The shares are balanced by the seconds each test took when last
// measured (part_times.json, under SELFDOC_TEST_ENTRY): longest first, each
// to the share with the least time so far. A test not measured yet joins
// the lightest share as it is declared, counted at the median time, so
// every part makes the same split and none is left out. Without a part
// given, all run.
'use strict';
const test = require('node:test');

const [part, parts] = (process.env.SELFDOC_TEST_PART || '1/1').split('/').map(Number);
if (!(parts >= 1 && part >= 1 && part <= parts)) throw new Error(`SELFDOC_TEST_PART: ${process.env.SELFDOC_TEST_PART}`);

const measured = Object.entries(require('./part_times.json')[process.env.SELFDOC_TEST_ENTRY] || {});
const shares = new Array(parts).fill(0);
const shareOf = new Map();

function join(name, seconds) {
  const lightest = shares.indexOf(Math.min(...shares));
  shares[lightest] += seconds;
  shareOf.set(name, lightest);
}

measured.sort(([a, x], [b, y]) => y - x || (a < b ? -1 : a > b ? 1 : 0)).forEach(([name, seconds]) => join(name, seconds));
const seconds = measured.map(([, s]) => s).sort((x, y) => x - y);
const median = seconds.length ? seconds[Math.floor(seconds.length / 2)] : 1;

function partTest(name, ...rest) {
  if (typeof name !== 'string') throw new Error('a test run in parts needs a name first');
  if (!shareOf.has(name)) join(name, median);
  return shareOf.get(name) === part - 1 ? test(name, ...rest) : undefined;
}
Object.assign(partTest, test);

module.exports = partTest;
