// The PC's screen on a canvas: its cells and cursor painted dot for dot,
// and fitted to the window.

// The PC's picture is drawn dot for dot into Frame (640 × 400). The
// canvas on the page holds the window's device pixels; Frame reaches it
// enlarged by a whole number with no smoothing, then smoothed down to the
// last fraction, so that no column of a glyph drops out at any size.
const canvas = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });
const frame = document.createElement('canvas');
frame.width = Columns * CellWidth;
frame.height = Rows * CellHeight;
const frameContext = frame.getContext('2d', { alpha: false });
const enlarged = document.createElement('canvas');
const enlargedContext = enlarged.getContext('2d', { alpha: false });
let enlargement = 1;
const image = frameContext.createImageData(frame.width, frame.height);

const shown = new Uint8Array(ScreenBytes);
const cursor = { column: 1, row: 1, visible: false, on: true };
let blinkEnabled = false;
// Whether the picture holds anything yet: a blank canvas needs no drawing.
let painted = false;

// The program paints the picture from the cells shown, each program
// loaded with the font given once.
let fontGivenTo = null;
function paintCells(from, count) {
  if (fontGivenTo !== program) {
    if (font) program.HEAPU8.set(font, program._SelfdocFont());
    fontGivenTo = program;
  }
  program.HEAPU8.set(shown, program._SelfdocCells());
  const cursorCell = cursorShows() ? (cursor.row - 1) * Columns + cursor.column - 1 : -1;
  const at = program._SelfdocPaint(from, count, cursorCell, blinkEnabled ? 1 : 0);
  image.data.set(program.HEAPU8.subarray(at, at + image.data.length));
  painted = true;
}

// For a canvas smaller than Frame: each canvas pixel along an axis of
// Size pixels from Length, the Frame pixels it covers and their shares.
function coverage(size, length) {
  const scale = size / length, spans = [];
  for (let t = 0; t < size; ++t) {
    const from = t / scale, to = (t + 1) / scale, span = [];
    for (let p = Math.floor(from); p < Math.min(length, Math.ceil(to)); ++p)
      span.push(p, (Math.min(to, p + 1) - Math.max(from, p)) * scale);
    spans.push(span);
  }
  return spans;
}
// Worked out when first needed: most windows hold Frame at least whole.
let columnSpans = null, rowSpans = null;

// Below Frame's size no pixel is skipped: each canvas pixel is the mean of
// the Frame pixels it covers.
function presentReduced(left, top, right, bottom) {
  columnSpans ??= coverage(canvas.width, frame.width);
  rowSpans ??= coverage(canvas.height, frame.height);
  const source = font ? image.data : frameContext.getImageData(0, 0, frame.width, frame.height).data;
  const out = context.createImageData(right - left, bottom - top);
  let o = 0;
  for (let ty = top; ty < bottom; ++ty) {
    const rows = rowSpans[ty];
    for (let tx = left; tx < right; ++tx, o += 4) {
      const columns = columnSpans[tx];
      let r = 0, g = 0, b = 0;
      for (let j = 0; j < rows.length; j += 2) {
        const line = rows[j] * frame.width;
        for (let i = 0; i < columns.length; i += 2) {
          const share = rows[j + 1] * columns[i + 1], at = (line + columns[i]) * 4;
          r += source[at] * share;
          g += source[at + 1] * share;
          b += source[at + 2] * share;
        }
      }
      out.data[o] = r;
      out.data[o + 1] = g;
      out.data[o + 2] = b;
      out.data[o + 3] = 255;
    }
  }
  context.putImageData(out, left, top);
}

