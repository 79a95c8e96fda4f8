// The web page in headless Chromium (Firefox with SELFDOC_BROWSER=firefox):
// its size, the time from the start of navigation to the first animation
// frame that shows the document's cells (the page marks it as
// "selfdoc-first-frame"), the main thread's CPU time until then (Chromium:
// its tasks' thread time, which other programs' load on the machine
// stretches less than the clock), and from a key to the painted frame (for
// a book's page, Alt-PgDn to a part unpacked or not yet). Run by hand:
//   node bench/web_bench.js build/selfdoc.html [ROUNDS]
'use strict';
const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');
const { launchBrowser } = require('../tests/web/browser.js');

const [pagePath, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText || 20);
const url = pathToFileURL(path.resolve(pagePath)).href;

function summary(label, samples) {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  console.log(`${label.padEnd(34)} median ${at(0.5).toFixed(2)} ms   p90 ${at(0.9).toFixed(2)} ms   (${samples.length} runs)`);
}

(async () => {
  const { browser, page } = await launchBrowser();
  try {
    await page.start();
    console.log(`${'HTML file'.padEnd(34)} ${fs.statSync(pagePath).size} bytes`);
    const loads = [], cpu = [];
    const chromium = page.engine === 'chromium';
    if (chromium) await page.send('Performance.enable', { timeDomain: 'threadTicks' });
    // Seconds of the renderer's main thread in tasks; a navigation to
    // another document may start the count afresh.
    const taskTime = async () =>
      (await page.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    for (let i = 0; i < rounds; ++i) {
      let before = 0;
      if (chromium) {
        await page.send('Page.navigate', { url: 'about:blank' });
        before = await taskTime();
      }
      await page.open(url);
      loads.push(await page.waitFor("performance.getEntriesByName('selfdoc-first-frame')[0]?.startTime"));
      if (chromium) {
        const after = await taskTime();
        cpu.push((after >= before ? after - before : after) * 1000);
      }
    }
    summary('navigation to first frame', loads);
    if (chromium) summary('main thread CPU to the first frame', cpu);
    const keyToFrame = (name) => page.evaluate(`(async () => { const t = performance.now();
      await selfdoc.press(${JSON.stringify(name)});
      await new Promise((r) => requestAnimationFrame(() => r()));
      return performance.now() - t; })()`);
    for (const key of ['down', 'pgdn', 'f1']) {
      await page.open(url);
      const times = [];
      for (let i = 0; i < rounds; ++i) times.push(await keyToFrame(key === 'f1' && i % 2 ? 'x' : key));
      summary(`key to painted frame: ${key}`, times);
    }
    // A book's page: the first move to the next part unpacks it, a move
    // back to a part unpacked before does not.
    if (await page.evaluate("document.getElementById('selfdoc-book')?.textContent.trim() !== ''")) {
      const first = [], again = [];
      for (let i = 0; i < rounds; ++i) {
        await page.open(url);
        first.push(await keyToFrame('alt-pgdn'));
        await page.press('alt-pgup');
        again.push(await keyToFrame('alt-pgdn'));
      }
      summary('Alt-PgDn to a part not unpacked', first);
      summary('Alt-PgDn to a part unpacked', again);
    }
  } finally {
    await browser.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
