// The page's tests drive a headless browser: Chromium through its DevTools
// protocol over a pipe (no network port, nothing to install beyond the
// browser itself), or Firefox through WebDriver BiDi (firefox.js) when
// SELFDOC_BROWSER is "firefox". Both pages answer the same calls; `send`
// speaks the engine's own protocol, for the tests that need one.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { PageCommon, PendingCalls, findProgram, endBrowser } = require('./page_common.js');

const engine = process.env.SELFDOC_BROWSER || 'chromium';

class Browser {
  static async launch() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'selfdoc-chromium-'));
    const args = ['--headless=new', '--remote-debugging-pipe', '--no-first-run',
      '--no-default-browser-check', '--disable-gpu', '--disable-extensions',
      '--disable-background-networking', '--disable-component-update', '--disable-quic',
      '--disable-sync', '--mute-audio',
      `--user-data-dir=${profile}`, 'about:blank'];
    // Chromium's sandbox refuses to run as root.
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    const child = spawn(findProgram(['chromium', 'chromium-browser', 'google-chrome']), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    child.stderr.on('data', () => {});
    const browser = new Browser(child, profile);
    const { targetInfos } = await browser.send('Target.getTargets');
    const target = targetInfos.find((t) => t.type === 'page');
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId: target.targetId, flatten: true });
    return { browser, page: new Page(browser, sessionId) };
  }

  // One browser for the tests of a file, handed to Take at once (see
  // browserForTests).
  static forTests(test, take) {
    take(browserForTests(test));
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.calls = new PendingCalls();
    this.calls.endWith(child);
    this.listeners = [];
    this.input = child.stdio[3];
    this.input.on('error', (e) => this.calls.end(`the browser's pipe broke (${e.code})`));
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
      this.calls.settle(message.id, message.error && new Error(message.error.message), message.result);
      return;
    }
    if (message.method === 'Inspector.targetCrashed') this.calls.end('the page crashed');
    for (const listener of [...this.listeners]) listener(message);
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return this.calls.add(id, () => this.input.write(JSON.stringify(message) + '\0'));
  }

  // The next event Method (of the browser, not a page) whose parameters
  // pass Wanted; ask before causing it.
  event(method, wanted = () => true) {
    return new Promise((resolve) => {
      const listener = (message) => {
        if (message.sessionId !== undefined || message.method !== method || !wanted(message.params)) return;
        this.listeners.splice(this.listeners.indexOf(listener), 1);
        resolve(message.params);
      };
      this.listeners.push(listener);
    });
  }

  close() {
    return endBrowser(this.child, this.profile, () => this.send('Browser.close'));
  }
}

class Page extends PageCommon {
  constructor(browser, sessionId) {
    super('chromium', browser);
    this.sessionId = sessionId;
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
    // For Inspector.targetCrashed.
    await this.send('Inspector.enable');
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

  async mouse(type, x, y, extra = {}) {
    await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1, ...extra });
  }

  async setViewport({ width, height, ratio = 1, mobile = false }) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: mobile, maxTouchPoints: mobile ? 5 : 1 });
  }

  // A PNG picture of the viewport's part Clip ({x, y, width, height}).
  async capture(clip) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png', clip: { ...clip, scale: 1 } });
    return Buffer.from(data, 'base64');
  }

  // Presses and lets go a key by its DOM name: Tab, Enter, a grey key, a
  // function key or a letter, with the modifiers named in Modifiers (ctrl,
  // shift, alt).
  async pressKey(key, { ctrl = false, shift = false, alt = false } = {}) {
    const code = key.length === 1 ? 'Key' + key.toUpperCase() : key;
    const keyCode = { Tab: 9, Enter: 13, PageUp: 33, PageDown: 34, End: 35, Home: 36, ArrowLeft: 37,
      ArrowUp: 38, ArrowRight: 39, ArrowDown: 40 }[key]
      || (/^F\d+$/.test(key) ? 111 + Number(key.slice(1)) : key.toUpperCase().charCodeAt(0));
    const modifiers = (alt ? 1 : 0) | (ctrl ? 2 : 0) | (shift ? 8 : 0);
    const common = { key, code, windowsVirtualKeyCode: keyCode, modifiers };
    const text = ctrl || alt ? undefined : { Enter: '\r', Tab: undefined }[key] ?? (key.length === 1 ? key : undefined);
    const commands = ctrl ? { c: ['copy'], a: ['selectAll'] }[key] : undefined;
    await this.send('Input.dispatchKeyEvent', { type: 'keyDown', ...common, text, commands });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
  }

  // The browser's own print as a PDF, on Paper (a size in millimetres).
  async printPdf({ width, height }) {
    const { data } = await this.send('Page.printToPDF', {
      paperWidth: width / 25.4, paperHeight: height / 25.4, printBackground: true,
    });
    return Buffer.from(data, 'base64');
  }
}

// One browser for a test file, launched before its tests and closed after,
// and the address of the page named first on the command line. The page
// and browser given back stand for those that the launch makes.
function launchBrowser() {
  return engine === 'firefox' ? require('./firefox.js').FirefoxBrowser.launch() : Browser.launch();
}

function browserForTests(test, options) {
  const held = {};
  test.before(async () => {
    const started = Date.now();
    Object.assign(held, await launchBrowser());
    await held.page.start(options);
    // Node counts this in the first test's time; part_times.js takes it off.
    process.stderr.write(`# browser started in ${Date.now() - started} ms\n`);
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

module.exports = { Browser, browserForTests, launchBrowser, engine };