// Copies the part of Frame at (X, Y), W × H of its pixels, to the canvas.
function present(x, y, w, h) {
  const sx = canvas.width / frame.width, sy = canvas.height / frame.height;
  const k = enlargement;
  if (sx < 1 || sy < 1) {
    return presentReduced(Math.floor(x * sx), Math.floor(y * sy),
      Math.min(canvas.width, Math.ceil((x + w) * sx)), Math.min(canvas.height, Math.ceil((y + h) * sy)));
  }
  if (canvas.width === frame.width * k && canvas.height === frame.height * k) {
    context.imageSmoothingEnabled = false;
    context.drawImage(frame, x, y, w, h, x * k, y * k, w * k, h * k);
    return;
  }
  // Two pixels around the part feed the smoothing at its edges; the clip
  // keeps the rest of the canvas as it was.
  const x0 = Math.max(0, x - 2), y0 = Math.max(0, y - 2);
  const x1 = Math.min(frame.width, x + w + 2), y1 = Math.min(frame.height, y + h + 2);
  enlargedContext.imageSmoothingEnabled = false;
  enlargedContext.drawImage(frame, x0, y0, x1 - x0, y1 - y0, x0 * k, y0 * k, (x1 - x0) * k, (y1 - y0) * k);
  context.save();
  context.beginPath();
  const left = Math.floor(x * sx), top = Math.floor(y * sy);
  context.rect(left, top, Math.ceil((x + w) * sx) - left, Math.ceil((y + h) * sy) - top);
  context.clip();
  // Linear smoothing is enough and several times cheaper than the best:
  // Enlarged is never reduced to half its size, so every dot keeps a sample.
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'low';
  context.drawImage(enlarged, x0 * k, y0 * k, (x1 - x0) * k, (y1 - y0) * k,
    x0 * sx, y0 * sy, (x1 - x0) * sx, (y1 - y0) * sy);
  context.restore();
}

function cursorShows() {
  return cursor.visible && cursor.on;
}

function paintScreen() {
  paintCells(0, Columns * Rows);
  frameContext.putImageData(image, 0, 0);
  if (!font) paintFallbackText();
  present(0, 0, frame.width, frame.height);
}

// Without the bitmap font the browser's monospace font draws the glyphs.
function paintFallbackText() {
  frameContext.font = CellHeight - 2 + 'px monospace';
  frameContext.textBaseline = 'top';
  for (let i = 0; i < Columns * Rows; ++i) {
    const ch = shown[i * 2];
    if (ch === 0 || ch === 0x20) continue;
    const rgb = Palette[shown[i * 2 + 1] & 15];
    frameContext.fillStyle = '#' + rgb.toString(16).padStart(6, '0');
    frameContext.fillText(textOfByte[ch], (i % Columns) * CellWidth, Math.floor(i / Columns) * CellHeight + 1, CellWidth);
  }
}

function repaintCursorCell() {
  if (!cursor.visible) return;
  if (!font) return paintScreen();
  paintCells((cursor.row - 1) * Columns + cursor.column - 1, 1);
  const x = (cursor.column - 1) * CellWidth, y = (cursor.row - 1) * CellHeight;
  frameContext.putImageData(image, 0, 0, x, y, CellWidth, CellHeight);
  present(x, y, CellWidth, CellHeight);
}
// A reader who asks for less motion gets a steady cursor.
const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
setInterval(() => {
  const on = reducedMotion.matches || !cursor.on;
  if (on === cursor.on) return;
  cursor.on = on;
  repaintCursorCell();
}, CursorBlinkMs);

const screenBox = document.getElementById('screen-box');

// The screen's scale (1: a dot a CSS pixel) where the browser's zoom last
// changed, and the scale and pixel ratio of the last fit.
let zoomLeast = 0, fittedScale = 0, fittedRatio = 0;
// A glyph under this many CSS pixels is too small to read.
const LeastGlyph = 12;
const pan = document.getElementById('screen-pan');

