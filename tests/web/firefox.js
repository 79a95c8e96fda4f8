// Headless Firefox driven through WebDriver BiDi, its own remote port on
// the loopback: no driver program, only the browser. The page answers the
// calls of the Chromium page in browser.js.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { PageCommon, PendingCalls, findProgram, endBrowser } = require('./page_common.js');

// Debian's WebSocket client; Node has none of its own before version 22.
const WebSocket = require(fs.existsSync('/usr/share/nodejs/ws') ? '/usr/share/nodejs/ws' : 'ws');

// A fresh profile that asks nothing, updates nothing and reports nothing.
const preferences = {
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.homepage_override.mstone': 'ignore',
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.reportingpolicy.firstRun': false,
  'app.update.disabledForTesting': true,
  'extensions.update.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
};

// A value of the page as the protocol sends it, made a plain one.
function plainValue(remote) {
  switch (remote.type) {
    case 'undefined':
      return undefined;
    case 'null':
      return null;
    case 'number':
      return Number(remote.value);
    case 'array':
    case 'set':
      return remote.value.map(plainValue);
    case 'object':
    case 'map':
      return Object.fromEntries(remote.value.map(([key, value]) =>
        [typeof key === 'string' ? key : plainValue(key), plainValue(value)]));
    default:
      return remote.value;
  }
}

class FirefoxBrowser {
  static async launch() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'selfdoc-firefox-'));
    fs.writeFileSync(path.join(profile, 'user.js'),
      Object.entries(preferences).map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`).join(''));
    const args = ['--headless', '--no-remote', '--profile', profile, '--remote-debugging-port=0', 'about:blank'];
    const child = spawn(findProgram(['firefox-esr', 'firefox']), args, {
      stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1' },
    });
    // The browser names its port once it listens.
    const address = await new Promise((resolve, reject) => {
      let said = '';
      const timer = setTimeout(() => reject(new Error('firefox opened no remote port: ' + said)), 60000);
      child.stderr.on('data', (chunk) => {
        said += chunk;
        const found = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(said);
        if (found) {
          clearTimeout(timer);
          resolve(found[1]);
        }
      });
      child.once('exit', (code) => reject(new Error(`firefox ended (${code}): ${said}`)));
    });
    const socket = new WebSocket(address.replace(/\/$/, '') + '/session');
    await new Promise((resolve, reject) => {
      socket.once('open', resolve);
      socket.once('error', reject);
    });
    const browser = new FirefoxBrowser(child, profile, socket);
    await browser.send('session.new', { capabilities: {} });
    const { contexts } = await browser.send('browsingContext.getTree', {});
    const page = new BidiPage(browser, contexts[0].context);
    await browser.send('session.subscribe', { events: ['log.entryAdded', 'network.beforeRequestSent'] });
    return { browser, page };
  }

  constructor(child, profile, socket) {
    this.child = child;
    this.profile = profile;
    this.socket = socket;
    this.nextId = 1;
    this.calls = new PendingCalls();
    this.calls.endWith(child);
    socket.on('close', () => this.calls.end('the browser closed its connection'));
    this.listeners = [];
    socket.on('message', (data) => {
      const message = JSON.parse(data.toString());
      if (message.type === 'event') {
        for (const listener of [...this.listeners]) listener(message);
        return;
      }
      this.calls.settle(message.id, message.type === 'error' && new Error(`${message.error}: ${message.message}`), message.result);
    });
  }

  send(method, params = {}) {
    const id = this.nextId++;
    return this.calls.add(id, () => this.socket.send(JSON.stringify({ id, method, params })));
  }

  async close() {
    await endBrowser(this.child, this.profile, () => this.send('browser.close'));
    this.socket.terminate();
  }
}

// WebDriver's names of the keys the tests press.
// WebDriver's key values: the modifiers, then the keys by their DOM names.
const keyValues = {
  Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
  Tab: '\uE004', Enter: '\uE007', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
};
for (let n = 1; n <= 12; ++n) keyValues['F' + n] = String.fromCharCode(0xe030 + n);

class BidiPage extends PageCommon {
  constructor(browser, context) {
    super('firefox', browser);
    this.context = context;
    browser.listeners.push(({ method, params }) => {
      if (method === 'log.entryAdded' && ['error', 'warn'].includes(params.level)) this.problems.push(params.text);
      if (method === 'network.beforeRequestSent' && params.context === context) this.requests.push(params.request.url);
    });
  }

  send(method, params) {
    return this.browser.send(method, params);
  }

  async start({ width = 1280, height = 800 } = {}) {
    await this.setViewport({ width, height });
  }

  async setViewport({ width, height, ratio = 1, mobile = false }) {
    if (mobile) throw new Error('firefox has no phone emulation');
    await this.send('browsingContext.setViewport', { context: this.context, viewport: { width, height }, devicePixelRatio: ratio });
  }

  // Opens Url and waits until the program waits for its first key.
  async open(url) {
    // By way of a blank page, so that a new address fragment loads anew.
    await this.send('browsingContext.navigate', { context: this.context, url: 'about:blank', wait: 'complete' });
    await this.send('browsingContext.navigate', { context: this.context, url, wait: 'complete' });
    await this.waitFor('window.selfdoc && window.selfdoc.idle().then(() => true)');
  }

  async evaluate(expression) {
    const answer = await this.send('script.evaluate', {
      expression, target: { context: this.context }, awaitPromise: true, resultOwnership: 'none',
      serializationOptions: { maxObjectDepth: 20 },
    });
    if (answer.type === 'exception') throw new Error(answer.exceptionDetails.text);
    return plainValue(answer.result);
  }

  async capture(clip) {
    const { data } = await this.send('browsingContext.captureScreenshot', {
      context: this.context, origin: 'viewport', clip: { type: 'box', ...clip },
    });
    return Buffer.from(data, 'base64');
  }

  // The mouse as the Chromium page takes it: mousePressed, mouseReleased,
  // mouseMoved and mouseWheel (with deltaX and deltaY) at (X, Y).
  async mouse(type, x, y, extra = {}) {
    const at = { x: Math.round(x), y: Math.round(y) };
    const source = type === 'mouseWheel'
      ? { type: 'wheel', id: 'wheel', actions: [{ type: 'scroll', ...at, deltaX: extra.deltaX || 0, deltaY: extra.deltaY || 0 }] }
      : { type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
        { type: 'pointerMove', ...at },
        ...{ mousePressed: [{ type: 'pointerDown', button: 0 }], mouseReleased: [{ type: 'pointerUp', button: 0 }] }[type] || [],
      ] };
    await this.send('input.performActions', { context: this.context, actions: [source] });
  }

  async pressKey(key, { ctrl = false, shift = false, alt = false } = {}) {
    const value = keyValues[key] || key;
    const actions = [{ type: 'keyDown', value }, { type: 'keyUp', value }];
    for (const [held, modifier] of [[ctrl, 'Control'], [shift, 'Shift'], [alt, 'Alt']]) {
      if (!held) continue;
      actions.unshift({ type: 'keyDown', value: keyValues[modifier] });
      actions.push({ type: 'keyUp', value: keyValues[modifier] });
    }
    await this.send('input.performActions', { context: this.context, actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  async printPdf({ width, height }) {
    const { data } = await this.send('browsingContext.print', {
      context: this.context, background: true, page: { width: width / 10, height: height / 10 },
    });
    return Buffer.from(data, 'base64');
  }
}

module.exports = { FirefoxBrowser };
