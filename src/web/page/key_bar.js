// Input from the reader: keys, the phone's keyboard, clicks and taps on
// links, the wheel and swipes, and the key bar with a question's answers.

const input = document.getElementById('keys');
const bar = document.getElementById('bar');
const answers = document.getElementById('answers');
const answerNames = { 13: 'enter', 27: 'esc' };
let standing = 0;

// While the program asks a question the key bar offers its answers, and
// a field takes text from the phone's keyboard.
function offerAnswers() {
  const question = running && module ? module._SelfdocQuestion() : 0;
  if (question === standing) return;
  standing = question;
  answers.textContent = '';
  for (let i = 0; i < 3; ++i) {
    const code = (question >> (pc.question.answerBits * i)) & 0xff;
    if (!code) continue;
    const name = answerNames[code] || String.fromCharCode(code).toLowerCase();
    const button = document.createElement('button');
    button.dataset.key = name;
    button.textContent = name.length > 1 ? name[0].toUpperCase() + name.slice(1) : name.toUpperCase();
    button.title = 'Answer ' + button.textContent;
    answers.appendChild(button);
  }
  bar.classList.toggle('asking', question !== 0);
  if (fieldStands()) input.focus();
  else if (document.activeElement === input) input.blur();
}

document.addEventListener('keydown', (event) => {
  // Any plain key opens the closed document; one typed while the program
  // works on the last is its own, as what it does next is not known.
  const plainKeysAct = !running || !waitingAnnounced || keys.length > 0;
  if (SelfdocKeys.browserKeeps(event, viewerActsOn, glyphs, plainKeysAct)) return;
  // A key bar button reached with Tab is pressed as a button.
  const onButton = event.target instanceof Element && event.target.closest('#bar button');
  if (onButton && (event.key === 'Enter' || event.key === ' ')) return;
  if (!running) {
    // A held Esc repeats: its repeats are not meant to open it again.
    if (!event.repeat && !['Shift', 'Control', 'Alt', 'Meta'].includes(event.key)) {
      event.preventDefault();
      reopen();
    }
    return;
  }
  const word = SelfdocKeys.keyWordOfEvent(event, glyphs);
  if (word < 0) return;
  event.preventDefault();
  type(word);
});
// The input that a field focuses holds the field's prompt as its label and
// its text and caret as its value, as the screen shows them, so that a
// screen reader and a phone's keyboard see the field. What is typed there
// goes to the program as keys; the program's field is the one that counts.
let fieldValue = '';
function syncField() {
  if (!fieldStands()) {
    fieldValue = input.value = '';
    input.setAttribute('aria-label', 'Keys');
    return;
  }
  const field = fieldOnScreen();
  input.setAttribute('aria-label', spoken(field.prompt));
  fieldValue = field.text;
  if (input.value !== field.text) input.value = field.text;
  if (document.activeElement === input) input.setSelectionRange(field.caret, field.caret);
}
const typeName = (name) => type(SelfdocKeys.keyWordOfName(name, glyphs));
// Phones' keyboards name few keys; deleting and a line break come this way.
input.addEventListener('beforeinput', (event) => {
  const name = { deleteContentBackward: 'backspace', deleteContentForward: 'del', insertLineBreak: 'enter',
    insertParagraph: 'enter' }[event.inputType];
  if (name) {
    event.preventDefault();
    typeName(name);
  } else if (event.inputType === 'insertText' && event.data) {
    event.preventDefault();
    for (const ch of event.data) typeName(ch);
  }
});
// A change that could not be refused (a keyboard's composition): the
// characters it removed and added, as keys.
input.addEventListener('input', () => {
  const old = fieldValue, now = input.value;
  let prefix = 0, suffix = 0;
  while (prefix < old.length && prefix < now.length && old[prefix] === now[prefix]) ++prefix;
  while (suffix < old.length - prefix && suffix < now.length - prefix &&
    old[old.length - 1 - suffix] === now[now.length - 1 - suffix]) ++suffix;
  for (let i = prefix + suffix; i < old.length; ++i) typeName('backspace');
  for (const ch of now.slice(prefix, now.length - suffix)) typeName(ch);
  input.value = old;
});

