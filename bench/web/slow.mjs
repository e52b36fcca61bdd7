// The web build on a slow link, in headless Chromium, each figure against its goal:
//  - the start prompt's time at 400 kbit/s and 400 ms latency (Chromium's own throttling),
//    against the time the same link takes to fetch the page's own files alone (index.html,
//    page.js, pondrun.js, pondrun.wasm): at most 1.25x;
//  - the bytes on the wire of a first visit (what the page's requests carried, headers
//    included, as Chromium counts them), up to the prompt and in all until the waves are in.
// Median of PONDRUN_BENCH_STARTS (default 5) fresh visits each.
//
//   node bench/web/slow.mjs      (after ./run web; PONDRUN_WEB_DIR names another build)
import fs from 'node:fs';
import path from 'node:path';
// playwright-core is installed under tests/web/ (npm ci there); lib.mjs passes it on.
import { WEB_DIR, launch, serve } from '../../tests/web/lib.mjs';

const starts = Number(process.env.PONDRUN_BENCH_STARTS || 5);
const LINK = { offline: false, latency: 400, downloadThroughput: 400e3 / 8, uploadThroughput: 400e3 / 8 };
const VIEWPORT = { width: 1280, height: 1000 };
const OWN_FILES = ['index.html', 'page.js', 'pondrun.js', 'pondrun.wasm'];
const WAVES = JSON.parse(fs.readFileSync(path.join(WEB_DIR, 'sounds.json'), 'utf8')).length;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => (n / 1024).toFixed(1) + ' KB';

const browser = await launch();
const server = await serve(WEB_DIR);

// A fresh context (empty cache) on the link; `wire` sums the bytes each request carried.
async function visit(throttled) {
  const context = await browser.newContext({ viewport: VIEWPORT });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  if (throttled) await cdp.send('Network.emulateNetworkConditions', LINK);
  // Bytes each request carried, by kind: the waves, and the rest.
  const wire = { waves: 0, rest: 0, urls: new Map() };
  cdp.on('Network.requestWillBeSent', (e) => wire.urls.set(e.requestId, e.request.url));
  cdp.on('Network.loadingFinished', (e) => {
    if (/\.wav$/.test(wire.urls.get(e.requestId) || '')) wire.waves += e.encodedDataLength;
    else wire.rest += e.encodedDataLength;
  });
  return { context, page, wire };
}

// Navigation start to the first frame showing the prompt, in ms.
async function promptTime() {
  const { context, page } = await visit(true);
  await page.goto(server.url, { waitUntil: 'commit', timeout: 60000 });
  await page.waitForSelector('#box:not([hidden])', { timeout: 60000 });
  // performance.now() counts from the navigation's start.
  const ms = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now()))));
  await context.close();
  return ms;
}

// The page's own files alone on the same link: the page, then its scripts and the
// WebAssembly at once, as the page asks for them; in ms from the first request.
async function ownFilesTime() {
  const { context, page } = await visit(true);
  await page.goto(server.url + 'pictures.json', { timeout: 60000 });  // an origin to fetch from
  const ms = await page.evaluate(async (files) => {
    const get = (f) => fetch(f, { cache: 'no-store' }).then((r) => r.arrayBuffer());
    const t0 = performance.now();
    await get(files[0]);
    await Promise.all(files.slice(1).map(get));
    return performance.now() - t0;
  }, OWN_FILES);
  await context.close();
  return ms;
}

// Bytes on the wire of a first visit: the page and its pictures, and the waves (fetched once
// the prompt shows), once every wave is in.
async function firstVisitBytes() {
  const { context, page, wire } = await visit(false);
  await page.goto(server.url);
  await page.waitForSelector('#box:not([hidden])');
  await page.waitForFunction((n) => performance.getEntriesByType('resource').filter((e) => /\.wav$/.test(e.name) && e.responseEnd > 0).length >= n, WAVES);
  await page.waitForTimeout(1000);
  await context.close();
  return { toPrompt: wire.rest, all: wire.rest + wire.waves };
}

const prompts = [];
const own = [];
for (let i = 0; i < starts; i++) {
  prompts.push(await promptTime());
  own.push(await ownFilesTime());
}
const prompt = median(prompts);
const alone = median(own);
const ratio = prompt / alone;
console.log(`Prompt at 400 kbit/s, 400 ms latency, median of ${starts}: ${prompt.toFixed(0)} ms ` +
  `(${prompts.map((t) => t.toFixed(0)).join(', ')}); the page's own files alone ${alone.toFixed(0)} ms ` +
  `(${own.map((t) => t.toFixed(0)).join(', ')}); ratio ${ratio.toFixed(2)}, goal at most 1.25: ${ratio <= 1.25 ? 'met' : 'MISSED'}`);
const bytes = await firstVisitBytes();
console.log(`Bytes on the wire of a first visit: ${kb(bytes.toPrompt)} without the waves, ${kb(bytes.all)} with them`);

await browser.close();
server.stop();
