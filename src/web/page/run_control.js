// Runs the program: the keys it is fed, the calls it makes into the page,
// its start and end, reopening, and window.selfdoc for scripts.

const keys = [];
let wake = null;
let waitingAnnounced = false;
let waitingListeners = [];

function settleListeners() {
  const listeners = waitingListeners;
  waitingListeners = [];
  listeners.forEach((resolve) => resolve());
}

function announceWaiting() {
  if (waitingAnnounced) return;
  waitingAnnounced = true;
  if (!textLate) settleListeners();
  window.dispatchEvent(new Event('selfdoc-waiting'));
}

function type(word) {
  if (word < 0) return;
  // A job that the reader has seen and moved on from is not printed again.
  jobUnprinted = false;
  endPrintPause();
  noteKey(word);
  keys.push(word);
  waitingAnnounced = false;
  if (wake) wake();
}

// What the program shows is drawn once a frame, and at once when it waits:
// a burst of screens (the start, a print job) costs one picture.
let drawAsked = false, firstDrawn = false, textLate = false;
function askDraw() {
  if (drawAsked) return;
  drawAsked = true;
  requestAnimationFrame(() => drawNow(true));
}
function drawNow(inFrame) {
  if (!drawAsked) return;
  drawAsked = false;
  paintScreen();
  if (firstDrawn) return showText();
  // The first picture goes to the screen before its text is laid out for
  // assistive technology, which follows in the same frame; the program is
  // not idle until then. The mark is for the benchmark: the frame that
  // first shows the document.
  firstDrawn = true;
  textLate = true;
  const inThisFrame = () => {
    performance.mark('selfdoc-first-frame');
    catchUpText();
  };
  if (inFrame) return inThisFrame();
  requestAnimationFrame(inThisFrame);
  // A hidden page has no frames; its text is not held back for one.
  setTimeout(catchUpText, 100);
}
function catchUpText() {
  if (!textLate) return;
  textLate = false;
  showText();
  if (waitingAnnounced) settleListeners();
}
// The screen as text: the accessible view and the field's input.
function showText() {
  updateText();
  syncField();
}

const nameOf = (bytes) => Array.from(bytes, (b) => String.fromCharCode(b)).join('');

const pageSide = {
  show(cells, column, row, cursorVisible, blink) {
    shown.set(cells);
    if (!titled) {
      const title = titleText();
      if (title) document.title = titled = title;
    }
    cursor.column = column;
    cursor.row = row;
    cursor.visible = cursorVisible !== 0;
    blinkEnabled = blink !== 0;
    offerAnswers();
    // Every message is heard, though a frame may show only the last.
    noteStatus(borrowedStatus());
    askDraw();
  },
  bell() {
    canvas.classList.add('bell');
    setTimeout(() => canvas.classList.remove('bell'), 120);
  },
  takeKey() {
    return keys.length ? keys.shift() : -1;
  },
  waitForKey(timeoutMs) {
    if (keys.length) return Promise.resolve();
    drawNow(false);
    offerAnswers();
    for (const output of outputs.values()) if (output.printer) showPrintPause(output);
    speakWaiting();
    announceWaiting();
    return new Promise((resolve) => {
      const timer = setTimeout(done, timeoutMs);
      function done() {
        clearTimeout(timer);
        wake = null;
        resolve();
      }
      wake = done;
    });
  },
  sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
  },
  bookSize() {
    return bookSize;
  },
  readBook,
  param() {
    if (ownColours) return null;
    let hash = location.hash.replace(/^#/, '');
    try {
      hash = decodeURIComponent(hash);
    } catch (e) {
      // Not an escape the address can hold: the parameter as written.
    }
    return hash === '' ? null : hash;
  },
  openOutput(printer, name) {
    const handle = nextHandle++;
    outputs.set(handle, { printer, name: nameOf(name), chunks: [] });
    return handle;
  },
  write(handle, bytes) {
    const output = outputs.get(handle);
    if (output) output.chunks.push(bytes);
  },
  closeOutput(handle) {
    const output = outputs.get(handle);
    if (!output) return;
    outputs.delete(handle);
    const bytes = joined(output.chunks);
    endPrintPause();
    if (output.printer) showPrintView(bytes);
    else download(output.name, bytes);
  },
};

