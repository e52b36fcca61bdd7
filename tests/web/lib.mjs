// What the browser tests and benchmarks share: the web folder, a server for it, Debian's
// Chromium through playwright-core, and reading the game's frame and screenshots.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { before, after } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export { chromium };

const here = path.dirname(fileURLToPath(import.meta.url));
export const REPO = path.resolve(here, '../..');
// The built page: build/web/ unless PONDRUN_WEB_DIR names another folder.
export const WEB_DIR = path.resolve(process.env.PONDRUN_WEB_DIR || path.join(REPO, 'build/web'));
export const FIELD = { width: 601, height: 433 };
// Places of the design in field pixels (twips / 15).
export const START = { x: 280, y: 384 };  // the start square
export const MIDDLE_STRIP_Y = 224;
export const LOWER_RIVER_Y = 184;
export const SCORE_X = 96;                // lblScore

// Serves a folder on a free port of localhost; resolves to { url, stop }.
export function serve(dir) {
  const server = spawn(process.execPath, [path.join(REPO, 'src/platform/web/serve.mjs'), dir, '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.once('exit', (code) => reject(new Error('the server ended with ' + code)));
    server.stdout.once('data', (line) => {
      const url = String(line).match(/http:\/\/\S+/);
      if (!url) reject(new Error('the server said: ' + line));
      resolve({ url: url[0], stop: () => server.kill() });
    });
  });
}

// Debian's headless Chromium; extra arguments (say, an autoplay policy) may be added.
export function launch(args = []) {
  return chromium.launch({
    executablePath: process.env.PONDRUN_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', ...args],
  });
}

// One browser and one server of the web folder for a test file: up before its first test, with
// both handed to `use`, and closed after its last.
export function browserAndServer(use) {
  let browser;
  let server;
  before(async () => {
    assert.ok(fs.existsSync(path.join(WEB_DIR, 'index.html')), `no web build in ${WEB_DIR}`);
    browser = await launch();
    server = await serve(WEB_DIR);
    use(browser, server);
  });
  after(async () => {
    await browser?.close();
    server?.stop();
  });
}

// Opens the game in a new page and waits for the start prompt; console errors and uncaught
// exceptions are collected in page.errors.
export async function openGame(browser, url, { viewport = { width: 1280, height: 1000 }, before } = {}) {
  const page = await browser.newPage({ viewport });
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(e.message));
  if (before) await before(page);
  await page.goto(url);
  return page;
}

export const scene = (page) => page.evaluate(() => window.Pondrun.scene());

// The frog in play: the one frog picture that is not a settled frog in a bay.
export function frog(s) {
  return s.find((c) => c.kind === 'picture' && /^frog([UDLR][12]|_seated)\.gif$/.test(c.file));
}
export const lives = (s) => s.filter((c) => c.kind === 'picture' && c.file === 'frog_life.gif').length;
export function score(s) {
  const label = s.find((c) => c.kind === 'text' && c.x === SCORE_X && c.y === 0);
  return label ? label.text.trim() : undefined;
}
// The snake is far enough from the frog's column (x to x + 40) for a second or more.
export function snakeClear(s, x) {
  const snake = s.find((c) => c.kind === 'picture' && /^snake[12]?\.gif$/.test(c.file));
  return !snake || snake.x > x + 45 || snake.x + snake.w < x - 60;
}

// Polls check(scene) until it returns a truthy value; fails with what was last seen.
export async function waitScene(page, check, what, ms = 5000) {
  const until = Date.now() + ms;
  let s;
  for (;;) {
    s = await scene(page);
    const result = check(s);
    if (result) return result;
    if (Date.now() > until) {
      throw new Error(`timed out waiting for ${what}; last seen: frog ${JSON.stringify(frog(s))}, ` +
        `${lives(s)} life icons, score ${score(s)}`);
    }
    await page.waitForTimeout(20);
  }
}

// From a new game, drives the frog to the middle strip for 400 points: four hops up in one
// burst cross the road with no collision check on the way (waiting keys run before ticks),
// at a moment when the snake is over a second away from the frog's column and, in the lower
// river lane, no log holds that column (a log holds the frog if it overhangs by less than 250
// twips) or will within a second; one more hop up then lands in open water. Returns the scene
// with the frog on the strip.
export async function toMiddleStrip(page) {
  await waitScene(page, (s) => snakeClear(s, START.x) && !s.some((c) => c.kind === 'picture' &&
    c.y === LOWER_RIVER_Y && c.x <= START.x + 40 && c.x + c.w >= START.x - 2), 'open water', 60000);
  await page.evaluate(() => {
    for (let i = 0; i < 4; i++) {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowUp', code: 'ArrowUp', keyCode: 38 }));
    }
  });
  return waitScene(page, (s) => frog(s)?.y === MIDDLE_STRIP_Y && score(s) === '400' && s,
    'the frog on the middle strip with 400 points');
}

// Colours of a screenshot of the canvas at field pixels [x, y], and how many pixels of each
// probed row have a colour: { at: ['r,g,b', ...], rows: [count, ...] }.
export async function shotColours(page, points, rows) {
  const png = (await page.locator('#field').screenshot()).toString('base64');
  return page.evaluate(async ({ png, points, rows, width }) => {
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + png)).blob());
    const c = document.createElement('canvas');
    c.width = bitmap.width;
    c.height = bitmap.height;
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const k = bitmap.width / width;
    const px = (x, y) => Array.from(g.getImageData(Math.floor((x + 0.5) * k), Math.floor((y + 0.5) * k), 1, 1).data.slice(0, 3)).join(',');
    return {
      at: points.map(([x, y]) => px(x, y)),
      rows: rows.map(([y, rgb]) => {
        let n = 0;
        for (let x = 0; x < width; x++) if (px(x, y) === rgb) n++;
        return n;
      }),
    };
  }, { png, points, rows, width: FIELD.width });
}
