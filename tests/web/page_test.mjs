// The page around the game in a real browser: keys timed on arrival, a hidden page, offline
// play and install, a new build, a slow network, load failures, gamepads, phones, and
// ./run web's port. Debian's headless Chromium driven by playwright-core, as web_test.mjs.
//
//   node --test tests/web/       (after ./run web or the web step of ./run test has built it)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {
  chromium, REPO, WEB_DIR, START, serve, openGame, scene, frog, lives, score, waitScene, toMiddleStrip, browserAndServer
} from './lib.mjs';

const DESKTOP = { width: 1280, height: 1000 };

let browser;
let server;
browserAndServer((b, s) => { browser = b; server = s; });

// Answers the start prompt with Enter and waits for the new game.
async function newGame(page) {
  await page.waitForSelector('#box:not([hidden])');
  await page.keyboard.press('Enter');
  return waitScene(page, (s) => frog(s)?.y === START.y && lives(s) === 3 && s, 'a new game');
}

// Has the game keep its journal (src/platform/journal.h) in the page, from its start: one line
// "<ms> <what>" per key taken, hop, death, new frog, present, ..., ms on the game's own clock,
// which in the page is performance.now()'s.
const keepJournal = (page) => page.addInitScript(() => { window.pondrunJournal = []; });
// The journal's length now: where the lines of what follows begin.
const journalMark = (page) => page.evaluate(() => window.pondrunJournal.length);
// The journal's lines after `mark`, as [ms, what].
async function journalAfter(page, mark) {
  const lines = await page.evaluate((m) => window.pondrunJournal.slice(m), mark);
  return lines.map((l) => [Number(l.slice(0, l.indexOf(' '))), l.slice(l.indexOf(' ') + 1)]);
}
// Waits until the journal holds `count` lines reading `what` after `mark`.
const journalHas = (page, mark, what, count, ms) => until(page, ([m, w, n]) =>
  window.pondrunJournal.slice(m).filter((l) => l.slice(l.indexOf(' ') + 1) === w).length >= n,
[mark, what, count], `${count} "${what}" in the game's journal`, ms);

// A copy of the web folder, removed by the returned function.
function copyOfBuild() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pondrun-web-'));
  fs.cpSync(WEB_DIR, dir, { recursive: true });
  return { dir, remove: () => fs.rmSync(dir, { recursive: true, force: true }) };
}

// Polls check(arg) in the page until it resolves truthy (page.waitForFunction does not wait
// for a promise); fails after ms.
async function until(page, check, arg, what, ms = 20000) {
  const end = Date.now() + ms;
  while (!(await page.evaluate(check, arg))) {
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await page.waitForTimeout(50);
  }
}
const buildGone = (page, old) => until(page, (o) => caches.keys().then((all) => !all.includes(o)), old, 'the old build to go');

// Waits until the page's offline keeper is active and has cached its build; returns the
// names of the builds' caches.
function cachedBuild(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    while (registration.active.state !== 'activated') await new Promise((r) => setTimeout(r, 20));
    return (await caches.keys()).filter((name) => name.startsWith('pondrun-'));
  });
}

