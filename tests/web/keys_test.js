// Browser key events and key names become the PC's key words.
//   node keys_test.js PC_FACTS.json
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const facts = JSON.parse(fs.readFileSync(process.argv[2]));
const { keyWordOfEvent, keyWordOfName, browserKeeps } = require('../../src/web/page/keys.js')(facts);

// Code page bytes to code points, as far as these cases need them.
const glyphs = Array.from({ length: 256 }, (_, b) => b);
glyphs[0x82] = 0xe9;  // é
glyphs[0x20] = 0x20;
// Drawn at control codes' places: Esc, CR, Backspace, and DEL.
Object.assign(glyphs, { 0x1b: 0x2190, 0x0d: 0x266a, 0x08: 0x25d8, 0x7f: 0x2302 });

const event = (key, code, mods = {}) => ({ key, code, altKey: false, ctrlKey: false, shiftKey: false, ...mods });

test('key events', () => {
  const cases = [
    [event('a', 'KeyA'), 0x1e61],
    [event('A', 'KeyA', { shiftKey: true }), 0x1e41],
    [event(' ', 'Space'), 0x3920],
    [event('1', 'Digit1'), 0x0231],
    [event('é', 'Digit2'), 0x0082],
    [event('Enter', 'Enter'), 0x1c0d],
    [event('Escape', 'Escape'), 0x011b],
    [event('Backspace', 'Backspace'), 0x0e08],
    [event('Tab', 'Tab', { shiftKey: true }), 0x0f00],
    [event('ArrowDown', 'ArrowDown'), 0x5000],
    [event('PageUp', 'PageUp'), 0x4900],
    [event('PageUp', 'PageUp', { ctrlKey: true }), 0x8400],
    [event('PageDown', 'PageDown', { ctrlKey: true }), 0x7600],
    [event('PageDown', 'PageDown', { altKey: true }), 0xa100],
    [event('PageUp', 'PageUp', { altKey: true }), 0x9900],
    [event('End', 'Numpad1'), 0x4f00],
    [event('F1', 'F1'), 0x3b00],
    [event('F3', 'F3', { shiftKey: true }), 0x5600],
    [event('F10', 'F10', { ctrlKey: true }), 0x6700],
    [event('F1', 'F1', { altKey: true }), 0x6800],
    [event('F1', 'F1', { ctrlKey: true, shiftKey: true }), 0x5e00],
    [event('ArrowDown', 'ArrowDown', { ctrlKey: true }), 0x9100],
    [event('ArrowDown', 'ArrowDown', { altKey: true }), 0xa000],
    [event('ArrowDown', 'ArrowDown', { shiftKey: true }), 0x5000],
    [event('Enter', 'Enter', { altKey: true }), 0x1c00],
    [event('F12', 'F12'), 0x8600],
    [event('1', 'Digit1', { altKey: true }), 0x7800],
    [event('¡', 'Digit1', { altKey: true }), 0x7800],
    [event('0', 'Digit0', { altKey: true }), 0x8100],
    [event('d', 'KeyD', { altKey: true }), 0x2000],
    [event('c', 'KeyC', { ctrlKey: true }), 0x2e03],
    [event('Shift', 'ShiftLeft', { shiftKey: true }), -1],
    [event('€', 'KeyE'), -1],
    [event('Dead', 'Quote'), -1],
    // Characters are not keys, whatever the code page draws at a control
    // code (AltGr-Z gives the arrow on a German layout).
    [event('←', 'KeyY'), -1],
    [event('♪', 'KeyM'), -1],
    [event('◘', 'KeyN'), -1],
    [event('⌂', 'KeyH'), -1],
  ];
  for (const [e, word] of cases)
    assert.strictEqual(keyWordOfEvent(e, glyphs), word, `${e.key} ${e.code} ${JSON.stringify(e)}`);
});

