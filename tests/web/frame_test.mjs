// The frame in the browser is the game's own: placed by the desktop's rule on every screen,
// pixel for pixel the frame the composer makes, and a caption too wide for its label narrowed to
// fit on one line. Debian's headless Chromium driven by playwright-core, as web_test.mjs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { REPO, FIELD, browserAndServer } from './lib.mjs';

let browser;
let server;
browserAndServer((b, s) => { browser = b; server = s; });

// The placement rule, written out again: the largest whole factor when it fills at least 3/4
// of the room, else the exact fraction; in device pixels.
function placed(width, height, ratio) {
  const w = Math.floor(width * ratio + 1e-6);
  const h = Math.floor(height * ratio + 1e-6);
  const fits = Math.min(w / FIELD.width, h / FIELD.height);
  const whole = Math.floor(fits);
  if (whole >= 1 && whole / fits >= 0.75) return [FIELD.width * whole, FIELD.height * whole];
  return [Math.min(w, Math.floor(FIELD.width * fits + 1e-6)), Math.min(h, Math.floor(FIELD.height * fits + 1e-6))];
}

// The canvas's size in device pixels, and the room the page gave it: the whole window, the
// controls hint or not.
const canvasAndRoom = (page) => page.evaluate(() => {
  const c = document.getElementById('field');
  return {
    canvas: [c.width, c.height],
    cssWidth: c.getBoundingClientRect().width,
    room: [window.innerWidth, window.innerHeight, window.devicePixelRatio],
  };
});

const SCREENS = [
  { what: 'a phone held upright', context: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true } },
  { what: 'a laptop', context: { viewport: { width: 1366, height: 768 } } },
];

for (const screen of SCREENS) {
  test(`${screen.what} gets the desktop's placement: the field as large as the rule allows`, async () => {
    const context = await browser.newContext(screen.context);
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForSelector('#box:not([hidden])');
    const { canvas, cssWidth, room } = await canvasAndRoom(page);
    assert.deepEqual(canvas, placed(...room), `room ${room.join(' x ')}`);
    // Not the largest whole scale alone: the phone's field spans its width, the laptop's is
    // enlarged by a fraction (1x would fill only 44% of its width).
    if (screen.context.isMobile) assert.equal(cssWidth, 390);
    else assert.ok(canvas[0] > 1000 && canvas[0] % FIELD.width !== 0, 'laptop: ' + canvas.join('x'));
    await context.close();
  });
}

// The pixels the canvas shows at 1x, as 0xRRGGBB numbers.
const canvasPixels = (page) => page.evaluate(() => {
  const c = document.getElementById('field');
  const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const out = new Array(c.width * c.height);
  for (let i = 0; i < out.length; i++) out[i] = (data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2];
  return { width: c.width, height: c.height, pixels: out };
});

test('the start prompt stands over the frame the composer makes, pixel for pixel outside the labels', async () => {
  const page = await browser.newPage({ viewport: { width: 700, height: 560 } });
  await page.goto(server.url);
  await page.waitForSelector('#box:not([hidden])');
  const shown = await canvasPixels(page);
  assert.deepEqual([shown.width, shown.height], [FIELD.width, FIELD.height], 'drawn at 1x');
  // The golden frame of the same state, composed on the headless backend.
  const golden = fs.readFileSync(path.join(REPO, 'tests/frames/golden/prompt.png')).toString('base64');
  const expected = await page.evaluate(async (png) => {
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + png)).blob(),
      { colorSpaceConversion: 'none' });
    const c = document.createElement('canvas');
    c.width = bitmap.width;
    c.height = bitmap.height;
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const data = g.getImageData(0, 0, c.width, c.height).data;
    const out = new Array(c.width * c.height);
    for (let i = 0; i < out.length; i++) out[i] = (data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2];
    return out;
  }, golden);
  // The labels' boxes hold text drawn in the page's fonts: everything else must match.
  const runs = (await page.evaluate(() => window.Pondrun.scene())).filter((c) => c.kind === 'text');
  assert.ok(runs.some((r) => r.text.includes('P O N D R U N')), 'the splash band is up');
  const inLabel = (x, y) => (y < 33) || (y >= 104 && y < 225);  // the score band, the splash band
  let compared = 0;
  let differ = 0;
  let first = '';
  for (let y = 0; y < FIELD.height; y++) {
    for (let x = 0; x < FIELD.width; x++) {
      if (inLabel(x, y)) continue;
      compared++;
      const i = y * FIELD.width + x;
      if (shown.pixels[i] !== expected[i]) {
        differ++;
        if (!first) first = `(${x},${y}) ${shown.pixels[i].toString(16)} for ${expected[i].toString(16)}`;
      }
    }
  }
  assert.ok(compared > 250 * FIELD.width);
  assert.equal(differ, 0, 'first difference at ' + first);
  await page.close();
});

// The game's page at a whole scale of 2, its start prompt open: nothing moves while it waits.
async function promptAt2x() {
  const page = await browser.newPage({ viewport: { width: 1300, height: 1000 } });
  await page.goto(server.url);
  await page.waitForSelector('#box:not([hidden])');
  return page;
}

