// The page's screen in windows of every shape: as large as the window
// allows beside the key bar, and every column of a glyph kept at any scale.
//   node layout_test.js PAGE
'use strict';
const test = require('./test_part.js');
const assert = require('node:assert');
const zlib = require('zlib');
const { browserForTests, engine } = require('./browser.js');
const { decodePng } = require('./png.js');

const { page, url: pageUrl } = browserForTests(test);

// Phones are Chromium's emulation; pinch gestures and touch its protocol's.
const chromiumOnly = engine !== 'chromium' && 'Chromium only';

async function openAt(size, url = pageUrl) {
  await page.setViewport(size);
  await page.open(url);
}

const boxOf = (selector) => page.evaluate(`(() => {
  const b = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
  return { left: b.left, top: b.top, right: b.right, bottom: b.bottom, width: b.width, height: b.height }; })()`);

test('the screen fills the window beside the key bar', async (t) => {
  const cases = [
    { name: 'desktop 1280 × 720', width: 1280, height: 720, least: { height: 0.85 } },
    { name: 'desktop 1920 × 1080 at 1.25', width: 1536, height: 864, ratio: 1.25, least: { height: 0.85 } },
    { name: 'phone 844 × 390, landscape', width: 844, height: 390, ratio: 3, mobile: true, least: { height: 0.9 } },
    { name: 'a narrow window', width: 500, height: 900, least: { width: 0.9 }, finger: true },
  ];
  for (const c of cases) {
    await t.test(c.name, { skip: c.mobile && chromiumOnly }, async () => {
      await openAt(c);
      const screen = await boxOf('#screen'), bar = await boxOf('#bar');
      for (const [what, share] of Object.entries(c.least))
        assert.ok(screen[what] >= share * c[what], `${what} ${screen[what]} of ${c[what]}`);
      assert.ok(Math.abs(screen.width / screen.height - 1.6) < 0.01, 'the shape of an 80 × 25 screen');
      for (const [what, box] of [['screen', screen], ['key bar', bar]]) {
        assert.ok(box.left >= 0 && box.top >= 0 && box.right <= c.width + 0.5 && box.bottom <= c.height + 0.5,
          `the ${what} lies inside the window: ${JSON.stringify(box)}`);
      }
      if (c.finger) {
        const heights = await page.evaluate(`[...document.querySelectorAll('#bar button')]
          .filter((b) => b.getClientRects().length).map((b) => b.getBoundingClientRect().height)`);
        assert.ok(heights.length && heights.every((h) => h >= 44), 'buttons a finger finds: ' + heights);
      }
      const apart = bar.top >= screen.bottom - 0.5 || bar.left >= screen.right - 0.5;
      assert.ok(apart, 'the key bar beside the screen, not over it');
      // The canvas holds one pixel for each of the device's.
      const pixels = await page.evaluate('[document.getElementById("screen").width, document.getElementById("screen").height]');
      assert.ok(Math.abs(pixels[0] - screen.width * (c.ratio || 1)) <= 1, 'device pixels across');
      assert.ok(Math.abs(pixels[1] - screen.height * (c.ratio || 1)) <= 1, 'device pixels down');
    });
  }
  await t.test('a window that shrinks or grows refits the screen as a fresh page', async () => {
    const small = { width: 800, height: 600 }, large = { width: 1280, height: 720 };
    await openAt(small);
    const fresh = await boxOf('#screen');
    assert.strictEqual(fresh.width, 800);
    await openAt(large);
    const grown = await boxOf('#screen');
    for (const [size, expected] of [[small, fresh], [large, grown]]) {
      await page.setViewport(size);
      await page.waitFor(`document.getElementById("screen").getBoundingClientRect().width === ${expected.width}`);
      assert.deepStrictEqual(await boxOf('#screen'), expected, `${size.width} × ${size.height}`);
    }
  });
});

