// Measures the browser scripts' tests for test_part.js: reads the log of a
// ctest run (build/Testing/Temporary/LastTest.log) and writes each
// top-level test's seconds into part_times.json, under its entry's name
// (the part's number left off). The browser's start is taken off the first
// test of each part, since every part starts its own. Entries the log does
// not hold, or that start no browser, keep the times they had.
//   node part_times.js LOG
'use strict';
const fs = require('fs');
const path = require('path');

const file = path.join(__dirname, 'part_times.json');
const times = JSON.parse(fs.readFileSync(file, 'utf8'));
const found = {};
let entry = null, startMs = 0, first = true, name = null;
for (const line of fs.readFileSync(process.argv[2], 'utf8').split('\n')) {
  let m;
  if ((m = /^\d+\/\d+ Test: (web_\w+?)(?:_\d+)?$/.exec(line))) {
    entry = m[1];
    startMs = 0;
    first = true;
    name = null;
  } else if (!entry) {
    continue;
  } else if (line === '<end of output>') {
    entry = null;
  } else if ((m = /^# browser started in (\d+) ms$/.exec(line))) {
    startMs = Number(m[1]);
  } else if ((m = /^(?:not )?ok \d+ - (.*?)(?: # (?:SKIP|TODO)\b.*)?$/.exec(line))) {
    // TAP escapes these in a name.
    name = m[1].replace(/\\([\\#])/g, '$1');
  } else if (name !== null && (m = /^ {2}duration_ms: ([\d.]+)$/.exec(line))) {
    const ms = Math.max(0, Number(m[1]) - (first ? startMs : 0));
    if (startMs) (found[entry] ??= {})[name] = Math.round(ms / 100) / 10;
    first = false;
    name = null;
  }
}
Object.assign(times, found);
const sortedKeys = (object) => Object.fromEntries(Object.keys(object).sort().map((key) => [key, object[key]]));
const sorted = sortedKeys(Object.fromEntries(Object.entries(times).map(([key, tests]) => [key, sortedKeys(tests)])));
fs.writeFileSync(file, JSON.stringify(sorted, null, 2) + '\n');
console.log(`part_times.json: ${Object.keys(found).join(', ') || 'no browser test in the log'}`);
