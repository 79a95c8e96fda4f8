// What the page's tests ask of the page in either browser, on top of the
// engine's own evaluate and capture.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');

// The first of Names that is a program on the PATH.
function findProgram(names) {
  for (const name of names) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) {
      // next name
    }
  }
  throw new Error(`none of ${names.join(', ')} on PATH`);
}

// Asks the browser to close with Ask, ends it if it is still running after
// three seconds, and removes its profile.
async function endBrowser(child, profile, ask) {
  const exited = new Promise((resolve) => {
    if (child.exitCode !== null) resolve();
    else child.once('exit', resolve);
  });
  ask().catch(() => {});
  const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
  await exited;
  clearTimeout(timer);
  fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
}

// The calls a browser has not answered yet. A browser or page that dies
// (the kernel ends the largest processes when memory runs out) answers no
// more: its calls and every later one fail at once, saying why.
class PendingCalls {
  constructor() {
    this.waiting = new Map();
    this.ended = null;
  }

  // The answer to call Id; Send sends it unless the browser has ended.
  add(id, send) {
    if (this.ended) return Promise.reject(new Error(this.ended));
    const answer = new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
    send();
    return answer;
  }

  settle(id, error, result) {
    const waiting = this.waiting.get(id);
    if (!waiting) return;
    this.waiting.delete(id);
    if (error) waiting.reject(error);
    else waiting.resolve(result);
  }

  end(reason) {
    this.ended ??= reason;
    for (const { reject } of this.waiting.values()) reject(new Error(reason));
    this.waiting.clear();
  }

  // Ends the calls when Child ends.
  endWith(child) {
    child.once('exit', (code, signal) => this.end(`the browser ended (${signal || 'exit code ' + code})`));
  }
}

class PageCommon {
  // Engine names the browser; what the page reports goes to Problems (its
  // errors and warnings) and Requests (the addresses it loads).
  constructor(engine, browser) {
    this.engine = engine;
    this.browser = browser;
    this.problems = [];
    this.requests = [];
  }

  // Evaluates Expression (a promise, or a value) until it gives something
  // true; the page may still be loading.
  async waitFor(expression, timeoutMs = 10000) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      try {
        const value = await this.evaluate(`(async () => (${expression}))()`);
        if (value !== undefined && value !== null && value !== false) return value;
      } catch (e) {
        if (Date.now() > until) throw e;
      }
      if (Date.now() > until) throw new Error('timed out waiting for ' + expression);
      await new Promise((r) => setTimeout(r, 20));
    }
  }

  // Settles once the program waits for a key again (or has ended).
  idle() {
    return this.evaluate('selfdoc.idle().then(() => true)');
  }

  async cells() {
    return Buffer.from(await this.evaluate('Array.from(selfdoc.cells())'));
  }

  press(name) {
    return this.evaluate(`selfdoc.press(${JSON.stringify(name)})`);
  }

  // The 25 rows of the text buffer as text, through the page's code page.
  async rows() {
    this.glyphs ??= await this.evaluate('JSON.parse(document.getElementById("selfdoc-glyphs").textContent)');
    const cells = await this.cells();
    return Array.from({ length: 25 }, (_, row) =>
      Array.from({ length: 80 }, (_, column) => String.fromCodePoint(this.glyphs[cells[(row * 80 + column) * 2]])).join(''));
  }

  // The page position of the middle of the screen cell (Column, Row).
  async cellPoint(column, row) {
    const box = await this.evaluate(`(() => { const b = document.getElementById('screen').getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; })()`);
    return [box[0] + ((column - 0.5) * box[2]) / 80, box[1] + ((row - 0.5) * box[3]) / 25];
  }

  // A picture of the screen and its key bar, to File.
  async screenshot(file) {
    const clip = await this.evaluate(`(() => {
      const s = document.getElementById('screen').getBoundingClientRect();
      const b = document.getElementById('bar').getBoundingClientRect();
      const x = Math.min(s.left, b.left), y = Math.min(s.top, b.top);
      return { x, y, width: Math.max(s.right, b.right) - x, height: Math.max(s.bottom, b.bottom) - y }; })()`);
    fs.writeFileSync(file, await this.capture(clip));
  }
}

module.exports = { PageCommon, PendingCalls, findProgram, endBrowser };
