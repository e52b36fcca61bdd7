// The web build in a real browser: Debian's headless Chromium driven by playwright-core,
// against the built folder (build/web/, or PONDRUN_WEB_DIR).
//
//   node --test tests/web/       (after ./run web or the web step of ./run test has built it)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import {
  REPO, WEB_DIR, FIELD, START, serve, openGame, scene, frog, lives, score, waitScene,
  shotColours, toMiddleStrip, browserAndServer
} from './lib.mjs';

const PROMPT = 'Oyuna Başlamak İstiyormusunuz?';
const GREEN = '0,128,0';
const DARK_GREEN = '0,64,0';
const TEAL = '0,192,192';
const ROAD_GREY = '64,64,64';

let browser;
let server;
browserAndServer((b, s) => { browser = b; server = s; });

// Seconds of each sound file, from its header: how the tests tell the cues apart in Web Audio.
function waveSeconds() {
  const seconds = {};
  for (const name of ['Hop', 'Die', 'Home', 'Gribit', 'Gameover']) {
    const b = fs.readFileSync(path.join(WEB_DIR, name + '.wav'));
    let at = 12;
    while (b.toString('latin1', at, at + 4) !== 'data') at += 8 + b.readUInt32LE(at + 4);
    seconds[name] = b.readUInt32LE(at + 4) / b.readUInt32LE(28);  // data bytes / bytes a second
  }
  return seconds;
}

// Records every start and stop of a sound in the page's Web Audio.
function recordCues(page) {
  return page.addInitScript(() => {
    window.cues = [];
    const proto = AudioBufferSourceNode.prototype;
    for (const name of ['start', 'stop']) {
      const original = proto[name];
      proto[name] = function (...args) {
        window.cues.push([name, this.buffer ? this.buffer.duration : 0]);
        return original.apply(this, args);
      };
    }
  });
}

// The cues as names: "start Hop", "stop Hop", ...
async function cues(page, seconds) {
  const name = (d) => Object.keys(seconds).find((k) => Math.abs(seconds[k] - d) < 0.01) || '?' + d;
  return (await page.evaluate(() => window.cues)).map(([what, d]) => what + ' ' + name(d));
}

test('the page opens on the start prompt over the playfield, drawn at a whole scale', async () => {
  const page = await openGame(browser, server.url);
  await page.waitForSelector('#box:not([hidden])');
  assert.equal(await page.textContent('#box-text'), PROMPT);
  assert.equal(await page.textContent('#box-title'), 'Pondrun');

  // Behind the prompt: the score band, the splash band over the river, the middle strip.
  let shot = await shotColours(page, [[300, 10], [20, 200], [5, 227], [20, 420]], []);
  assert.deepEqual(shot.at, [GREEN, DARK_GREEN, GREEN, GREEN]);

  await page.keyboard.press('Enter');
  await page.waitForSelector('#box', { state: 'hidden' });
  await waitScene(page, (s) => !s.some((c) => c.kind === 'text' && c.text.includes('P O N D R U N')),
    'the splash band to go');
  // The river and the road show between the logs and the cars.
  shot = await shotColours(page, [], [[150, TEAL], [290, ROAD_GREY], [420, GREEN]]);
  assert.ok(shot.rows[0] > 60, `river row: ${shot.rows[0]} teal pixels`);
  assert.ok(shot.rows[1] > 60, `road row: ${shot.rows[1]} grey pixels`);
  assert.ok(shot.rows[2] > 400, `bottom grass row: ${shot.rows[2]} green pixels`);

  // The largest whole scale that fits, fitted again when the window changes.
  const size = () => page.evaluate(() => {
    const c = document.getElementById('field');
    return [c.width, c.height, c.getBoundingClientRect().width];
  });
  assert.deepEqual(await size(), [FIELD.width * 2, FIELD.height * 2, FIELD.width * 2]);
  await page.setViewportSize({ width: 1900, height: 1400 });
  await page.waitForFunction(() => document.getElementById('field').width === 601 * 3);
  await page.setViewportSize({ width: 700, height: 500 });
  await page.waitForFunction(() => document.getElementById('field').width === 601);
  shot = await shotColours(page, [[300, 10]], []);
  assert.deepEqual(shot.at, [GREEN], 'the frame is drawn again after the resize');

  assert.deepEqual(page.errors, []);
  await page.close();
});

