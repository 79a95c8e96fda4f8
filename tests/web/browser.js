// Headless Chromium driven through its DevTools protocol over a pipe: no
// network port, nothing to install beyond the browser itself.
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) {
      // next name
    }
  }
  throw new Error('no chromium on PATH');
}

class Browser {
  static async launch() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'selfdoc-chromium-'));
    const args = ['--headless=new', '--remote-debugging-pipe', '--no-first-run',
      '--no-default-browser-check', '--disable-gpu', '--disable-extensions',
      '--disable-background-networking', '--disable-component-update', '--mute-audio',
      `--user-data-dir=${profile}`, 'about:blank'];
    // Chromium's sandbox refuses to run as root.
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    const child = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    child.stderr.on('data', () => {});
    const browser = new Browser(child, profile);
    const { targetInfos } = await browser.send('Target.getTargets');
    const target = targetInfos.find((t) => t.type === 'page');
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId: target.targetId, flatten: true });
    return { browser, page: new Page(browser, sessionId) };
  }

  // One browser for the tests of a file: launched before the first, its
  // page started, handed to Take, and closed after the last.
  static forTests(test, take) {
    let browser = null;
    test.before(async () => {
      const launched = await Browser.launch();
      browser = launched.browser;
      await launched.page.start();
      take(launched);
    });
    test.after(async () => {
      if (browser) await browser.close();
    });
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.input = child.stdio[3];
    let buffered = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      let end;
      while ((end = buffered.indexOf(0)) >= 0) {
        const message = JSON.parse(buffered.subarray(0, end).toString());
        buffered = buffered.subarray(end + 1);
        this.receive(message);
      }
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const { resolve, reject } = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) reject(new Error(message.error.message));
      else resolve(message.result);
      return;
    }
    for (const listener of [...this.listeners]) listener(message);
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.input.write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  async close() {
    const exited = new Promise((resolve) => {
      if (this.child.exitCode !== null) resolve();
      else this.child.once('exit', resolve);
    });
    this.send('Browser.close').catch(() => {});
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 3000);
    await exited;
    clearTimeout(timer);
    fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 5 });
  }
}

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.problems = [];
    browser.listeners.push((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.exceptionThrown')
        this.problems.push(message.params.exceptionDetails.exception?.description || message.params.exceptionDetails.text);
      if (message.method === 'Runtime.consoleAPICalled' && ['error', 'warning', 'assert'].includes(message.params.type))
        this.problems.push(message.params.args.map((a) => a.value ?? a.description).join(' '));
      if (message.method === 'Log.entryAdded' && ['error', 'warning'].includes(message.params.entry.level))
        this.problems.push(message.params.entry.text);
      if (message.method === 'Network.requestWillBeSent') this.requests.push(message.params.request.url);
    });
    this.requests = [];
  }

  send(method, params) {
    return this.browser.send(method, params, this.sessionId);
  }

  // The next event Method of this page; ask before causing it.
  expect(method) {
    return new Promise((resolve) => {
      const listener = (message) => {
        if (message.sessionId !== this.sessionId || message.method !== method) return;
        this.browser.listeners.splice(this.browser.listeners.indexOf(listener), 1);
        resolve(message.params);
      };
      this.browser.listeners.push(listener);
    });
  }

  async start({ width = 1280, height = 800 } = {}) {
    await this.send('Runtime.enable');
    await this.send('Log.enable');
    await this.send('Page.enable');
    await this.send('Network.enable');
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  }

  // Opens Url and waits until the program waits for its first key.
  async open(url) {
    // By way of a blank page, so that a new address fragment loads anew.
    await this.send('Page.navigate', { url: 'about:blank' });
    await this.send('Page.navigate', { url });
    await this.waitFor('window.selfdoc && window.selfdoc.idle().then(() => true)');
  }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression, awaitPromise: true, returnByValue: true,
    });
    if (exceptionDetails) throw new Error(exceptionDetails.exception?.description || exceptionDetails.text);
    return result.value;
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

  async mouse(type, x, y, extra = {}) {
    await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1, ...extra });
  }

  // The page position of the middle of the screen cell (Column, Row).
  async cellPoint(column, row) {
    const box = await this.evaluate(`(() => { const b = document.getElementById('screen').getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; })()`);
    return [box[0] + ((column - 0.5) * box[2]) / 80, box[1] + ((row - 0.5) * box[3]) / 25];
  }

  // A picture of the screen and its key bar.
  async screenshot(file) {
    const [x, y, width, height] = await this.evaluate(`(() => {
      const s = document.getElementById('screen').getBoundingClientRect();
      const b = document.getElementById('bar').getBoundingClientRect();
      return [s.left, s.top, s.width, b.bottom - s.top]; })()`);
    const clip = { x, y, width, height, scale: 1 };
    const { data } = await this.send('Page.captureScreenshot', { format: 'png', clip });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }
}

// One browser for a test file, launched before its tests and closed after,
// and the address of the page named first on the command line. The page
// and browser given back stand for those that the launch makes.
function browserForTests(test, options) {
  const held = {};
  test.before(async () => {
    Object.assign(held, await Browser.launch());
    await held.page.start(options);
  });
  test.after(async () => {
    if (held.browser) await held.browser.close();
  });
  const standIn = (name) => new Proxy({}, {
    get(target, key) {
      const value = held[name][key];
      return typeof value === 'function' ? value.bind(held[name]) : value;
    },
  });
  const url = require('url').pathToFileURL(path.resolve(process.argv[2] || '')).href;
  return { browser: standIn('browser'), page: standIn('page'), url };
}

module.exports = { Browser, browserForTests };