test('keys pressed during a death spin keep their spacing: the hops after it come as far apart', async () => {
  const page = await openGame(browser, server.url, { viewport: DESKTOP, before: keepJournal });
  await newGame(page);
  await toMiddleStrip(page);
  const mark = await journalMark(page);
  await page.keyboard.press('ArrowUp');  // into open water: about 2 s of spin, the game blocked
  // Half a second into the spin, left, right, left, right, each 18 ms after the one before,
  // each stamped by the browser as it arrives.
  const pressed = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const keys = [[37, 'ArrowLeft'], [39, 'ArrowRight'], [37, 'ArrowLeft'], [39, 'ArrowRight']];
    window.addEventListener('keydown', (e) => times.push(e.timeStamp), true);
    const next = (i) => {
      if (i === keys.length) {
        resolve(times);
        return;
      }
      window.dispatchEvent(new KeyboardEvent('keydown', { key: keys[i][1], code: keys[i][1], keyCode: keys[i][0] }));
      setTimeout(() => next(i + 1), 18);
    };
    setTimeout(() => next(0), 500);
  }));
  // The hop into the water, the spin, the next frog and its four hops, by the game's journal.
  await journalHas(page, mark, 'hop', 5);
  const lines = await journalAfter(page, mark);
  const next = lines.findIndex(([, what]) => what === 'frog');
  assert.ok(next > lines.findIndex(([, what]) => what === 'death'), 'the next frog after the death');
  const after = lines.slice(next);
  const keys = after.filter(([, what]) => what.startsWith('key '));
  assert.deepEqual(keys.map(([, what]) => what), ['key 37', 'key 39', 'key 37', 'key 39'],
    'the four keys pressed during the spin, taken after it in order');
  // Each hop on a frame of its own, not one instant chain: the window is presented between one
  // hop and the next.
  const drawn = after.filter(([, what]) => what === 'hop' || what === 'present').map(([, what]) => what);
  assert.ok(drawn.length > 0 && !drawn.some((what, i) => what === 'hop' && drawn[i + 1] !== 'present'),
    `the hops each drawn before the next: ${drawn.join(' ')}`);
  for (let i = 1; i < keys.length; i++) {
    const gap = keys[i][0] - keys[i - 1][0];
    const asPressed = pressed[i] - pressed[i - 1];
    // The event loop's rule on the game's own clock: a key that waited comes as long after the
    // one before as it was pressed, up to the fastest timer's interval (the collision check's
    // 20 ms), never sooner (1 ms for the clock's whole milliseconds on either side).
    assert.ok(gap >= Math.min(asPressed, 20) - 2,
      `key ${i + 1} taken ${gap} ms after the one before; pressed ${asPressed.toFixed(1)} ms after`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a hidden page holds the game: nothing moves for 5 s, then it goes on where it stood', async () => {
  const page = await openGame(browser, server.url, { viewport: DESKTOP });
  await newGame(page);
  await page.evaluate(() => {
    window.framesDrawn = 0;
    const frameEnd = window.Pondrun.frameEnd;
    window.Pondrun.frameEnd = () => {
      frameEnd();
      window.framesDrawn++;
    };
  });
  // Headless Chromium keeps every page visible: the page is told it is hidden as a browser
  // tells it when its tab goes to the background.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await page.waitForTimeout(200);  // a wake-up on its way when the page went hidden
  const held = await scene(page);
  const drawn = await page.evaluate(() => window.framesDrawn);
  await page.waitForTimeout(5000);
  assert.equal(await page.evaluate(() => window.framesDrawn), drawn, 'no frame drawn while hidden');
  assert.deepEqual(await scene(page), held, 'nothing moved');

  await setHidden(false);
  const goesOn = await waitScene(page, (s) => JSON.stringify(s) !== JSON.stringify(held) && s, 'the game to go on', 1000);
  // Where it stood: every car, log and the snake a tick or two further, not 5 s of ticks.
  const moved = held.flatMap((c, i) => (c.kind === 'picture' && goesOn[i]?.file === c.file ? [Math.abs(goesOn[i].x - c.x)] : []));
  assert.ok(moved.length > 20, `${moved.length} pictures compared`);
  assert.ok(Math.max(...moved) <= 20, `moved by up to ${Math.max(...moved)} px`);
  assert.deepEqual(frog(goesOn), frog(held));
  assert.equal(lives(goesOn), 3);
  await page.waitForTimeout(500);
  assert.ok(await page.evaluate(() => window.framesDrawn) > drawn + 5, 'the game runs again');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the page can be installed: its manifest names the game, with 192 and 512 px icons, and Chromium agrees', async () => {
  const page = await openGame(browser, server.url, { viewport: DESKTOP });
  await page.waitForSelector('#box:not([hidden])');
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const m = await (await fetch(link.href)).json();
    for (const icon of m.icons) {
      const bitmap = await createImageBitmap(await (await fetch(new URL(icon.src, link.href))).blob());
      icon.decoded = bitmap.width + 'x' + bitmap.height;
    }
    return m;
  });
  assert.equal(manifest.name, 'ZELTANA - PONDRUN');
  assert.equal(manifest.short_name, 'Pondrun');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'landscape');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.equal(manifest.start_url, './');
  assert.deepEqual(manifest.icons.map((i) => [i.sizes, i.decoded, i.type]),
    [['192x192', '192x192', 'image/png'], ['512x512', '512x512', 'image/png']]);
  await page.close();

  // Chromium's own verdict, in a profile of its own (it never installs from a private one);
  // the same page with a manifest that lacks its icons shows that the verdict can say no.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pondrun-profile-'));
  const context = await chromium.launchPersistentContext(profile,
    { executablePath: process.env.PONDRUN_CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
  try {
    const verdict = async (edit) => {
      const p = await context.newPage();
      await p.route('**/pondrun.webmanifest', async (route) => {
        const r = await route.fetch();
        route.fulfill({ response: r, body: JSON.stringify(edit(await r.json())) });
      });
      await p.goto(server.url);
      await p.waitForSelector('#box:not([hidden])');
      const cdp = await context.newCDPSession(p);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      await p.close();
      return installabilityErrors.map((e) => e.errorId);
    };
    assert.deepEqual(await verdict((m) => m), [], 'installable as built');
    assert.ok((await verdict((m) => ({ ...m, icons: [] }))).length > 0, 'not installable without icons');
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test('after the first visit the game plays offline', async () => {
  const context = await browser.newContext({ viewport: DESKTOP });
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForSelector('#box:not([hidden])');
  const names = await cachedBuild(page);
  assert.equal(names.length, 1);
  assert.match(names[0], /^pondrun-[0-9a-f]{16}$/);

  await context.setOffline(true);
  await page.reload();
  await newGame(page);
  await page.keyboard.press('ArrowLeft');
  await waitScene(page, (s) => frog(s)?.x === START.x - 40, 'a hop to the left, offline');
  await context.close();
});

// When a new build is served: with the start prompt still unanswered it takes over at once;
// with a game under way that game goes on, and the next visit starts the new build.
const NEW_BUILD = [
  { what: 'while the prompt waits', play: false },
  { what: 'while a game is under way', play: true },
];

for (const when of NEW_BUILD) {
  test(`a new build served ${when.what} replaces the cached one whole, never a mix of the two`, async () => {
    const build = copyOfBuild();
    const own = await serve(build.dir);
    const context = await browser.newContext({ viewport: DESKTOP });
    try {
      let page = await context.newPage();
      // Each page as it is shown: its title (from index.html) and the build its page.js says.
      await context.addInitScript(() => document.addEventListener('DOMContentLoaded', () => {
        const shown = JSON.parse(sessionStorage.getItem('shown') || '[]');
        shown.push(document.title + ' / ' + (window.pondrunBuild || 'old'));
        sessionStorage.setItem('shown', JSON.stringify(shown));
      }));
      await page.goto(own.url);
      await page.waitForSelector('#box:not([hidden])');
      const [old] = await cachedBuild(page);

      // A new build on the server: its page and its script both changed, its worker named anew.
      const file = (name) => path.join(build.dir, name);
      fs.writeFileSync(file('index.html'), fs.readFileSync(file('index.html'), 'utf8').replace(/<title>.*<\/title>/, '<title>NEW BUILD</title>'));
      fs.writeFileSync(file('page.js'), "window.pondrunBuild = 'new';\n" + fs.readFileSync(file('page.js'), 'utf8'));
      const named = spawnSync('cmake', [`-DDIR=${build.dir}`, '-P', path.join(REPO, 'src/platform/web/service_worker.cmake')]);
      assert.equal(named.status, 0, String(named.stderr));

      // The next visit starts the cached build, which looks for a new one once its prompt shows.
      await page.reload();
      if (when.play) {
        await newGame(page);
        // The new build, cached whole meanwhile, waits for the next visit.
        await until(page, async () => !!(await navigator.serviceWorker.getRegistration()).waiting, null, 'the new build waiting');
        await page.keyboard.press('ArrowLeft');
        await waitScene(page, (s) => frog(s)?.x === START.x - 40, 'the game under way goes on');
        assert.equal(await page.title(), 'ZELTANA - PONDRUN');
        // The next visit, in a new tab.
        await page.close();
        page = await context.newPage();
        await page.goto(own.url);
      }
      await page.waitForFunction(() => document.title === 'NEW BUILD' && window.pondrunBuild === 'new' &&
        !document.getElementById('box').hidden, null, { timeout: 20000 });
      // The old build's cache goes once no page uses it (the page before this one has gone).
      await cachedBuild(page);
      await buildGone(page, old);
      const names = await cachedBuild(page);
      assert.equal(names.length, 1, 'one build cached: ' + names.join(', ') + '; the old one ' + old);
      assert.notEqual(names[0], old);
      const shown = await page.evaluate(() => JSON.parse(sessionStorage.getItem('shown')));
      assert.ok(shown.every((p) => p === 'ZELTANA - PONDRUN / old' || p === 'NEW BUILD / new'), 'pages shown: ' + shown.join(', '));
      assert.equal(shown.at(-1), 'NEW BUILD / new');
      await newGame(page);
      await page.keyboard.press('ArrowLeft');
      await waitScene(page, (s) => frog(s)?.x === START.x - 40, 'the new build plays');
      // Offline now, the new build is what the cache holds.
      await context.setOffline(true);
      await page.reload();
      await page.waitForSelector('#box:not([hidden])');
      assert.equal(await page.title(), 'NEW BUILD');
      assert.equal(await page.evaluate(() => window.pondrunBuild), 'new');
    } finally {
      await context.close();
      own.stop();
      build.remove();
    }
  });
}

test('two pages across a new build: the one under way keeps its own build until it closes', async () => {
  const build = copyOfBuild();
  const own = await serve(build.dir);
  const context = await browser.newContext({ viewport: DESKTOP });
  const oldScript = fs.readFileSync(path.join(build.dir, 'page.js'), 'utf8');
  // What a page is served now of a file of the build.
  const served = (page, file) => page.evaluate((f) => fetch(f).then((r) => r.text()), file);
  try {
    // Page A: the second visit, kept by the worker, a game under way.
    const a = await context.newPage();
    await a.goto(own.url);
    await a.waitForSelector('#box:not([hidden])');
    const [old] = await cachedBuild(a);
    await a.reload();
    await newGame(a);

    // A new build on the server.
    const file = (name) => path.join(build.dir, name);
    fs.writeFileSync(file('index.html'), fs.readFileSync(file('index.html'), 'utf8').replace(/<title>.*<\/title>/, '<title>NEW BUILD</title>'));
    fs.writeFileSync(file('page.js'), "window.pondrunBuild = 'new';\n" + oldScript);
    const named = spawnSync('cmake', [`-DDIR=${build.dir}`, '-P', path.join(REPO, 'src/platform/web/service_worker.cmake')]);
    assert.equal(named.status, 0, String(named.stderr));

    // Page B opens at its prompt and takes the new build, whose worker takes A over too.
    const b = await context.newPage();
    await b.goto(own.url);
    await b.waitForFunction(() => document.title === 'NEW BUILD' && window.pondrunBuild === 'new' &&
      !document.getElementById('box').hidden, null, { timeout: 20000 });

    // A is still served its own build, file by file, and plays on.
    const script = await served(a, 'page.js');
    assert.ok(script === oldScript, 'page A was served ' + (script.includes("pondrunBuild = 'new'") ? "the new build's page.js" : 'another page.js'));
    assert.match(await served(a, './'), /<title>ZELTANA - PONDRUN<\/title>/);
    assert.match(await served(b, 'page.js'), /pondrunBuild = 'new'/);
    const both = await cachedBuild(b);
    assert.ok(both.includes(old) && both.length === 2, 'both builds cached: ' + both.join(', '));
    await a.keyboard.press('ArrowLeft');
    await waitScene(a, (s) => frog(s)?.x === START.x - 40, 'the old game goes on');
    assert.deepEqual(await a.evaluate(() => window.pondrunBuild), undefined);

    // Once A is closed, the next visit lets the old build go.
    await a.close();
    await b.reload();
    await b.waitForSelector('#box:not([hidden])');
    await buildGone(b, old);
    assert.equal((await cachedBuild(b)).length, 1);
  } finally {
    await context.close();
    own.stop();
    build.remove();
  }
});

test('a first visit: its files come compressed, and no wave is fetched before the prompt shows', async () => {
  const context = await browser.newContext({ viewport: DESKTOP });
  const page = await context.newPage();
  const encodings = {};
  page.on('response', async (r) => { encodings[new URL(r.url()).pathname] = (await r.allHeaders())['content-encoding']; });
  await page.goto(server.url);
  await page.waitForSelector('#box:not([hidden])');
  const waves = JSON.parse(fs.readFileSync(path.join(WEB_DIR, 'sounds.json'), 'utf8')).length;
  await page.waitForFunction((n) => performance.getEntriesByType('resource').filter((e) => /\.wav$/.test(e.name)).length >= n,
    waves, { timeout: 20000 });
  const after = await page.evaluate(() => {
    const prompt = performance.getEntriesByName('pondrun-prompt')[0].startTime;
    return performance.getEntriesByType('resource').filter((e) => /\.wav$/.test(e.name)).map((e) => e.startTime >= prompt);
  });
  assert.deepEqual(after, new Array(waves).fill(true), 'each wave asked for after the prompt');
  for (const file of ['/', '/page.js', '/pondrun.js', '/pondrun.wasm', '/Gameover.wav']) {
    assert.equal(encodings[file], 'br', file);
  }
  // The page's style is in the page: nothing but the page blocks its first paint.
  assert.equal(await page.locator('link[rel=stylesheet]').count(), 0);
  await context.close();
});

test('on a slow network the first hop is on screen before its wave has arrived', async () => {
  const context = await browser.newContext({ viewport: DESKTOP });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await keepJournal(page);
  const network = await context.newCDPSession(page);
  await network.send('Network.enable');
  await network.send('Network.emulateNetworkConditions',
    { offline: false, latency: 400, downloadThroughput: 1.5e6 / 8, uploadThroughput: 750e3 / 8 });
  // The waves come 10 s late, long after the first hop.
  const wavesAnswered = [];
  await context.route('**/*.wav', (route) => setTimeout(() => {
    wavesAnswered.push(route.request().url());
    route.continue().catch(() => {});
  }, 10000));
  // The pictures come packed in one file.
  let picturesIn = false;
  page.on('requestfinished', (r) => { if (/picture-pack\.json$/.test(r.url())) picturesIn = true; });
  await page.goto(server.url, { timeout: 30000 });
  await newGame(page);
  await waitScene(page, () => picturesIn, 'every picture fetched', 30000);
  const mark = await journalMark(page);
  await page.keyboard.press('ArrowLeft');
  // The hop, then the window presented with it: on the canvas, by the game's journal.
  await until(page, (m) => {
    const lines = window.pondrunJournal.slice(m).map((l) => l.slice(l.indexOf(' ') + 1));
    return lines.includes('hop') && lines.indexOf('present', lines.indexOf('hop')) > 0;
  }, mark, 'the hop presented');
  // The order that matters: the hop was on screen before any wave had arrived.
  assert.deepEqual(wavesAnswered, [], 'no wave had arrived yet');
  assert.equal(frog(await scene(page))?.x, START.x - 40, 'the frog one column left');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a picture whose text in the pack is not base64 is fetched on its own, and the game starts', async () => {
  const page = await browser.newPage({ viewport: DESKTOP });
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.route('**/picture-pack.json', async (route) => {
    const response = await route.fetch();
    const files = await response.json();
    assert.equal(typeof files['./layout/log_long.gif'], 'string', 'the pack holds the picture');
    files['./layout/log_long.gif'] = '!! no base64 here !!';
    await route.fulfill({ response, json: files });
  });
  const fetched = [];
  page.on('requestfinished', (r) => fetched.push(new URL(r.url()).pathname));
  await page.goto(server.url);
  await page.waitForSelector('#box:not([hidden])');
  assert.ok(fetched.includes('/layout/log_long.gif'), 'fetched: ' + fetched.join(' '));
  assert.ok((await scene(page)).some((c) => c.kind === 'picture' && c.file === 'log_long.gif'), 'the log is shown');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Each file the game needs to start, failing each way: blocked (a network error), missing,
// refused, or come whole but broken.
const blocked = (route) => route.abort('failed');
const status = (code) => (route) => route.fulfill({ status: code, contentType: 'text/plain', body: 'no' });
const garbage = (type) => (route) => route.fulfill({ status: 200, contentType: type, body: 'this is no (program' });
const missing = (file) => `${file} sunucuda bulunamadı (HTTP 404): oyun eksik yüklenmiş, sayfanın sahibine bildirin.`;
const unreachable = (file) => `${file} indirilemedi: bağlantınızı denetleyip sayfayı yenileyin.`;
const broken = (file) => `${file} bozuk, oyun açılamıyor: sayfayı yenileyin.`;
const CANNOT_LOAD = [
  { what: 'page.js blocked', file: 'page.js', block: blocked, says: unreachable('page.js') },
  { what: 'page.js missing', file: 'page.js', block: status(404), says: missing('page.js') },
  { what: 'page.js broken', file: 'page.js', block: garbage('text/javascript'), says: broken('page.js') },
  { what: 'pondrun.js blocked', file: 'pondrun.js', block: blocked, says: unreachable('pondrun.js') },
  { what: 'pondrun.js missing', file: 'pondrun.js', block: status(404), says: missing('pondrun.js') },
  { what: 'pondrun.wasm blocked', file: 'pondrun.wasm', block: blocked, says: unreachable('pondrun.wasm') },
  { what: 'pondrun.wasm missing', file: 'pondrun.wasm', block: status(404), says: missing('pondrun.wasm') },
  {
    what: 'pondrun.wasm refused',
    file: 'pondrun.wasm',
    block: status(503),
    says: 'pondrun.wasm sunucuda alınamadı (HTTP 503): oyun eksik yüklenmiş, sayfanın sahibine bildirin.',
  },
  { what: 'pondrun.wasm broken', file: 'pondrun.wasm', block: garbage('application/wasm'), says: broken('pondrun.wasm') },
  {
    what: 'the page opened from disk (file://)',
    url: () => 'file://' + path.join(WEB_DIR, 'index.html'),
    says: 'Pondrun bir web sunucusundan açılmalıdır, dosyadan açılamaz: örneğin oyunun klasöründe ' +
      './run web komutunu çalıştırın ve yazdığı adresi açın.',
  },
];

for (const c of CANNOT_LOAD) {
  test(`${c.what}: one sentence in place of the loading text`, async () => {
    const page = await browser.newPage({ viewport: DESKTOP });
    if (c.block) await page.route('**/' + c.file, c.block);
    await page.goto(c.url ? c.url() : server.url);
    await page.waitForSelector('#fatal:not([hidden])');
    assert.equal(await page.textContent('#fatal-text'), c.says);
    assert.equal(await page.isVisible('#loading'), false, 'the loading text is gone');
    assert.equal(await page.isVisible('#field'), false);
    await page.close();
  });
}

// A gamepad the test holds: navigator.getGamepads gives it, window.pad(button, down) and
// window.stick(x, y) move it.
function stubGamepad(page) {
  return page.addInitScript(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    const pad = { index: 0, id: 'a test pad', connected: true, mapping: 'standard', timestamp: 0, buttons, axes: [0, 0, 0, 0] };
    navigator.getGamepads = () => [pad, null, null, null];
    window.pad = (button, down) => {
      buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
      pad.timestamp = performance.now();
    };
    window.stick = (x, y) => {
      pad.axes = [x, y, 0, 0];
      pad.timestamp = performance.now();
    };
    window.addEventListener('load', () => window.dispatchEvent(new Event('gamepadconnected')));
  });
}

test('a gamepad answers the prompt, hops, repeats a held direction, starts a new game and ends it', async () => {
  const A = 0, B = 1, BACK = 8, START_BUTTON = 9, LEFT = 14;
  const page = await openGame(browser, server.url, {
    viewport: DESKTOP,
    before: async (p) => { await stubGamepad(p); await keepJournal(p); },
  });
  await page.waitForSelector('#box:not([hidden])');
  const tap = async (button) => {
    await page.evaluate((b) => window.pad(b, true), button);
    await page.waitForTimeout(60);
    await page.evaluate((b) => window.pad(b, false), button);
    await page.waitForTimeout(60);
  };
  await tap(A);
  await page.waitForSelector('#box', { state: 'hidden' });
  await waitScene(page, (s) => frog(s)?.y === START.y && lives(s) === 3, 'a new game');

  await tap(LEFT);  // the d-pad: one hop
  await waitScene(page, (s) => frog(s)?.x === START.x - 40, 'a hop to the left');
  // The stick held to the right: one hop at once, the next after half a second, then one
  // every 50 ms, as a held key repeats. The page's clock is the game's: by its journal, no
  // repeat comes before its time after the stick was pushed (the page reads the stick after).
  const mark = await journalMark(page);
  const pushed = await page.evaluate(() => { window.stick(1, 0.1); return performance.now(); });
  await page.waitForTimeout(750);  // held this long
  const released = await page.evaluate(() => { window.stick(0, 0); return performance.now(); });
  // Once the game's clock is well past the release, every repeat it made has been taken.
  await until(page, ([m, t]) => window.pondrunJournal.slice(m).some((l) => parseFloat(l) >= t),
    [mark, released + 200], 'the game going on after the stick was let go');
  const hops = (await journalAfter(page, mark)).filter(([, what]) => what === 'hop').map(([ms]) => ms);
  assert.ok(hops.length >= 3, `${hops.length} hops while the stick was held`);
  for (let i = 1; i < hops.length; i++) {
    const due = pushed + 500 + 50 * (i - 1);
    assert.ok(hops[i] >= Math.floor(due) - 1, `hop ${i + 1} at ${hops[i]} ms, before its time (${due.toFixed(0)} ms)`);
  }
  // The stick let go, the hops stop: the frog stands one column right for each hop.
  await waitScene(page, (s) => frog(s)?.x === START.x - 40 + 40 * hops.length, `the frog ${hops.length} columns right`);

  // Back held with Start: a new game (the score back to 0); with B: the end.
  await page.evaluate((b) => window.pad(b, true), BACK);
  await tap(START_BUTTON);
  await waitScene(page, (s) => score(s) === '0' && frog(s)?.x === START.x, 'a new game, the score at 0');
  await tap(B);
  await page.waitForSelector('#ended:not([hidden])');
  assert.deepEqual(page.errors, []);
  await page.close();
});

const SCREENS = [
  {
    what: 'a phone held upright',
    context: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
    turn: true,
    hint: 'Kaydırın: o yöne zıplar · Dokunun: soruyu yanıtlar',
  },
  {
    what: 'a phone held sideways',
    context: { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
    turn: false,
    hint: 'Kaydırın: o yöne zıplar · Dokunun: soruyu yanıtlar',
  },
  {
    what: 'a laptop',
    context: { viewport: { width: 1366, height: 768 } },
    turn: false,
    hint: 'Oklar: zıpla · Boşluk: yeni oyun · Q, Esc: oyunu bitir',
  },
  {
    what: 'a window of just the field, with no letterbox for the hint',
    context: { viewport: { width: 601, height: 433 } },
    turn: false,
    hint: 'Oklar: zıpla · Boşluk: yeni oyun · Q, Esc: oyunu bitir',
    over: true,
  },
];

for (const screen of SCREENS) {
  test(`${screen.what}: the field whole in the window, the prompt within it, the controls hinted on the first visit only, never moving it`, async () => {
    const context = await browser.newContext(screen.context);
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForSelector('#box:not([hidden])');
    const rect = (id) => page.evaluate((i) => {
      const r = document.getElementById(i).getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    }, id);
    const field = await rect('field');
    const box = await rect('box');
    const view = await page.evaluate(() => ({ left: 0, top: 0, right: window.innerWidth, bottom: window.innerHeight }));
    const within = (a, b) => a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
    assert.ok(within(field, view), `the field ${JSON.stringify(field)} within the window ${JSON.stringify(view)}`);
    assert.ok(box.left >= field.left && box.right <= field.right && box.top >= field.top && box.bottom <= field.bottom,
      `the prompt ${JSON.stringify(box)} within the field ${JSON.stringify(field)}`);
    const apart = (a, b) => a.bottom <= b.top || b.bottom <= a.top || a.right <= b.left || b.right <= a.left;
    assert.equal(await page.isVisible('#turn'), screen.turn, 'the hint to turn the phone');
    if (screen.turn) assert.ok(apart(await rect('turn'), field), 'the hint to turn the phone is off the field');
    assert.equal(await page.textContent('#hint'), screen.hint);
    assert.ok(await page.isVisible('#hint'));
    const hint = await rect('hint');
    assert.ok(within(hint, view), `the controls hint ${JSON.stringify(hint)} within the window`);
    if (screen.over) {
      // Over the field's bottom margin, as low as the field goes.
      assert.ok(within(hint, field) && Math.abs(hint.bottom - field.bottom) < 1, `the hint ${JSON.stringify(hint)} at the bottom of the field`);
    } else {
      assert.ok(apart(hint, field), `the controls hint ${JSON.stringify(hint)} is off the field ${JSON.stringify(field)}`);
    }

    // The first hop: the hint has done its work, and does not come back.
    await page.keyboard.press('Enter');
    await waitScene(page, (s) => frog(s)?.y === START.y && lives(s) === 3, 'a new game');
    await page.keyboard.press('ArrowLeft');
    await page.waitForSelector('#hint', { state: 'hidden', timeout: 6000 });
    await page.waitForTimeout(100);
    assert.deepEqual(await rect('field'), field, 'the field where it was, the hint gone');
    await page.reload();
    await page.waitForSelector('#box:not([hidden])');
    assert.equal(await page.isVisible('#hint'), false, 'no hint on the next visit');
    assert.deepEqual(await rect('field'), field, 'the same room on every visit');
    await context.close();
  });
}

// Runs a command until a line matches `until` or it ends; resolves to { lines, code, stop }.
function runUntil(command, args, env, until, ms) {
  const child = spawn(command, args, { cwd: REPO, env, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  const stop = () => { try { process.kill(-child.pid); } catch { /* ended already */ } };
  const lines = [];
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      stop();
      reject(new Error('timed out; it said: ' + lines.join(' | ')));
    }, ms);
    let rest = '';
    const read = (data) => {
      rest += data;
      const parts = rest.split('\n');
      rest = parts.pop();
      lines.push(...parts);
      if (parts.some((l) => until.test(l))) {
        clearTimeout(timer);
        resolve({ lines, code: null, stop });
      }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.on('exit', (code) => {
      clearTimeout(timer);
      if (rest) lines.push(rest);
      resolve({ lines, code, stop });
    });
  });
}

test('./run web with port 8080 taken serves on the next free port and says so', async () => {
  // Port 8080 taken: by this test, or by something else already.
  const blocker = http.createServer();
  await new Promise((resolve) => {
    blocker.once('error', resolve);
    blocker.listen(8080, '127.0.0.1', resolve);
  });
  const env = { ...process.env };
  delete env.PONDRUN_WEB_PORT;
  delete env.PONDRUN_WEB_HOST;
  const run = await runUntil(path.join(REPO, 'run'), ['web'], env, /Ctrl\+C/, 600000);
  try {
    const last = run.lines.at(-1);
    const port = Number(last.match(/^Pondrun: http:\/\/127\.0\.0\.1:(\d+)\/ \(open it in a browser; Ctrl\+C stops the server\)$/)?.[1]);
    assert.ok(port > 8080, 'the last line: ' + last);
    assert.ok(run.lines.includes(`Port 8080 is taken; serving on port ${port} instead.`), run.lines.join('\n'));
    const index = await fetch(`http://127.0.0.1:${port}/`);
    assert.equal(index.status, 200);
    assert.match(await index.text(), /PONDRUN/);
  } finally {
    run.stop();
  }

  // A port chosen in PONDRUN_WEB_PORT and taken: one clear line naming the variable.
  const chosen = await runUntil(process.execPath, [path.join(REPO, 'src/platform/web/serve.mjs'), WEB_DIR],
    { ...env, PONDRUN_WEB_PORT: '8080' }, /(?!)/, 20000);
  if (blocker.listening) blocker.close();
  assert.equal(chosen.code, 1);
  assert.deepEqual(chosen.lines, ['Pondrun: port 8080 (from PONDRUN_WEB_PORT) is taken; free it or choose another, e.g. PONDRUN_WEB_PORT=8081 ./run web']);
});