// The largest screen that the window holds beside the key bar, below it
// or to its side, whichever is larger, in whole device pixels. Where that
// leaves the glyphs too small to read (a phone held upright), the screen
// takes the height it has and pans sideways. The browser's zoom enlarges
// the screen as it enlarges any page: the screen keeps its size in CSS
// pixels as the zoom changes, and what no longer fits pans.
function fitScreen() {
  const ratio = window.devicePixelRatio || 1;
  const bar = document.getElementById('bar');
  // The closed document's notice, below the screen.
  const notice = document.getElementById('notice');
  const noticeHeight = () => {
    if (!notice.offsetHeight) return 0;
    const style = getComputedStyle(notice);
    return notice.offsetHeight + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
  };
  // The screen of the window's old size takes no room while the new is
  // measured: its scrollbars would.
  screenBox.style.width = screenBox.style.height = '0';
  pan.style.width = pan.style.height = '';
  const room = (beside) => {
    document.body.classList.toggle('bar-beside', beside);
    const barSize = bar ? [bar.offsetWidth, bar.offsetHeight] : [0, 0];
    const width = Math.max(0, document.documentElement.clientWidth - (beside ? barSize[0] : 0));
    const height = Math.max(0, window.innerHeight - (beside ? 0 : barSize[1]) - noticeHeight());
    return { width, height, barSize, scale: Math.min(width / frame.width, height / frame.height) };
  };
  const below = room(false), beside = room(true);
  const chosen = beside.scale > below.scale ? beside : below;
  fittedBar = chosen.barSize;
  document.body.classList.toggle('bar-beside', chosen === beside);
  let scale = chosen.scale;
  if (scale * CellHeight < LeastGlyph) scale = Math.max(LeastGlyph / CellHeight, chosen.height / frame.height);
  if (fittedScale && ratio !== fittedRatio) zoomLeast = fittedScale;
  scale = Math.max(scale, zoomLeast);
  fittedScale = scale;
  fittedRatio = ratio;
  const width = Math.max(1, Math.floor(frame.width * scale * ratio));
  const height = Math.max(1, Math.floor(frame.height * scale * ratio));
  const k = Math.max(1, Math.ceil(Math.max(width / frame.width, height / frame.height)));
  if (canvas.width !== width || canvas.height !== height || enlargement !== k) {
    canvas.width = width;
    canvas.height = height;
    enlargement = k;
    enlarged.width = frame.width * k;
    enlarged.height = frame.height * k;
    columnSpans = rowSpans = null;
    if (painted) present(0, 0, frame.width, frame.height);
  }
  const cssWidth = width / ratio, cssHeight = height / ratio;
  screenBox.style.width = cssWidth + 'px';
  screenBox.style.height = cssHeight + 'px';
  const panning = cssWidth > chosen.width + 0.5 || cssHeight > chosen.height + 0.5;
  document.body.classList.toggle('panning', panning);
  if (panning) {
    pan.style.width = Math.min(cssWidth, chosen.width) + 'px';
    pan.style.height = Math.min(cssHeight, chosen.height) + 'px';
  }
  textLayer.style.fontSize = cssWidth / Columns / advance + 'px';
  textLayer.style.lineHeight = cssHeight / Rows + 'px';
  snapScreen();
  // The page that a paused job shows follows the screen.
  if (pausedOutput) showPrintPause(pausedOutput);
}

// The key bar's size as the last fit found it, until the bar reports its
// size: the fit has placed the screen for that size already, and before
// the first fit the screen has no place to keep.
let fittedBar = null;
function barResized(entries) {
  const box = entries[0]?.borderBoxSize?.[0], fitted = fittedBar;
  fittedBar = null;
  if (!fittedScale) return;
  if (box && fitted && Math.round(box.inlineSize) === fitted[0] && Math.round(box.blockSize) === fitted[1]) return;
  snapScreen();
}

// The screen starts on a whole device pixel, so that the browser does
// not smooth the picture once more; the key bar's size moves it.
function snapScreen() {
  const ratio = window.devicePixelRatio || 1;
  // A shift of the layout, not a transform: the browser rounds a box's
  // place to a pixel before it applies a transform, so a translation
  // would land the picture between pixels again.
  pan.style.left = pan.style.top = '';
  const box = pan.getBoundingClientRect();
  const shift = (at) => (Math.round(at * ratio) - at * ratio) / ratio;
  pan.style.left = shift(box.left + window.scrollX) + 'px';
  pan.style.top = shift(box.top + window.scrollY) + 'px';
}
