// The PC keyboard in the browser: a key event or a key's name becomes a
// BIOS key word, scan code in the high byte and character in the low byte
// (0 for a two-byte key). The same table serves the page and its tests.
var SelfdocKeys = (function () {
  'use strict';

  // The PC's rows of character keys, US layout, by consecutive scan codes.
  const rows = [
    [0x02, '1234567890-=', '!@#$%^&*()_+'],
    [0x10, 'qwertyuiop[]', 'QWERTYUIOP{}'],
    [0x1e, "asdfghjkl;'`", 'ASDFGHJKL:"~'],
    [0x2b, '\\zxcvbnm,./', '|ZXCVBNM<>?'],
    [0x39, ' ', ' '],
  ];
  const scanOfChar = new Map();
  for (const [first, plain, shifted] of rows) {
    for (let i = 0; i < plain.length; ++i) {
      scanOfChar.set(plain[i], first + i);
      scanOfChar.set(shifted[i], first + i);
    }
  }

  // Grey keys: scan codes plain, with Ctrl.
  const greyKeys = {
    ArrowUp: [0x48, 0x8d], ArrowDown: [0x50, 0x91], ArrowLeft: [0x4b, 0x73],
    ArrowRight: [0x4d, 0x74], Home: [0x47, 0x77], End: [0x4f, 0x75],
    PageUp: [0x49, 0x84], PageDown: [0x51, 0x76], Insert: [0x52, 0x92],
    Delete: [0x53, 0x93],
  };
  // Keys that give a character of their own.
  const charKeys = {
    Enter: 0x1c0d, Escape: 0x011b, Backspace: 0x0e08, Tab: 0x0f09,
  };

  // F1..F10 then F11, F12: plain, Shift, Ctrl, Alt, as the PC numbers them;
  // Alt goes before Ctrl, Ctrl before Shift.
  function functionKey(n, event) {
    const group = event.altKey ? 3 : event.ctrlKey ? 2 : event.shiftKey ? 1 : 0;
    if (n <= 10) return [0x3b, 0x54, 0x5e, 0x68][group] + n - 1;
    return [0x85, 0x87, 0x89, 0x8b][group] + n - 11;
  }

  // The letter or digit of a key's place on the keyboard, whatever the
  // layout or the modifiers make of its character.
  function placeChar(code) {
    if (/^Key[A-Z]$/.test(code)) return code[3].toLowerCase();
    if (/^Digit[0-9]$/.test(code)) return code[5];
    return { Minus: '-', Equal: '=' }[code] || null;
  }

  function altKey(code) {
    const ch = placeChar(code);
    if (ch === null) return -1;
    if (ch === '0') return 0x8100;
    if (ch >= '1' && ch <= '9') return (0x77 + Number(ch)) << 8;
    if (ch === '-') return 0x8200;
    if (ch === '=') return 0x8300;
    return scanOfChar.get(ch) << 8;
  }

  // The code page's byte for a character, or -1.
  function byteOfChar(ch, glyphs) {
    const cp = ch.codePointAt(0);
    if (cp >= 0x20 && cp < 0x7f) return cp;
    if (!glyphs) return -1;
    for (let b = 1; b < 256; ++b) if (b !== 0x20 && glyphs[b] === cp) return b;
    return -1;
  }

  // The key word of a keydown event, -1 for a key the PC does not have.
  // Glyphs maps code page bytes to code points, for characters beyond ASCII.
  function keyWordOfEvent(event, glyphs) {
    const key = event.key;
    const fn = /^F([1-9]|1[0-2])$/.exec(key);
    if (fn) return functionKey(Number(fn[1]), event) << 8;
    if (key in greyKeys) {
      const [plain, ctrl] = greyKeys[key];
      return (event.ctrlKey ? ctrl : plain) << 8;
    }
    if (key === 'Tab' && event.shiftKey) return 0x0f00;
    if (key in charKeys) return charKeys[key];
    if (event.altKey && !event.ctrlKey) return altKey(event.code);
    if (event.ctrlKey && !event.altKey) {
      const ch = placeChar(event.code);
      if (ch !== null && ch >= 'a' && ch <= 'z') return (scanOfChar.get(ch) << 8) | (ch.charCodeAt(0) - 0x60);
      return -1;
    }
    if ([...key].length !== 1) return -1;
    const byte = byteOfChar(key, glyphs);
    if (byte < 0) return -1;
    return ((scanOfChar.get(key) || 0) << 8) | byte;
  }

  // Keys the viewer never acts on stay the browser's: its shortcuts (Ctrl or
  // Meta with a letter, but Ctrl-H, the PC's backspace in a field), F2..F12
  // on their own, and Tab, which moves the focus for those who use no mouse.
  function browserKeeps(event) {
    if (event.metaKey) return true;
    const ctrlLetter = event.ctrlKey && !event.altKey && /^Key[A-Z]$/.test(event.code || '');
    if (ctrlLetter && event.code !== 'KeyH') return true;
    const bare = !event.ctrlKey && !event.altKey && !event.shiftKey;
    if (bare && /^F([2-9]|1[0-2])$/.test(event.key)) return true;
    return event.key === 'Tab' && !event.ctrlKey && !event.altKey;
  }

  // Which of the key bar's commands a document block gives a use to: P only
  // where it may be printed, Alt-0 only where it has a menu (a link marker
  // in one of its first 99 body lines).
  function barOffers(block) {
    const text = 128;
    const length = block[120] | (block[121] << 8);
    const last = Math.min(Math.max(length - 1, 0), 10000);
    const flag = String.fromCharCode(block[text]);
    const titled = last >= 1 && '#fp'.includes(flag);
    const print = titled ? flag !== '#' : block[34] !== 0 || block[35] !== 0;
    let p = 0;
    if (titled) while (p < last && block[text + p] !== 13) ++p;
    let line = 1;
    let menu = false;
    for (p = titled ? p + 1 : 0; p < last && line < 100 && !menu; ++p) {
      if (block[text + p] === 13) ++line;
      else if (block[text + p] === 0x0f) menu = true;
    }
    return { print, menu };
  }

  // Key names, as scripts and the key bar give them.
  const named = {
    down: 0x5000, up: 0x4800, left: 0x4b00, right: 0x4d00, pgdn: 0x5100, pgup: 0x4900,
    home: 0x4700, end: 0x4f00, ins: 0x5200, del: 0x5300, 'ctrl-pgup': 0x8400,
    'ctrl-pgdn': 0x7600, esc: 0x011b, enter: 0x1c0d, backspace: 0x0e08, tab: 0x0f09,
    space: 0x3920,
  };

  // The key word of a name: those above, f1..f12, shift-/ctrl-/alt-f1..,
  // alt- with a letter or digit, or a single character. -1 if unknown.
  function keyWordOfName(name, glyphs) {
    if ([...name].length === 1) return keyWordOfEvent({ key: name, code: '' }, glyphs);
    const lower = name.toLowerCase();
    if (lower in named) return named[lower];
    const fn = /^(?:(shift|ctrl|alt)-)?f([1-9]|1[0-2])$/.exec(lower);
    if (fn) {
      const mods = { altKey: fn[1] === 'alt', ctrlKey: fn[1] === 'ctrl', shiftKey: fn[1] === 'shift' };
      return functionKey(Number(fn[2]), mods) << 8;
    }
    const alt = /^alt-([a-z0-9=-])$/.exec(lower);
    if (alt) {
      const ch = alt[1];
      const code = /[a-z]/.test(ch) ? 'Key' + ch.toUpperCase() : /[0-9]/.test(ch) ? 'Digit' + ch
        : ch === '-' ? 'Minus' : 'Equal';
      return altKey(code);
    }
    return -1;
  }

  return { keyWordOfEvent, keyWordOfName, browserKeeps, barOffers };
})();
if (typeof module !== 'undefined') module.exports = SelfdocKeys;