test('key names', () => {
  const cases = [
    ['down', 0x5000], ['pgdn', 0x5100], ['PgUp', 0x4900], ['f1', 0x3b00], ['shift-f5', 0x5800],
    ['alt-0', 0x8100], ['alt-9', 0x8000], ['alt-d', 0x2000], ['esc', 0x011b], ['enter', 0x1c0d],
    ['f', 0x2166], ['R', 0x1352], ['7', 0x0837], ['ctrl-pgdn', 0x7600], ['alt-pgdn', 0xa100], ['Alt-PgUp', 0x9900],
    ['nokey', -1], ['alt-', -1], ['f13', -1], ['', -1], ['←', -1], ['♪', -1], ['backspace', 0x0e08],
  ];
  for (const [name, word] of cases) assert.strictEqual(keyWordOfName(name, glyphs), word, name);
});

test('keys the browser keeps', () => {
  const cases = [
    [event('r', 'KeyR', { ctrlKey: true }), true],
    [event('f', 'KeyF', { ctrlKey: true }), true],
    [event('l', 'KeyL', { metaKey: true }), true],
    [event('F5', 'F5'), true],
    [event('F11', 'F11'), true],
    [event('F12', 'F12'), true],
    [event('Tab', 'Tab'), true],
    [event('Tab', 'Tab', { shiftKey: true }), true],
    // Keys the viewer acts on, some only through the PC's upper-casing of
    // scan codes (Shift-F3 is End, Alt-D is Down).
    [event('F1', 'F1'), false],
    [event('F3', 'F3', { shiftKey: true }), false],
    [event('d', 'KeyD', { altKey: true }), false],
    [event('1', 'Digit1', { altKey: true }), false],
    [event('PageUp', 'PageUp', { ctrlKey: true }), false],
    [event('Escape', 'Escape'), false],
    [event('f', 'KeyF'), false],
    // Modified keys it has no use for: back, forward, Alt-Home, Alt-X.
    [event('ArrowLeft', 'ArrowLeft', { altKey: true }), true],
    [event('ArrowRight', 'ArrowRight', { altKey: true }), true],
    [event('Home', 'Home', { altKey: true }), true],
    [event('x', 'KeyX', { altKey: true }), true],
    [event('h', 'KeyH', { ctrlKey: true }), true],
    // Plain keys and typed characters, AltGr's (Ctrl and Alt) too, that it
    // has no use for.
    [event('x', 'KeyX'), true],
    [event('X', 'KeyX', { shiftKey: true }), true],
    [event('@', 'KeyQ', { ctrlKey: true, altKey: true }), true],
    [event('/', 'Slash'), true],
    [event('ArrowLeft', 'ArrowLeft'), true],
    [event('Delete', 'Delete'), true],
    [event('Backspace', 'Backspace'), true],
  ];
  // The program answers which words it acts on where it stands: here the
  // viewer's, of the words in these cases.
  const viewer = [0x3b00, 0x5600, 0x2000, 0x7800, 0x8400, keyWordOfName('esc'), keyWordOfName('f')];
  const actsOn = (word) => viewer.includes(word);
  for (const [e, kept] of cases) assert.strictEqual(browserKeeps(e, actsOn), kept, `${e.key} ${JSON.stringify(e)}`);
  // In a field Ctrl-H is Backspace, and every character is the field's,
  // those beyond ASCII too.
  const field = (word) => (word & 0xff) !== 0;
  assert.strictEqual(browserKeeps(event('h', 'KeyH', { ctrlKey: true }), field), false);
  assert.strictEqual(browserKeeps(event('é', 'Digit2'), field, glyphs), false);
  // While the program works on a key, or the document is closed, plain
  // keys are its own; modified keys are asked about all the same.
  for (const [e, kept] of [[event('x', 'KeyX'), false], [event('ArrowLeft', 'ArrowLeft', { altKey: true }), true]])
    assert.strictEqual(browserKeeps(e, actsOn, glyphs, true), kept, `${e.key} while plain keys act`);
});