test('the largest score is narrowed into its label on one line, never cut or wrapped', async () => {
  const page = await promptAt2x();
  // While the prompt is open nothing moves: put a frame with the largest score on the canvas
  // the way the game does, with the score label's run as the composer fits it.
  const ink = await page.evaluate(() => {
    const P = window.Pondrun;
    const navy = new ImageData(601, 433);
    for (let i = 0; i < navy.data.length; i += 4) navy.data.set([0, 0, 128, 255], i);
    const text = ' 2147483647';
    const width = P.measureText('Arial', 24, 1, text);
    const room = 81;  // lblScore: 96 to 177
    P.frame(navy, new ImageData(601, 433), true);
    P.textRun({ text, x: 96, y: 0, x0: 96, y0: 0, x1: 177, y1: 33, family: 'Arial', size: 24, bold: 1,
      rgb: 0xffffff, width, fitted: Math.min(width, room) });
    P.frameEnd();
    // Where the white text's ink lies, in field pixels.
    const c = document.getElementById('field');
    const s = c.width / 601;
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let left = Infinity, right = -1, top = Infinity, bottom = -1;
    for (let y = 0; y < c.height; y++) {
      for (let x = 0; x < c.width; x++) {
        const i = 4 * (y * c.width + x);
        if (data[i] > 200 && data[i + 1] > 200) {
          left = Math.min(left, x); right = Math.max(right, x);
          top = Math.min(top, y); bottom = Math.max(bottom, y);
        }
      }
    }
    return { width, left: left / s, right: (right + 1) / s, top: top / s, bottom: (bottom + 1) / s };
  });
  assert.ok(ink.width > 81, `the number is wider than its label: ${ink.width}`);
  assert.ok(ink.left >= 96 && ink.right <= 177, `within the label: ${JSON.stringify(ink)}`);
  assert.ok(ink.right > 177 - 6, `the last digit is there, not cut: ${JSON.stringify(ink)}`);
  assert.ok(ink.bottom <= 33 && ink.bottom - ink.top < 24, `one line: ${JSON.stringify(ink)}`);
  await page.close();
});

test('whatever stands in front of a label hides its text, and the cover kept between frames stays right', async () => {
  const page = await promptAt2x();
  // While the prompt is open nothing moves: frames are put the way the game puts them. A red
  // block stands in front of one half of the score label (96 to 177), then of the other half.
  const inked = await page.evaluate(() => {
    const P = window.Pondrun;
    const W = 601, H = 433;
    const picture = (fill) => {
      const image = new ImageData(W, H);
      for (let y = 0; y < H; y++) for (let x = 0; x < W; x++) image.data.set(fill(x, y), 4 * (y * W + x));
      return image;
    };
    const NAVY = [0, 0, 128, 255], RED = [255, 0, 0, 255], NONE = [0, 0, 0, 0];
    const block = (x0, x1) => (x, y) => x >= x0 && x < x1 && y < 33;
    const field = (x0, x1) => picture((x, y) => (block(x0, x1)(x, y) ? RED : NAVY));
    const cover = (x0, x1) => picture((x, y) => (block(x0, x1)(x, y) ? RED : (x >= 96 && x < 177 && y < 33) ? NONE : NAVY));
    const run = { text: '888888', x: 100, y: 0, x0: 96, y0: 0, x1: 177, y1: 33, family: 'Arial', size: 24, bold: 1,
      rgb: 0xffffff, width: 60, fitted: 60 };
    // White ink per half of the label, in canvas pixels.
    const ink = () => {
      const c = document.getElementById('field');
      const s = c.width / W;
      const data = c.getContext('2d').getImageData(0, 0, c.width, 33 * s).data;
      const halves = [0, 0];
      for (let y = 0; y < 33 * s; y++) {
        for (let x = 96 * s; x < 177 * s; x++) {
          const i = 4 * (y * c.width + x);
          if (data[i] > 200 && data[i + 1] > 200 && data[i + 2] > 200) halves[x < 136 * s ? 0 : 1]++;
        }
      }
      return halves;
    };
    const seen = [];
    // The block over the left half: a new cover, the text's run.
    P.frame(field(96, 136), cover(96, 136), true);
    P.textRun(run);
    P.frameEnd();
    seen.push(ink());
    // The whole frame again, its cover unchanged under the text and so not sent, nor the runs:
    // the page draws the ones it keeps.
    P.frame(field(96, 136), null, true);
    P.frameEnd();
    seen.push(ink());
    // The block moves to the right half: the whole frame with its new cover, the runs kept.
    P.frame(field(136, 177), cover(136, 177), true);
    P.frameEnd();
    seen.push(ink());
    return seen;
  });
  const [left, kept, right] = inked;
  assert.ok(left[0] === 0 && left[1] > 50, `the block over the left half hides the text there only: ${left}`);
  assert.deepEqual(kept, left, 'the cover and the runs the page kept are drawn again as they were');
  assert.ok(right[1] === 0 && right[0] > 50, `the block over the right half hides the text there only: ${right}`);
  await page.close();
});