test('hops, a drowning, Space and Esc play as on the desktop, and their sounds reach Web Audio', async () => {
  const seconds = waveSeconds();
  const page = await openGame(browser, server.url, { before: recordCues });
  await page.waitForSelector('#box:not([hidden])');
  await page.keyboard.press('Enter');  // the gesture that lets the page make sound
  await waitScene(page, (s) => frog(s) && lives(s) === 3, 'a new game');
  assert.deepEqual(await page.evaluate(() => window.cues), [], 'silent before the first cue');

  // Four hops up in one burst to the middle strip; a fifth then lands in open water.
  const onStrip = await toMiddleStrip(page);
  assert.equal(frog(onStrip).x, START.x);
  assert.equal(frog(onStrip).file, 'frogU1.gif');
  // Each hop's cue cuts the one before.
  assert.deepEqual(await cues(page, seconds),
    ['start Hop', 'stop Hop', 'start Hop', 'stop Hop', 'start Hop', 'stop Hop', 'start Hop']);

  await page.evaluate(() => {
    window.poses = [];
    const frameEnd = window.Pondrun.frameEnd;
    window.Pondrun.frameEnd = () => {
      frameEnd();
      const f = window.Pondrun.scene().find((c) => c.kind === 'picture' && /^frog[UDLR][12]\.gif$/.test(c.file));
      if (f && f.y === 184) window.poses.push(f.file[4]);
    };
  });
  const before = (await cues(page, seconds)).length;
  await page.keyboard.press('ArrowUp');
  await waitScene(page, (s) => frog(s)?.y === START.y && lives(s) === 2, 'the next frog, one life less', 6000);
  // The spin turns clockwise: up, right, down, left, ...
  const poses = (await page.evaluate(() => window.poses)).filter((p, i, a) => p !== a[i - 1]);
  assert.ok(poses.length >= 4, 'poses: ' + poses.join(''));
  const clockwise = 'URDLURDLURDLURDLURDL';
  assert.ok(clockwise.includes(poses.join('')), 'the spin turns clockwise: ' + poses.join(''));
  // The hop's cue, then the death's, which cuts it (the last burst's cue may still be playing).
  const tail = (await cues(page, seconds)).slice(before);
  assert.deepEqual(tail.filter((c) => c.startsWith('start')), ['start Hop', 'start Die']);
  assert.deepEqual(tail.slice(-2), ['stop Hop', 'start Die']);

  await page.keyboard.press('Space');
  await waitScene(page, (s) => score(s) === '0' && lives(s) === 3, 'Space: a new game, the score at 0');

  await page.keyboard.press('Escape');
  await page.waitForSelector('#ended:not([hidden])');
  assert.match(await page.textContent('#ended'), /Oyun bitti/);
  assert.equal(await page.isVisible('#field'), false);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('on a touch screen a tap answers the prompt and a swipe hops its way', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 700 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForSelector('#box:not([hidden])');
  await page.touchscreen.tap(20, 20);  // anywhere on the page
  await page.waitForSelector('#box', { state: 'hidden' });
  const touch = await context.newCDPSession(page);
  const swipe = async (points) => {
    await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [points[0]] });
    for (const p of points.slice(1)) await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [p] });
    await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  await swipe([{ x: 400, y: 300 }, { x: 350, y: 310 }, { x: 300, y: 305 }]);  // mostly leftwards
  const s = await waitScene(page, (s) => frog(s)?.x === START.x - 40 && s, 'a hop to the left');
  assert.equal(frog(s).file, 'frogL1.gif');
  await swipe([{ x: 400, y: 300 }, { x: 404, y: 303 }]);  // too short for a swipe: nothing
  await page.waitForTimeout(200);
  assert.equal(frog(await scene(page)).x, START.x - 40);
  await context.close();
});

// A copy of the web folder with one file changed by damage(), its pictures packed again as
// the build packs them.
function damagedCopy(damage) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pondrun-web-'));
  fs.cpSync(WEB_DIR, dir, { recursive: true });
  damage(dir);
  const packed = spawnSync(process.execPath, [path.join(REPO, 'src/platform/web/assemble.mjs'), 'pack', dir]);
  assert.equal(packed.status, 0, String(packed.stderr));
  return dir;
}

