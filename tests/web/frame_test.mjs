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

// The golden frame of the start prompt, composed on the headless backend, as 0xRRGGBB numbers.
const goldenPrompt = (page) => page.evaluate(async (png) => {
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
}, fs.readFileSync(path.join(REPO, 'tests/frames/golden/prompt.png')).toString('base64'));

// Rows of the field that hold the prompt's text: the score band and the splash band.
const inLabel = (y) => (y < 33) || (y >= 104 && y < 225);

test('the start prompt stands over the frame the composer makes, pixel for pixel outside the labels', async () => {
  const page = await browser.newPage({ viewport: { width: 700, height: 560 } });
  await page.goto(server.url);
  await page.waitForSelector('#box:not([hidden])');
  const shown = await canvasPixels(page);
  assert.deepEqual([shown.width, shown.height], [FIELD.width, FIELD.height], 'drawn at 1x');
  // The golden frame of the same state, composed on the headless backend.
  const expected = await goldenPrompt(page);
  // The labels' boxes hold text drawn in the page's fonts: everything else must match.
  const runs = (await page.evaluate(() => window.Pondrun.scene())).filter((c) => c.kind === 'text');
  assert.ok(runs.some((r) => r.text.includes('P O N D R U N')), 'the splash band is up');
  let compared = 0;
  let differ = 0;
  let first = '';
  for (let y = 0; y < FIELD.height; y++) {
    for (let x = 0; x < FIELD.width; x++) {
      if (inLabel(y)) continue;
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

// The canvas, placed by the rule in the window as it is, against the golden start prompt: each
// device pixel within a field pixel shows that pixel's colour, one across the edge between two
// mixes them (a fractional scale only). Rows of the labels' text are left out.
async function againstGolden(page) {
  const shown = await canvasPixels(page);
  const room = await page.evaluate(() => [window.innerWidth, window.innerHeight, window.devicePixelRatio]);
  assert.deepEqual([shown.width, shown.height], placed(...room));
  const whole = Number.isInteger(shown.width / FIELD.width);
  const scale = Math.min(Math.floor(room[0] * room[2]) / FIELD.width, Math.floor(room[1] * room[2]) / FIELD.height);
  const golden = await goldenPrompt(page);
  // The field pixel a device column (row) starts from, and whether it straddles the next.
  const tap = (i, s) => {
    const first = Math.floor(i / s + 1e-9);
    return { first, straddles: (i + 1) - (first + 1) * s > 1e-9 };
  };
  const channels = (c) => [c >> 16 & 255, c >> 8 & 255, c & 255];
  let inside = 0;
  let across = 0;
  const differ = [];
  for (let j = 0; j < shown.height; j++) {
    const ty = tap(j, whole ? shown.width / FIELD.width : scale);
    if (inLabel(ty.first) || inLabel(Math.min(ty.first + 1, FIELD.height - 1))) continue;
    for (let i = 0; i < shown.width; i++) {
      const tx = tap(i, whole ? shown.width / FIELD.width : scale);
      const got = shown.pixels[j * shown.width + i];
      const a = golden[ty.first * FIELD.width + tx.first];
      if (!tx.straddles && !ty.straddles) {
        inside++;
        if (got !== a && differ.length < 3) differ.push(`(${i},${j}) ${got.toString(16)} for ${a.toString(16)}`);
        continue;
      }
      // Mixed with its neighbours only: every channel within theirs.
      const near = [a, golden[ty.first * FIELD.width + Math.min(tx.first + 1, FIELD.width - 1)],
        golden[Math.min(ty.first + 1, FIELD.height - 1) * FIELD.width + tx.first],
        golden[Math.min(ty.first + 1, FIELD.height - 1) * FIELD.width + Math.min(tx.first + 1, FIELD.width - 1)]].map(channels);
      const ok = channels(got).every((v, k) => v >= Math.min(...near.map((n) => n[k])) - 1 && v <= Math.max(...near.map((n) => n[k])) + 1);
      across++;
      if (!ok && differ.length < 3) differ.push(`(${i},${j}) ${got.toString(16)} is no mix of its neighbours`);
    }
  }
  return { shown, inside, across, differ };
}

// Each device pixel of the canvas against the golden frame: within a field pixel it shows that
// pixel's colour; across the edge between two it mixes them (a fractional scale only).
const DEVICE_SCREENS = [
  { what: 'a whole scale of 2', viewport: { width: 1300, height: 1000 }, whole: true },
  { what: 'a fractional scale', viewport: { width: 1000, height: 700 }, whole: false },
];

for (const screen of DEVICE_SCREENS) {
  test(`at ${screen.what} the canvas shows the plan's device pixels: the golden frame enlarged, and only what the plan puts`, async () => {
    const page = await browser.newPage({ viewport: screen.viewport });
    // The canvas as the game's rectangles left it, and where it let text show: the page's
    // drawing calls watched as the game makes them.
    await page.addInitScript(() => {
      window.planned = { last: null, puts: 0, whole: false, clips: [] };
      const watch = () => {
        const P = window.Pondrun;
        const put = P.put;
        // The first present of a canvas's size is whole when its puts together cover the canvas
        // (they never overlap).
        let firstArea = 0, firstOpen = false;
        P.put = (image, x, y) => {
          put(image, x, y);
          const kept = window.planned;
          const c = document.getElementById('field');
          if (!kept.last || kept.last.width !== c.width || kept.last.height !== c.height) {
            kept.last = new ImageData(c.width, c.height);
            firstArea = 0;
            firstOpen = true;
          }
          kept.puts++;
          if (firstOpen) firstArea += image.width * image.height;
          kept.whole = firstArea === c.width * c.height;
          for (let r = 0; r < image.height; r++) {
            kept.last.data.set(image.data.subarray(4 * r * image.width, 4 * (r + 1) * image.width), 4 * ((y + r) * c.width + x));
          }
        };
        const frameEnd = P.frameEnd;
        P.frameEnd = () => {
          frameEnd();
          firstOpen = false;
        };
        const drawRun = P.drawRun;
        P.drawRun = (...args) => {
          drawRun(...args);
          window.planned.clips.push(Array.from(args[8]));
        };
      };
      document.addEventListener('DOMContentLoaded', () => (window.Pondrun ? watch() : window.addEventListener('load', watch)));
    });
    await page.goto(server.url);
    await page.waitForSelector('#box:not([hidden])');
    const { shown, inside, across, differ } = await againstGolden(page);
    assert.equal(Number.isInteger(shown.width / FIELD.width), screen.whole, `${shown.width} wide`);
    // Outside the label rows: at 2x every pixel lies within a field pixel; at 1.6x about one in seven.
    assert.ok(inside > (screen.whole ? 0.4 : 0.05) * shown.width * shown.height, `${inside} pixels within field pixels compared`);
    if (!screen.whole) assert.ok(across > 0.1 * shown.width * shown.height, `${across} pixels across edges compared`);
    assert.deepEqual(differ, [], 'pixels unlike the golden frame');
    // And nothing but the plan reached the canvas: every pixel as the game's rectangles put
    // it last, but where a run was let show.
    const plan = await page.evaluate(() => {
      const { last, puts, whole, clips } = window.planned;
      const c = document.getElementById('field');
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const texted = new Uint8Array(c.width * c.height);
      for (const clip of clips) {
        for (let k = 0; k < clip.length; k += 4) {
          for (let y = clip[k + 1]; y < clip[k + 1] + clip[k + 3]; y++) texted.fill(1, y * c.width + clip[k], y * c.width + clip[k] + clip[k + 2]);
        }
      }
      let other = 0, first = '';
      for (let i = 0; i < texted.length; i++) {
        const k = 4 * i;
        if (texted[i] || (data[k] === last.data[k] && data[k + 1] === last.data[k + 1] && data[k + 2] === last.data[k + 2])) continue;
        other++;
        if (!first) first = `(${i % c.width},${Math.floor(i / c.width)})`;
      }
      return { puts, whole, runs: clips.length, untexted: texted.length - texted.reduce((n, t) => n + t, 0), other, first };
    });
    assert.ok(plan.puts > 0 && plan.whole, 'the first present puts the whole field');
    assert.ok(plan.runs > 0, 'the captions are drawn');
    assert.ok(plan.untexted > 0.5 * shown.width * shown.height, `${plan.untexted} pixels outside the runs compared`);
    assert.equal(plan.other, 0, 'pixels unlike the plan, the first at ' + plan.first);
    await page.close();
  });
}

test('a resized window shows the frame again, placed anew by the rule, the prompt over it', async () => {
  const page = await browser.newPage({ viewport: { width: 1300, height: 1000 } });
  await page.goto(server.url);
  await page.waitForSelector('#box:not([hidden])');
  const at2x = await canvasAndRoom(page);
  await page.setViewportSize({ width: 1000, height: 700 });
  await page.waitForFunction((w) => document.getElementById('field').width !== w, at2x.canvas[0]);
  const { shown, inside, differ } = await againstGolden(page);
  assert.ok(inside > 0.05 * shown.width * shown.height, `${inside} pixels compared`);
  assert.deepEqual(differ, [], 'pixels unlike the golden frame');
  // Where the rule puts it: centred in whole device pixels.
  const place = await page.evaluate(() => {
    const r = document.getElementById('field').getBoundingClientRect();
    const box = document.getElementById('box').getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, box: [box.left, box.top, box.right, box.bottom] };
  });
  assert.deepEqual([place.left, place.top], [Math.floor((1000 - shown.width) / 2), Math.floor((700 - shown.height) / 2)]);
  assert.ok(place.box[0] >= place.left && place.box[1] >= place.top && place.box[2] <= place.right && place.box[3] <= place.bottom,
    `the prompt ${place.box} within the field ${JSON.stringify(place)}`);
  await page.close();
});

test('where no worker can be made the page decodes the pictures itself, into the same frame', async () => {
  const page = await browser.newPage({ viewport: { width: 1300, height: 1000 } });
  await page.addInitScript(() => { window.Worker = undefined; });
  await page.goto(server.url);
  await page.waitForSelector('#box:not([hidden])');
  const { shown, inside, differ } = await againstGolden(page);
  assert.ok(inside > 0.4 * shown.width * shown.height, `${inside} pixels compared`);
  assert.deepEqual(differ, [], 'pixels unlike the golden frame');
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
  // the way the game's plan does, the score label's run squeezed to the label as the composer
  // fits it and clipped to the label.
  const ink = await page.evaluate(() => {
    const P = window.Pondrun;
    const c = document.getElementById('field');
    const s = c.width / 601;
    const navy = new ImageData(c.width, c.height);
    for (let i = 0; i < navy.data.length; i += 4) navy.data.set([0, 0, 128, 255], i);
    const text = ' 2147483647';
    const width = P.measureText('Arial', 24 * s, 1, text) / s;
    const room = 81;  // lblScore: 96 to 177
    P.put(navy, 0, 0);
    P.drawRun(text, 'Arial', 24 * s, 1, 0xffffff, 96 * s, 0, Math.min(width, room) * s, [96 * s, 0, room * s, 33 * s]);
    P.frameEnd();
    // Where the white text's ink lies, in field pixels.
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

test('whatever stands in front of a label hides its text, and pixels put elsewhere leave the text as it was', async () => {
  const page = await promptAt2x();
  // While the prompt is open nothing moves: presents are carried out the way the game's plan
  // says. A red block stands in front of one half of the score label (96 to 177), then of the
  // other half; the run is clipped to where the label shows.
  const inked = await page.evaluate(() => {
    const P = window.Pondrun;
    const c = document.getElementById('field');
    const s = c.width / 601;
    const W = c.width, H = c.height;
    const NAVY = [0, 0, 128, 255], RED = [255, 0, 0, 255];
    // The field with the block from x0 to x1, put where [x, y, w, h] says (canvas pixels).
    const put = (x0, x1, [px, py, pw, ph]) => {
      const image = new ImageData(pw, ph);
      for (let y = 0; y < ph; y++) {
        for (let x = 0; x < pw; x++) {
          const fx = px + x, fy = py + y;
          image.data.set(fx >= x0 * s && fx < x1 * s && fy < 33 * s ? RED : NAVY, 4 * (y * pw + x));
        }
      }
      P.put(image, px, py);
    };
    const run = (clip) => P.drawRun('888888', 'Arial', 24 * s, 1, 0xffffff, 100 * s, 0, 60 * s, clip.map((v) => v * s));
    // White ink per half of the label, in canvas pixels.
    const ink = () => {
      const data = c.getContext('2d').getImageData(0, 0, W, 33 * s).data;
      const halves = [0, 0];
      for (let y = 0; y < 33 * s; y++) {
        for (let x = 96 * s; x < 177 * s; x++) {
          const i = 4 * (y * W + x);
          if (data[i] > 200 && data[i + 1] > 200 && data[i + 2] > 200) halves[x < 136 * s ? 0 : 1]++;
        }
      }
      return halves;
    };
    const seen = [];
    // The block over the left half: the whole field put, the run where the label shows.
    put(96, 136, [0, 0, W, H]);
    run([136, 0, 41, 33]);
    P.frameEnd();
    seen.push(ink());
    // Something changed beside the label only: those pixels put, no run drawn again.
    put(96, 136, [200 * s, 0, 60 * s, 33 * s]);
    P.frameEnd();
    seen.push(ink());
    // The block moves to the right half: the label put again, its run where it shows now.
    put(136, 177, [96 * s, 0, 81 * s, 33 * s]);
    run([96, 0, 40, 33]);
    P.frameEnd();
    seen.push(ink());
    return seen;
  });
  const [left, kept, right] = inked;
  assert.ok(left[0] === 0 && left[1] > 50, `the block over the left half hides the text there only: ${left}`);
  assert.deepEqual(kept, left, 'the text stays as it was where nothing was put again');
  assert.ok(right[1] === 0 && right[0] > 50, `the block over the right half hides the text there only: ${right}`);
  await page.close();
});
