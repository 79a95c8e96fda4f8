// The page's side of the viewer: it paints the PC's screen, feeds it keys,
// prints and saves what the program writes, and offers window.selfdoc to
// scripts. The program runs as a WebAssembly module; its waits are promises
// here, so the page never blocks.
(function () {
  'use strict';

  const Columns = 80, Rows = 25, CellWidth = 8, CellHeight = 16;
  const ScreenBytes = Columns * Rows * 2;
  const Palette = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
  ];
  const CursorBlinkMs = 265;

  function embedded(id) {
    const element = document.getElementById(id);
    return element ? element.textContent.replace(/\s+/g, '') : '';
  }
  function bytesOf(base64) {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }
  async function gunzip(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  const glyphs = JSON.parse(document.getElementById('selfdoc-glyphs').textContent);
  const textOfByte = glyphs.map((cp) => String.fromCodePoint(cp));
  let font = null;
  try {
    font = bytesOf(embedded('selfdoc-font'));
    if (font.length !== 256 * CellHeight) font = null;
  } catch (e) {
    font = null;
  }

  // ---- The screen ----
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  canvas.width = Columns * CellWidth;
  canvas.height = Rows * CellHeight;
  const image = context.createImageData(canvas.width, canvas.height);
  const pixels = new Uint32Array(image.data.buffer);
  // Canvas pixels are bytes R, G, B, A in memory: little-endian ABGR words.
  const colours = Palette.map((rgb) =>
    (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | (rgb >> 16)) >>> 0);

  const shown = new Uint8Array(ScreenBytes);
  const cursor = { column: 1, row: 1, visible: false, on: true };
  let blinkEnabled = false;

  function cellColours(attr) {
    const background = blinkEnabled ? (attr >> 4) & 7 : attr >> 4;
    return [colours[attr & 15], colours[background]];
  }

  function paintCell(column, row, withCursor) {
    const at = ((row - 1) * Columns + (column - 1)) * 2;
    const ch = shown[at], attr = shown[at + 1];
    const [fg, bg] = cellColours(attr);
    let p = (row - 1) * CellHeight * canvas.width + (column - 1) * CellWidth;
    for (let line = 0; line < CellHeight; ++line, p += canvas.width) {
      let bits = font ? font[ch * CellHeight + line] : 0;
      if (withCursor && line >= CellHeight - 3 && line < CellHeight - 1) bits = 0xff;
      for (let x = 0; x < CellWidth; ++x) pixels[p + x] = bits & (0x80 >> x) ? fg : bg;
    }
  }

  function cursorShows() {
    return cursor.visible && cursor.on;
  }

  function paintScreen() {
    for (let row = 1; row <= Rows; ++row)
      for (let column = 1; column <= Columns; ++column) paintCell(column, row, false);
    if (cursorShows()) paintCell(cursor.column, cursor.row, true);
    context.putImageData(image, 0, 0);
    if (!font) paintFallbackText();
  }

  // Without the bitmap font the browser's monospace font draws the glyphs.
  function paintFallbackText() {
    context.font = CellHeight - 2 + 'px monospace';
    context.textBaseline = 'top';
    for (let i = 0; i < Columns * Rows; ++i) {
      const ch = shown[i * 2];
      if (ch === 0 || ch === 0x20) continue;
      const rgb = Palette[shown[i * 2 + 1] & 15];
      context.fillStyle = '#' + rgb.toString(16).padStart(6, '0');
      context.fillText(textOfByte[ch], (i % Columns) * CellWidth, Math.floor(i / Columns) * CellHeight + 1, CellWidth);
    }
  }

  function repaintCursorCell() {
    if (!cursor.visible) return;
    paintCell(cursor.column, cursor.row, cursorShows());
    const x = (cursor.column - 1) * CellWidth, y = (cursor.row - 1) * CellHeight;
    context.putImageData(image, 0, 0, x, y, CellWidth, CellHeight);
    if (!font) paintScreen();
  }
  setInterval(() => {
    cursor.on = !cursor.on;
    repaintCursorCell();
  }, CursorBlinkMs);

  // Whole steps of the device's pixels, as large as the window allows.
  function fitScreen() {
    const ratio = window.devicePixelRatio || 1;
    const bar = document.getElementById('bar');
    const roomX = document.documentElement.clientWidth * ratio;
    const roomY = (window.innerHeight - (bar ? bar.offsetHeight : 0) - 8) * ratio;
    const fit = Math.min(roomX / canvas.width, roomY / canvas.height);
    const scale = fit >= 1 ? Math.floor(fit) : fit;
    canvas.style.width = (canvas.width * scale) / ratio + 'px';
    canvas.style.height = (canvas.height * scale) / ratio + 'px';
  }
  window.addEventListener('resize', fitScreen);
  fitScreen();

  // ---- Keys ----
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
    settleListeners();
    window.dispatchEvent(new Event('selfdoc-waiting'));
  }

  function type(word) {
    if (word < 0) return;
    keys.push(word);
    waitingAnnounced = false;
    if (wake) wake();
  }

  // ---- Output: the print view and downloads ----
  const outputs = new Map();
  let nextHandle = 1;

  function download(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // Pages of a printer stream: its page length, form feeds, and the
  // underline, bold and italic commands of ESC/P; other commands are passed.
  function printPages(bytes) {
    let pageLength = 66;
    const pages = [];
    let lines = [], line = [];
    const style = { b: false, u: false, i: false };
    let run = null;
    function addText(text) {
      if (!run || run.b !== style.b || run.u !== style.u || run.i !== style.i) {
        run = { b: style.b, u: style.u, i: style.i, text: '' };
        line.push(run);
      }
      run.text += text;
    }
    function endLine() {
      lines.push(line);
      line = [];
      run = null;
      if (lines.length >= pageLength) endPage();
    }
    function endPage() {
      pages.push({ length: pageLength, lines });
      lines = [];
    }
    for (let i = 0; i < bytes.length; ++i) {
      const b = bytes[i];
      if (b === 27 && i + 1 < bytes.length) {
        const command = String.fromCharCode(bytes[++i]);
        const arg = i + 1 < bytes.length ? bytes[i + 1] : 0;
        if (command === 'C') {
          pageLength = arg || 66;
          ++i;
        } else if (command === '-') {
          style.u = arg === 1 || arg === 0x31;
          ++i;
        } else if (command === 'E' || command === 'F') {
          style.b = command === 'E';
        } else if (command === '4' || command === '5') {
          style.i = command === '4';
        }
        run = null;
      } else if (b === 10) {
        endLine();
      } else if (b === 12) {
        if (line.length) endLine();
        if (lines.length) endPage();
      } else if (b !== 13) {
        addText(textOfByte[b]);
      }
    }
    if (line.length) endLine();
    if (lines.length) endPage();
    // The line ends that close a job feed blank paper; the view has none.
    while (pages.length && pages[pages.length - 1].lines.every((l) => l.length === 0)) pages.pop();
    return pages;
  }

  function showPrintView(bytes) {
    const view = document.getElementById('print-view');
    view.textContent = '';
    for (const page of printPages(bytes)) {
      const sheet = document.createElement('section');
      sheet.className = 'sheet';
      sheet.style.setProperty('--lines', page.length);
      for (const runs of page.lines) {
        const row = document.createElement('div');
        row.className = 'line';
        for (const run of runs) {
          const span = document.createElement('span');
          span.textContent = run.text;
          if (run.b) span.classList.add('b');
          if (run.u) span.classList.add('u');
          if (run.i) span.classList.add('i');
          row.appendChild(span);
        }
        sheet.appendChild(row);
      }
      view.appendChild(sheet);
    }
    // Once the program has moved on, so that its screen is up to date.
    setTimeout(() => window.print(), 0);
  }

  // The page takes the document's title line once it shows.
  let titled = '';
  function textOfRow(row) {
    let text = '';
    for (let i = (row - 1) * Columns; i < row * Columns; ++i) text += textOfByte[shown[i * 2]];
    return text;
  }

  const nameOf = (bytes) => Array.from(bytes, (b) => String.fromCharCode(b)).join('');

  // ---- What the program calls ----
  const pageSide = {
    show(cells, column, row, cursorVisible, blink) {
      shown.set(cells);
      if (!titled) {
        const title = textOfRow(1).trim();
        if (title) document.title = titled = title;
      }
      cursor.column = column;
      cursor.row = row;
      cursor.visible = cursorVisible !== 0;
      blinkEnabled = blink !== 0;
      paintScreen();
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
    param() {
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
      const bytes = new Uint8Array(output.chunks.reduce((n, c) => n + c.length, 0));
      let at = 0;
      for (const chunk of output.chunks) {
        bytes.set(chunk, at);
        at += chunk.length;
      }
      if (output.printer) showPrintView(bytes);
      else download(output.name, bytes);
    },
  };

  // ---- Running and reopening ----
  const notice = document.getElementById('notice');
  let running = false;
  let module = null;

  async function start() {
    running = true;
    keys.length = 0;
    waitingAnnounced = false;
    document.body.classList.remove('closed');
    const program = await gunzip(bytesOf(embedded('selfdoc-program')));
    module = await SelfdocModule({ wasmBinary: program, page: pageSide });
    const block = bytesOf(embedded('selfdoc-document'));
    if (block.length === module._SelfdocBlockSize()) module.HEAPU8.set(block, module._SelfdocBlock());
    // No button for a command the document gives no use to.
    const offers = SelfdocKeys.barOffers(block);
    for (const [key, offered] of [['p', offers.print], ['alt-0', offers.menu]]) {
      const button = document.querySelector(`#bar button[data-key="${key}"]`);
      if (button) button.hidden = !offered;
    }
    await module.ccall('SelfdocRun', 'number', [], [], { async: true });
    running = false;
    module = null;
    // Nothing waits for keys now; whoever waits for that waits no longer.
    waitingAnnounced = true;
    settleListeners();
    document.body.classList.add('closed');
    notice.focus();
    window.dispatchEvent(new Event('selfdoc-closed'));
  }

  function reopen() {
    if (!running) start().catch(cannotRun);
  }

  // A browser without WebAssembly or gzip streams.
  function cannotRun(error) {
    running = false;
    document.body.classList.add('closed');
    notice.textContent = 'This browser cannot show the document (' + error + ').';
  }

  // ---- Input from the reader ----
  const input = document.getElementById('keys');

  document.addEventListener('keydown', (event) => {
    if (SelfdocKeys.browserKeeps(event)) return;
    if (!running) {
      if (!['Shift', 'Control', 'Alt', 'Meta'].includes(event.key)) {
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
  // Phones type into the hidden field; what arrives there becomes keys.
  // Their keyboards name few keys; deleting and a line break come this way.
  input.addEventListener('beforeinput', (event) => {
    const name = { deleteContentBackward: 'backspace', insertLineBreak: 'enter' }[event.inputType];
    if (!name) return;
    event.preventDefault();
    type(SelfdocKeys.keyWordOfName(name));
  });
  input.addEventListener('input', () => {
    for (const ch of input.value) type(SelfdocKeys.keyWordOfName(ch, glyphs));
    input.value = '';
  });

  function cellAt(event) {
    const box = canvas.getBoundingClientRect();
    const column = Math.floor(((event.clientX - box.left) / box.width) * Columns) + 1;
    const row = Math.floor(((event.clientY - box.top) / box.height) * Rows) + 1;
    return [Math.min(Math.max(column, 1), Columns), Math.min(Math.max(row, 1), Rows)];
  }

  canvas.addEventListener('click', (event) => {
    if (!running || !module || keys.length) return;
    const [column, row] = cellAt(event);
    const label = module._SelfdocLinkAt(column, row);
    if (label > 0) type(label);
  });
  document.addEventListener('click', () => {
    if (!running) reopen();
  });
  // Another colour scheme in the address starts the document anew.
  window.addEventListener('hashchange', () => location.reload());

  // The wheel and a swipe scroll a line per cell height moved.
  let wheelRest = 0;
  canvas.addEventListener('wheel', (event) => {
    if (!running) return;
    event.preventDefault();
    const lines = event.deltaMode === 1 ? event.deltaY : event.deltaMode === 2 ? event.deltaY * 23
      : event.deltaY / CellHeight;
    wheelRest += lines;
    while (Math.abs(wheelRest) >= 1) {
      type(SelfdocKeys.keyWordOfName(wheelRest > 0 ? 'down' : 'up'));
      wheelRest -= Math.sign(wheelRest);
    }
  }, { passive: false });

  let touchY = null;
  canvas.addEventListener('touchstart', (event) => {
    touchY = event.touches[0].clientY;
  }, { passive: true });
  canvas.addEventListener('touchmove', (event) => {
    if (touchY === null || !running) return;
    event.preventDefault();
    const step = canvas.getBoundingClientRect().height / Rows;
    const y = event.touches[0].clientY;
    while (Math.abs(y - touchY) >= step) {
      const up = y > touchY;
      type(SelfdocKeys.keyWordOfName(up ? 'up' : 'down'));
      touchY += up ? step : -step;
    }
  }, { passive: false });
  canvas.addEventListener('touchend', () => { touchY = null; });

  for (const button of document.querySelectorAll('#bar button')) {
    // The buttons never take the focus, so that Space or Enter typed later
    // does not press them again.
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', (event) => {
      event.preventDefault();
      if (!running) return reopen();
      type(SelfdocKeys.keyWordOfName(button.dataset.key, glyphs));
      if (button.dataset.field) input.focus();
    });
  }

  // ---- For scripts ----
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
      return waitingAnnounced ? Promise.resolve() : new Promise((r) => waitingListeners.push(r));
    },
    get running() {
      return running;
    },
  };

  start().catch(cannotRun);
})();