test('a phone held upright: glyphs to read, the height used, the screen pans sideways', { skip: chromiumOnly }, async (t) => {
  const phone = { width: 390, height: 844, ratio: 3, mobile: true };
  const measure = () => page.evaluate(`(() => {
    const pan = document.getElementById('screen-pan'), s = document.getElementById('screen').getBoundingClientRect();
    const p = pan.getBoundingClientRect(), b = document.getElementById('bar').getBoundingClientRect();
    return { row: s.height / 25, column: s.width / 80, pan: [p.left, p.top, p.right, p.bottom], bar: [b.top, b.bottom],
      pans: pan.scrollWidth > pan.clientWidth }; })()`);
  await t.test('the screen', async () => {
    await openAt(phone);
    const m = await measure();
    assert.ok(m.row >= 12, 'glyphs 12 CSS pixels tall at least: ' + m.row);
    assert.ok(m.pan[0] >= 0 && m.pan[1] >= 0 && m.pan[2] <= phone.width + 0.5, 'the screen\'s window inside the phone\'s');
    assert.ok(m.pan[3] <= m.bar[0] + 0.5 && m.bar[1] <= phone.height + 0.5, 'the key bar below it, in sight');
    assert.ok(m.pan[3] - m.pan[1] + (m.bar[1] - m.bar[0]) >= 0.95 * phone.height, 'the height used: ' + JSON.stringify(m));
    assert.ok(m.pans, 'the screen pans sideways');
    const heights = await page.evaluate(`[...document.querySelectorAll('#bar button')]
      .filter((b) => b.getClientRects().length).map((b) => b.getBoundingClientRect().height)`);
    assert.ok(heights.length && heights.every((h) => h >= 44), 'buttons a finger finds: ' + heights);
  });
  await t.test('a link\'s number takes a tap anywhere in a square of 24 CSS pixels around it', async () => {
    await openAt(phone);
    const rows = await page.rows();
    const row = rows.findIndex((text) => text.includes('2  Links')) + 1, column = rows[row - 1].indexOf('2') + 1;
    const [x, y] = await page.cellPoint(column, row);
    for (const [dx, dy] of [[-11.5, -11.5], [11.5, 11.5]]) {
      await openAt(phone);
      const before = await page.cells();
      for (const type of ['touchStart', 'touchEnd'])
        await page.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x: x + dx, y: y + dy }] });
      await page.idle();
      assert.ok(!(await page.cells()).equals(before), `a tap at (${dx}, ${dy}) from the number follows the link`);
    }
  });
  await t.test('a swipe sideways pans, one up or down scrolls the text', async () => {
    await openAt(phone);
    const before = await page.cells();
    const [x, y] = await page.cellPoint(12, 12);
    const swipe = async (points) => {
      await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [points[0]] });
      for (const point of points.slice(1)) await page.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [point] });
      await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await page.idle();
    };
    await swipe([{ x, y }, { x: x - 20, y }, { x: x - 200, y }]);
    assert.ok(await page.waitFor('document.getElementById("screen-pan").scrollLeft > 0'), 'panned');
    assert.ok((await page.cells()).equals(before), 'the text where it was');
    await swipe([{ x, y }, { x, y: y - 20 }, { x, y: y - 200 }]);
    assert.ok(!(await page.cells()).equals(before), 'scrolled');
  });
});

test('browser zoom to 200 % enlarges the screen', async () => {
  const size = () => page.evaluate('[document.getElementById("screen").width, document.getElementById("screen").getBoundingClientRect().height / 25]');
  await openAt({ width: 1280, height: 800 });
  const [pixels, row] = await size();
  // Zoom halves the window in CSS pixels and doubles the pixel ratio.
  await page.setViewport({ width: 640, height: 400, ratio: 2 });
  await page.waitFor(`document.getElementById("screen").width > ${pixels}`);
  const [zoomedPixels, zoomedRow] = await size();
  assert.ok(zoomedPixels >= 1.9 * pixels, `device pixels across: ${zoomedPixels} for ${pixels}`);
  assert.ok(Math.abs(zoomedRow - row) < 0.5, `a row keeps its CSS height: ${zoomedRow} for ${row}`);
  const pans = await page.evaluate('(() => { const p = document.getElementById("screen-pan"); return p.scrollWidth > p.clientWidth && p.getBoundingClientRect().right <= 640.5; })()');
  assert.ok(pans, 'what no longer fits pans');
});

