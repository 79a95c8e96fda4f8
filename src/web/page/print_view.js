// The printer's output as sheets for the browser's print, the page of a
// paused job over the screen, and downloads.

// The printer output of a job that waits to go on, whose last page shows.
let pausedOutput = null;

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

// Pages of the program's printer stream, read with the command set that the
// print job sends (from the generated facts): the page length, the style
// switches and form feeds; another command's letter is passed over.
function printPages(bytes) {
  let pageLength = pc.pageLength;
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
  const printer = pc.printer;
  const follows = (at, code) => code.every((byte, k) => bytes[at + k] === byte);
  for (let i = 0; i < bytes.length; ++i) {
    const b = bytes[i];
    if (b === printer.esc && i + 1 < bytes.length) {
      const at = i + 1;
      const code = printer.styles.find((c) => follows(at, c.code));
      if (bytes[at] === printer.pageLength) {
        pageLength = bytes[at + 1] || pc.pageLength;
        i = at + 1;
      } else if (code) {
        style[code.style] = code.on;
        i = at + code.code.length - 1;
      } else {
        i = at;
      }
      run = null;
    } else if (b === 10) {
      endLine();
    } else if (b === printer.formFeed) {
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

// The print view holds one sheet for each page. The browser's own print
// takes the program's last job until the reader moves on, and else the
// page on the screen.
const printView = document.getElementById('print-view');
let jobUnprinted = false;
let screenPage = [];

function fillPrintView(pages) {
  printView.textContent = '';
  for (const page of pages) {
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
    printView.appendChild(sheet);
  }
}

function showPrintView(bytes) {
  fillPrintView(printPages(bytes));
  jobUnprinted = true;
  // Once the program has moved on, so that its screen is up to date.
  setTimeout(() => window.print(), 0);
}

// A job stays the print's until the reader moves on, whether or not a
// print dialog was cancelled; a paused job prints the page in sight.
window.addEventListener('beforeprint', () => {
  if (jobUnprinted || pausedOutput) return;
  fillPrintView([{ length: pc.pageLength, lines: screenPage.map((text) => [{ text }]) }]);
});

// While a job waits to go on with its next page, the page it has just
// finished lies over the screen's text rows.
function showPrintPause(output) {
  const pages = printPages(joined(output.chunks));
  if (!pages.length) return;
  pausedOutput = output;
  fillPrintView(pages.slice(-1));
  const box = screenBox.getBoundingClientRect();
  const style = printView.style;
  style.left = box.left + window.scrollX + 'px';
  style.top = box.top + window.scrollY + 'px';
  style.width = box.width + 'px';
  // A sheet of the print's own shape.
  const height = (box.height * LastTextRow) / Rows;
  style.height = height + 'px';
  style.setProperty('--sheet-width', Math.min(box.width, (height * 190) / 250) + 'px');
  style.setProperty('--sheet-height', height + 'px');
  document.body.classList.add('print-pause');
}
function endPrintPause() {
  pausedOutput = null;
  if (!document.body.classList.contains('print-pause')) return;
  document.body.classList.remove('print-pause');
  printView.style.cssText = '';
}

function joined(chunks) {
  const bytes = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}