const notice = document.getElementById('notice');
const schemes = '0..' + (pc.schemeCount - 1);
const closedNotice = 'The document is closed. Press a key or click to open it again. ' +
  `For colour scheme N (${schemes}), the help box's parameter, add #N to the page's address.`;
const refusedNotice = `The colours after # in the address are not one of ${schemes}. ` +
  'Press a key or click to open the document in its own colours.';
let running = false;
let module = null;
// The last program loaded: it answers questions about keys while the
// document is closed too.
let program = null;

// The book's part in view, 0 for the first and for a one-block document.
function currentPart() {
  return module ? Math.max(module._SelfdocPart() - 1, 0) : 0;
}

// Whether the viewer acts on a BIOS key word.
function viewerActsOn(word) {
  return word >= 0 && program !== null && program._SelfdocViewerActsOn(word) !== 0;
}

// A colour number the program refused, and whether the page asks it for
// the address's colours no more.
let refusedColours = false;
let ownColours = false;

async function start() {
  running = true;
  keys.length = 0;
  before = null;
  heard = [];
  waitingAnnounced = false;
  document.body.classList.remove('closed');
  const compiled = await compiledProgram;
  module = program = await SelfdocModule({
    page: pageSide,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled), cannotRun);
      return {};
    },
  });
  await fontReady;
  const block = await documentBlock;
  if (block.length === module._SelfdocBlockSize()) module.HEAPU8.set(block, module._SelfdocBlock());
  // No button for a command the document gives no use to; the program
  // knows which (1 print, 2 the menu). A book's part keys are for phones,
  // which have no Alt-PgDn.
  const offers = module._SelfdocOffers();
  const parts = bookSize > 0;
  for (const [key, offered] of [['p', offers & 1], ['alt-0', offers & 2], ['alt-pgup', parts], ['alt-pgdn', parts]]) {
    const button = document.querySelector(`#bar button[data-key="${key}"]`);
    if (button) button.hidden = !offered;
  }
  fitScreen();
  await module.ccall('SelfdocRun', 'number', [], [], { async: true });
  drawNow(false);
  // The text of a run that ended on its first screen, while the program
  // can still say where the reader stood.
  catchUpText();
  // A run that ended before it indexed the document refused its colours.
  refusedColours = module._SelfdocIndexed() === 0;
  running = false;
  module = null;
  offerAnswers();
  notice.textContent = refusedColours ? refusedNotice : closedNotice;
  // Nothing waits for keys now; whoever waits for that waits no longer.
  waitingAnnounced = true;
  settleListeners();
  document.body.classList.add('closed');
  fitScreen();
  notice.focus();
  window.dispatchEvent(new Event('selfdoc-closed'));
}

// After a refused colour number the document opens in its own colours:
// the same address would only be refused again.
function reopen() {
  if (running) return;
  if (refusedColours) {
    refusedColours = false;
    ownColours = true;
    try {
      history.replaceState(history.state, '', location.href.replace(/#.*$/, ''));
    } catch (e) {
      // A page whose address cannot change: it keeps the fragment unread.
    }
  }
  start().catch(cannotRun);
}

// A browser without WebAssembly or gzip streams.
function cannotRun(error) {
  running = false;
  fitScreen();
  document.body.classList.add('closed');
  notice.textContent = 'This browser cannot show the document (' + error + ').';
}

window.selfdoc = {
  // The text buffer as shown: character and attribute, row by row.
  cells: () => shown.slice(),
  // The text cursor: 1-based column and row, and whether it shows.
  cursor: () => ({ column: cursor.column, row: cursor.row, visible: cursor.visible }),
  // Types a key by name; settles when the program waits for a key again
  // or has ended.
  press(name) {
    const word = SelfdocKeys.keyWordOfName(String(name), glyphs);
    if (word < 0) return Promise.reject(new Error('no key named ' + name));
    if (!running) return Promise.reject(new Error('the document is closed'));
    const waited = new Promise((resolve) => waitingListeners.push(resolve));
    type(word);
    return waited;
  },
  // Settles when the program waits for a key or has ended (at once if so).
  idle() {
    return waitingAnnounced && !textLate ? Promise.resolve() : new Promise((r) => waitingListeners.push(r));
  },
  get running() {
    return running;
  },
};

if (window.ResizeObserver) new ResizeObserver(barResized).observe(document.getElementById('bar'));
window.addEventListener('resize', fitScreen);
// Start fits the screen once it knows the key bar's buttons.
start().catch(cannotRun);