test('the closed page fits the window, its notice below the screen', async (t) => {
  for (const c of [{ name: 'closed with Esc', url: '' }, { name: 'a refused colour number', url: '#19' }]) {
    await t.test(c.name, async () => {
      await openAt({ width: 1280, height: 720 }, pageUrl + c.url);
      if (!c.url) await page.press('esc');
      await page.waitFor('document.body.classList.contains("closed")');
      const fits = await page.evaluate(`[document.documentElement.scrollHeight, document.documentElement.scrollWidth]`);
      assert.deepStrictEqual(fits, [720, 1280]);
      const screen = await boxOf('#screen'), notice = await boxOf('#notice');
      assert.ok(notice.top >= screen.bottom && notice.bottom <= 720, JSON.stringify({ screen, notice }));
      assert.ok(screen.height >= 0.85 * 720, 'height ' + screen.height);
    });
  }
});

// The lit dots of each cell from the text buffer and the page's own font.
async function litDots() {
  const cells = Buffer.from(await page.evaluate('Array.from(selfdoc.cells())'));
  const font = zlib.gunzipSync(Buffer.from(await page.evaluate('document.getElementById("selfdoc-font").textContent.replace(/\\s+/g, "")'), 'base64'));
  assert.strictEqual(font.length, 4096, 'the 8 × 16 font');
  return (column, row, x, y) => (font[cells[((row - 1) * 80 + column - 1) * 2] * 16 + y] & (0x80 >> x)) !== 0;
}

// Fails unless every column of every glyph shows in Picture, which holds the
// screen at a scale of Scale. Each lit column of a glyph puts ink into the
// picture's column at its place: at least 40 % of what its dots would give
// at full strength, counted against the cell's background and its
// brightest colour. A column that the scaling drops gives its neighbour's.
function assertColumnsKept(picture, scale, lit) {
  const at = (x, y) => {
    const i = (Math.min(y, picture.height - 1) * picture.width + Math.min(x, picture.width - 1)) * 4;
    return [picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]];
  };
  const distance = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]);
  const place = (dot) => Math.floor((dot + 0.5) * scale);
  const dotScale = Math.min(1, scale);
  let checked = 0;
  for (let row = 1; row <= 25; ++row) {
    const top = Math.ceil((row - 1) * 16 * scale), bottom = Math.floor(row * 16 * scale);
    for (let column = 1; column <= 80; ++column) {
      const left = (column - 1) * 8;
      // The background: at a dot far from any lit one.
      let background = null;
      for (let y = 1; y < 15 && !background; ++y) {
        for (let x = 1; x < 7 && !background; ++x) {
          let clear = true;
          for (let dy = -1; dy <= 1; ++dy) for (let dx = -1; dx <= 1; ++dx) clear = clear && !lit(column, row, x + dx, y + dy);
          if (clear) background = at(place(left + x), place((row - 1) * 16 + y));
        }
      }
      if (!background) continue;
      let brightest = 0;
      for (let y = top; y < bottom; ++y)
        for (let x = place(left); x <= place(left + 7); ++x) brightest = Math.max(brightest, distance(at(x, y), background));
      for (let x = 0; x < 8; ++x) {
        let dots = 0;
        for (let y = 0; y < 16; ++y) if (lit(column, row, x, y)) ++dots;
        if (!dots) continue;
        let ink = 0;
        for (let y = top; y < bottom; ++y) ink += distance(at(place(left + x), y), background);
        ++checked;
        assert.ok(brightest > 0 && ink >= 0.4 * dotScale * dotScale * dots * brightest,
          `cell (${column}, ${row}): the glyph's column ${x + 1} is lost ` +
          `(ink ${(ink / brightest).toFixed(2)} for ${dots} dots)`);
      }
    }
  }
  assert.ok(checked > 1000, 'glyph columns checked: ' + checked);
}

