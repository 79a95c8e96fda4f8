// node:test's test, for a script that runs in parts (one ctest entry each):
// SELFDOC_TEST_PART=K/N keeps every Nth top-level test from the Kth on, so
// a test added to a script joins a part by itself. Without it, all run.
'use strict';
const test = require('node:test');

const [part, parts] = (process.env.SELFDOC_TEST_PART || '1/1').split('/').map(Number);
if (!(parts >= 1 && part >= 1 && part <= parts)) throw new Error(`SELFDOC_TEST_PART: ${process.env.SELFDOC_TEST_PART}`);
let index = 0;

function partTest(...args) {
  return index++ % parts === part - 1 ? test(...args) : undefined;
}
Object.assign(partTest, test);

module.exports = partTest;