function cellAt(event) {
  const box = screenBox.getBoundingClientRect();
  const column = Math.floor(((event.clientX - box.left) / box.width) * Columns) + 1;
  const row = Math.floor(((event.clientY - box.top) / box.height) * Rows) + 1;
  return [Math.min(Math.max(column, 1), Columns), Math.min(Math.max(row, 1), Rows)];
}

// A link's number takes a click anywhere in a square as tall as its row
// around it, so that a finger finds it where a cell is narrow; the
// nearest number wins.
function labelAt(event) {
  const box = screenBox.getBoundingClientRect();
  const x = ((event.clientX - box.left) / box.width) * Columns;
  const [, row] = cellAt(event);
  const reach = Math.max(box.height / Rows / 2 / (box.width / Columns), 0.5);
  const near = [];
  for (let column = Math.floor(x - reach) + 1; column <= Math.floor(x + reach) + 1; ++column)
    if (column >= 1 && column <= Columns && Math.abs(column - 0.5 - x) <= reach) near.push(column);
  near.sort((a, b) => Math.abs(a - 0.5 - x) - Math.abs(b - 0.5 - x));
  for (const column of near) {
    const label = module._SelfdocLinkAt(column, row);
    if (label > 0) return label;
  }
  return 0;
}

screenBox.addEventListener('click', (event) => {
  if (!running || !module || keys.length) return;
  // The end of a drag that selected text is no click on a link.
  if (!window.getSelection().isCollapsed) return;
  const label = labelAt(event);
  if (label > 0) type(label);
});
document.addEventListener('click', () => {
  if (!running) reopen();
});
// Another colour scheme in the address starts the document anew.
window.addEventListener('hashchange', () => location.reload());

// The wheel and a swipe scroll a line per cell height moved.
let wheelRest = 0;
screenBox.addEventListener('wheel', (event) => {
  // With Ctrl, or from a touchpad's pinch, the wheel zooms the page.
  if (!running || event.ctrlKey) return;
  event.preventDefault();
  const lines = event.deltaMode === 1 ? event.deltaY : event.deltaMode === 2 ? event.deltaY * pc.textRows
    : event.deltaY / CellHeight;
  wheelRest += lines;
  while (Math.abs(wheelRest) >= 1) {
    type(SelfdocKeys.keyWordOfName(wheelRest > 0 ? 'down' : 'up'));
    wheelRest -= Math.sign(wheelRest);
  }
}, { passive: false });

// A move mostly sideways pans a screen wider than the window.
let touchX = null, touchY = null;
screenBox.addEventListener('touchstart', (event) => {
  // Two fingers pinch the page's zoom; only one scrolls the text.
  const one = event.touches.length === 1;
  touchX = one ? event.touches[0].clientX : null;
  touchY = one ? event.touches[0].clientY : null;
}, { passive: true });
screenBox.addEventListener('touchmove', (event) => {
  if (touchY === null || !running || event.touches.length !== 1) return;
  const { clientX: x, clientY: y } = event.touches[0];
  if (touchX !== null && Math.abs(x - touchX) > Math.abs(y - touchY)) {
    touchY = null;
    return;
  }
  touchX = null;
  event.preventDefault();
  const step = screenBox.getBoundingClientRect().height / Rows;
  while (Math.abs(y - touchY) >= step) {
    const up = y > touchY;
    type(SelfdocKeys.keyWordOfName(up ? 'up' : 'down'));
    touchY += up ? step : -step;
  }
}, { passive: false });
screenBox.addEventListener('touchend', () => { touchY = null; });

// The buttons never take the focus, so that Space or Enter typed later
// does not press them again. A press is the button's alone: the Esc that
// closes the document must not reach the page's reopening click.
bar.addEventListener('mousedown', (event) => {
  if (event.target.closest('button')) event.preventDefault();
});
bar.addEventListener('click', (event) => {
  const button = event.target.closest('button');
  if (!button) return;
  event.preventDefault();
  event.stopPropagation();
  if (!running) return reopen();
  type(SelfdocKeys.keyWordOfName(button.dataset.key, glyphs));
});