test('a screenshot at a fractional scale keeps every column of a glyph', async (t) => {
  for (const size of [{ width: 1000, height: 700 }, { width: 500, height: 420 }, { width: 520, height: 700 }]) {
    await t.test(`${size.width} × ${size.height}`, async () => {
      await openAt(size);
      const lit = await litDots();
      const box = await boxOf('#screen');
      const width = await page.evaluate('document.getElementById("screen").width');
      const scale = width / 640;
      assert.ok(Math.abs(scale - Math.round(scale)) > 0.05, 'a fractional scale: ' + scale);
      const picture = await page.capture({ x: box.left, y: box.top, width: box.width, height: box.height });
      assertColumnsKept(decodePng(picture), scale, lit);
    });
  }
});

// At a whole scale each dot of the screen is its cell's foreground where the
// font lights it and its background elsewhere, in the PC's colours, bright
// backgrounds included (the viewer turns blinking off).
test('at the scale of one the picture is the text buffer dot for dot', async (t) => {
  for (const c of [{ name: 'the first page', url: '' }, { name: 'bright backgrounds', url: '#15' },
    { name: 'the help box', url: '', keys: ['f1'] }]) {
    await t.test(c.name, async () => {
      await openAt({ width: 640, height: 600 }, pageUrl + c.url);
      for (const name of c.keys || []) await page.press(name);
      assert.strictEqual(await page.evaluate('document.getElementById("screen").width'), 640);
      const lit = await litDots();
      const cells = await page.cells();
      const palette = await page.evaluate('JSON.parse(document.getElementById("selfdoc-pc").textContent).palette');
      const box = await boxOf('#screen');
      const picture = decodePng(await page.capture({ x: box.left, y: box.top, width: 640, height: 400 }));
      let wrong = 0, first = '';
      for (let y = 0; y < 400; ++y) {
        for (let x = 0; x < 640; ++x) {
          const column = Math.floor(x / 8) + 1, row = Math.floor(y / 16) + 1;
          const attr = cells[((row - 1) * 80 + column - 1) * 2 + 1];
          const rgb = palette[lit(column, row, x % 8, y % 16) ? attr & 15 : attr >> 4];
          const i = (y * picture.width + x) * 4;
          const dot = (picture.rgba[i] << 16) | (picture.rgba[i + 1] << 8) | picture.rgba[i + 2];
          if (dot === rgb) continue;
          if (!wrong++) first = `cell (${column}, ${row}) dot (${x % 8}, ${y % 16}): ${dot.toString(16)} for ${rgb.toString(16)}`;
        }
      }
      assert.strictEqual(wrong, 0, first);
    });
  }
});

test('two fingers zoom the page, one scrolls the text', { skip: chromiumOnly }, async (t) => {
  await t.test('a pinch on the screen zooms', async () => {
    await openAt({ width: 390, height: 844, ratio: 3, mobile: true });
    const [x, y] = await page.cellPoint(10, 12);
    await page.send('Input.synthesizePinchGesture', { x, y, scaleFactor: 2, gestureSourceType: 'default' });
    await page.waitFor('window.visualViewport.scale > 1.5');
  });
  await t.test('the page leaves a move of two fingers to the browser', async () => {
    await openAt({ width: 390, height: 844, ratio: 3, mobile: true });
    await page.evaluate(`window.moves = [];
      document.addEventListener('touchmove', (e) => moves.push([e.touches.length, e.defaultPrevented]));`);
    const [x, y0] = await page.cellPoint(10, 20), [, y1] = await page.cellPoint(10, 10);
    const touch = (type, points) => page.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    for (const fingers of [[x], [x - 40, x + 40]]) {
      await touch('touchStart', fingers.map((fx) => ({ x: fx, y: y0 })));
      await touch('touchMove', fingers.map((fx) => ({ x: fx, y: y1 })));
      await touch('touchEnd', []);
    }
    await page.idle();
    assert.deepStrictEqual(await page.evaluate('moves'), [[1, true], [2, false]]);
  });
});