// A GIF file's width and height, from its header.
function gifSize(file) {
  const b = fs.readFileSync(path.join(WEB_DIR, file));
  return [b.readUInt16LE(6), b.readUInt16LE(8)];
}

// A layout picture replaced by other bytes, found as the game starts.
function layoutPictureIs(bytes) {
  return (dir) => fs.writeFileSync(path.join(dir, 'layout/log_long.gif'), bytes);
}
// A GIF file's header (a 40 x 40 picture, no colour table) and then the given blocks.
const gifWith = (...blocks) => Buffer.from([...Buffer.from('GIF89a'), 40, 0, 40, 0, 0, 0, 0, ...blocks]);

const FAULTS = [
  {
    what: 'a picture of the layout removed',
    damage: (dir) => fs.rmSync(path.join(dir, 'layout/log_long.gif')),
    panel: '#fatal',
    says: 'Resim dosyası ./layout/log_long.gif sunucuda bulunamadı: oyun sürdürülemiyor.',
  },
  {
    what: 'a hop picture cut short, found on the first hop up',
    damage: (dir) => {
      const file = path.join(dir, 'frogU2.gif');
      fs.truncateSync(file, Math.floor(fs.statSync(file).size / 2));
    },
    play: async (page) => {
      await page.waitForSelector('#box:not([hidden])');
      await page.keyboard.press('Enter');
      await page.keyboard.press('ArrowUp');
    },
    panel: '#fatal',
    says: 'Resim dosyası ./frogU2.gif bozuk, yarıda kesilmiş: oyun sürdürülemiyor.',
  },
  {
    what: 'a picture of the layout that is a page of text',
    damage: layoutPictureIs(Buffer.from('<html>no such file</html>')),
    panel: '#fatal',
    says: 'Resim dosyası ./layout/log_long.gif bir GIF resmi değil: oyun sürdürülemiyor.',
  },
  {
    what: 'a picture of the layout with no image before its trailer',
    damage: layoutPictureIs(gifWith(0x21, 0xfe, 1, 0x41, 0, 0x3b)),
    panel: '#fatal',
    says: 'Resim dosyası ./layout/log_long.gif bozuk, içinde resim yok: oyun sürdürülemiyor.',
  },
  {
    what: 'a picture of the layout with a block of an unknown kind',
    damage: layoutPictureIs(gifWith(0x99, 0x3b)),
    panel: '#fatal',
    says: 'Resim dosyası ./layout/log_long.gif bozuk, tanınmayan bir bölümü var: oyun sürdürülemiyor.',
  },
  {
    what: 'a picture of the layout replaced by one of another size',
    damage: (dir) => fs.copyFileSync(path.join(dir, 'frogL1.gif'), path.join(dir, 'layout/log_long.gif')),
    panel: '#fatal',
    says: () => `Resim dosyası ./layout/log_long.gif ${gifSize('frogL1.gif').join('×')} piksel, oyun burada ` +
      `${gifSize('layout/log_long.gif').join('×')} piksel bekliyor: oyun sürdürülemiyor.`,
  },
  {
    what: 'a browser without WebAssembly',
    before: (page) => page.addInitScript(() => { delete window.WebAssembly; }),
    panel: '#unsupported',
    says: 'Pondrun için WebAssembly ve canvas destekleyen bir tarayıcı gerekir.',
  },
];

for (const fault of FAULTS) {
  test(`${fault.what}: the page says so in one message and the game stops`, async () => {
    const dir = fault.damage ? damagedCopy(fault.damage) : WEB_DIR;
    const own = fault.damage ? await serve(dir) : server;
    try {
      const page = await openGame(browser, own.url, { before: fault.before });
      if (fault.play) await fault.play(page);
      await page.waitForSelector(fault.panel + ':not([hidden])');
      assert.equal(await page.textContent(fault.panel + '-text'), typeof fault.says === 'function' ? fault.says() : fault.says);
      assert.equal(await page.isVisible('#field'), false, 'nothing half-drawn stays');
      assert.equal(await page.isVisible('#loading'), false, 'no loading text stays above it');
      await page.close();
    } finally {
      if (fault.damage) {
        own.stop();
        fs.rmSync(dir, { recursive: true, force: true });
      }
    }
  });
}
