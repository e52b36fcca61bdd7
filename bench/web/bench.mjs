// The web build's figures, each against its goal:
//  - transfer size: every file of the built folder, and what the page fetched, gzip-compressed;
//  - navigation to the start prompt shown, in headless Chromium, median of PONDRUN_BENCH_STARTS;
//  - CPU seconds per minute of unattended play, all of the browser's processes, the game
//    against the bare reference page (bench/web/reference.*), both in one run, side by side:
//    at most 1.15x;
//  - the page's own main-thread work in the same window (the renderer's task time, as the
//    DevTools protocol's Performance.getMetrics counts it), the game against the reference:
//    at most 1.5x.
//
//   node bench/web/bench.mjs           (after ./run web; PONDRUN_BENCH_SECONDS, default 60)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
// playwright-core is installed under tests/web/ (npm ci there); lib.mjs passes it on.
import { chromium, WEB_DIR, REPO, serve, openGame } from '../../tests/web/lib.mjs';

const seconds = Number(process.env.PONDRUN_BENCH_SECONDS || 60);
const starts = Number(process.env.PONDRUN_BENCH_STARTS || 7);
const CHROMIUM = { executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] };
const VIEWPORT = { width: 1280, height: 1000 };  // a whole scale of 2, as on the desktop bench

const gz = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
const kb = (n) => (n / 1024).toFixed(1) + ' KB';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
// The build's files, without the compressed copies beside them.
function files(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(path.join(dir, e.name)) : /\.(br|gz)$/.test(e.name) ? [] : [path.join(dir, e.name)]);
}

// The page and the reference page in one folder, served together.
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pondrun-bench-'));
fs.cpSync(WEB_DIR, dir, { recursive: true });
for (const f of ['reference.html', 'reference.js']) fs.copyFileSync(path.join(REPO, 'bench/web', f), path.join(dir, f));
const server = await serve(dir);

// --- transfer size -------------------------------------------------------------------------
const all = files(WEB_DIR);
const total = all.reduce((n, f) => n + gz(f), 0);
const browser = await chromium.launch(CHROMIUM);
const fetched = new Set();
{
  const page = await openGame(browser, server.url, { viewport: VIEWPORT, before: (p) => p.on('request', (r) => {
    // Files of the server only: not the picture worker's blob: address.
    const url = new URL(r.url());
    if (url.protocol === 'http:') fetched.add(url.pathname);
  }) });
  await page.waitForSelector('#box:not([hidden])');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(3000);
  await page.close();
}
const loaded = [...fetched].reduce((n, p) => n + gz(path.join(dir, decodeURIComponent(p === '/' ? '/index.html' : p))), 0);
console.log(`Transfer, gzip -9: every file of ${path.relative(REPO, WEB_DIR)}/ (${all.length} files) ${kb(total)}; ` +
  `fetched by the page up to 3 s of play (${fetched.size} files) ${kb(loaded)}; goal at most 400 KB: ${total <= 400 * 1024 ? 'met' : 'MISSED'}`);
const big = all.map((f) => [path.relative(WEB_DIR, f), gz(f)]).sort((a, b) => b[1] - a[1]).slice(0, 6);
console.log('  largest: ' + big.map(([f, n]) => `${f} ${kb(n)}`).join(', '));

// --- navigation to the prompt --------------------------------------------------------------
const times = [];
for (let i = 0; i < starts; i++) {
  const context = await browser.newContext({ viewport: VIEWPORT });  // an empty cache each time
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForSelector('#box:not([hidden])');
  // The prompt's mark, then the frame that shows it.
  times.push(await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() =>
    resolve(Math.max(performance.getEntriesByName('pondrun-prompt')[0].startTime, 0))))));
  await context.close();
}
await browser.close();
const m = median(times);
console.log(`Navigation to the prompt, median of ${starts}: ${m.toFixed(0)} ms ` +
  `(all: ${times.map((t) => t.toFixed(0)).join(', ')}); goal at most 1000 ms: ${m <= 1000 ? 'met' : 'MISSED'}`);

// --- CPU per minute ------------------------------------------------------------------------
const tick = 100;  // clock ticks a second in /proc (USER_HZ)
function cpuOfTree(root) {
  const stats = fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d)).flatMap((pid) => {
    try {
      const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      return [{ pid: Number(pid), ppid: Number(f[1]), cpu: Number(f[11]) + Number(f[12]) }];
    } catch { return []; }
  });
  const tree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const s of stats) if (!tree.has(s.pid) && tree.has(s.ppid)) { tree.add(s.pid); grew = true; }
  }
  return stats.filter((s) => tree.has(s.pid)).reduce((n, s) => n + s.cpu, 0) / tick;
}
async function start(url, answer) {
  const server = await chromium.launchServer(CHROMIUM);
  const b = await chromium.connect(server.wsEndpoint());
  const page = await b.newPage({ viewport: VIEWPORT });
  await page.goto(url);
  if (answer) {
    await page.waitForSelector('#box:not([hidden])');
    await page.keyboard.press('Enter');
  }
  // The page's main-thread task time, from the DevTools protocol.
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const tasks = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  return { server, b, page, pid: server.process().pid, tasks };
}
const game = await start(server.url, true);
const ref = await start(server.url + 'reference.html', false);
// The game left at its start prompt: no timer runs, so the page should sleep.
const asleep = await start(server.url, false);
await asleep.page.waitForSelector('#box:not([hidden])');
await new Promise((r) => setTimeout(r, 5000));  // past the start-ups
const runs = [game, ref, asleep];
const before = runs.map((x) => cpuOfTree(x.pid));
const tasksBefore = await Promise.all(runs.map((x) => x.tasks()));
await new Promise((r) => setTimeout(r, seconds * 1000));
const [g, r, p] = runs.map((x, i) => (cpuOfTree(x.pid) - before[i]) * 60 / seconds);
const [tg, tr] = await Promise.all(runs.slice(0, 2).map(async (x, i) => (await x.tasks() - tasksBefore[i]) * 60 / seconds));
console.log(`CPU seconds per minute of unattended play, all browser processes (${seconds} s window): ` +
  `game ${g.toFixed(2)}, reference ${r.toFixed(2)}, ratio ${(g / r).toFixed(2)}; goal at most 1.15x: ${g / r <= 1.15 ? 'met' : 'MISSED'}`);
console.log(`Main-thread task seconds per minute (DevTools protocol TaskDuration), same window: ` +
  `game ${tg.toFixed(2)}, reference ${tr.toFixed(2)}, ratio ${(tg / tr).toFixed(2)}; goal at most 1.5x: ${tg / tr <= 1.5 ? 'met' : 'MISSED'}`);
console.log(`CPU seconds per minute, the game at its start prompt (no timer running): ${p.toFixed(2)}`);
console.log(`Load average: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
for (const x of runs) {
  await x.b.close();
  await x.server.close();
}
server.stop();
fs.rmSync(dir, { recursive: true, force: true });
