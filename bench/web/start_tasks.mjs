// The page's start on Lighthouse's phone, traced: every main-thread task of the start that runs
// longer than 50 ms (the tasks Lighthouse's blocking time counts), with what ran inside it.
// The phone: a 412x823 screen at 1.75 device pixels a CSS pixel, touch, the CPU slowed four
// times (Chromium's own throttling), the link unthrottled. Each visit in a fresh context.
//
//   node bench/web/start_tasks.mjs [VISITS]     (after ./run web; PONDRUN_WEB_DIR names another build)
//   node bench/web/start_tasks.mjs TRACE.json   the same of a trace taken elsewhere (say, the one
//                                              lighthouse --save-assets keeps: ...-0.trace.json)
// Names of the game's own functions show in a build linked with --profiling-funcs.
import fs from 'node:fs';
import { WEB_DIR, launch, serve } from '../../tests/web/lib.mjs';

const given = /\.json$/.test(process.argv[2] || '') ? process.argv[2] : null;
const visits = given ? 0 : Number(process.argv[2] || 3);
const PHONE = { viewport: { width: 412, height: 823 }, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true };
const SLOWDOWN = 4;
// A task longer than this blocks; in a trace taken at full speed (Lighthouse simulates its slow
// phone from one), a task that would take that long slowed down.
const LONG_US = (given ? 50e3 / SLOWDOWN : 50e3);
const CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute', 'blink.user_timing', 'v8',
  'disabled-by-default-v8.cpu_profiler'];
const TOP_FUNCTIONS = Number(process.env.TOP || 12);  // the functions shown for each long task, by time on the stack


// One visit's trace events, up to a second after the start prompt shows.
async function trace(browser, server) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: SLOWDOWN });
  const events = [];
  cdp.on('Tracing.dataCollected', (e) => events.push(...e.value));
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { categories: CATEGORIES.join(','), transferMode: 'ReportEvents' });
  await page.goto(server.url);
  await page.waitForSelector('#box:not([hidden])', { timeout: 60000 });
  await page.waitForTimeout(1000);
  await cdp.send('Tracing.end');
  await done;
  await context.close();
  return events;
}

// What an event is, in a few words: a script's function and place, or the event's own name.
function named(e) {
  const d = (e.args && (e.args.data || e.args.beginData)) || {};
  if (e.name === 'FunctionCall') return `call ${d.functionName || '(anonymous)'} ${String(d.url || '').split('/').pop()}:${d.lineNumber ?? ''}`;
  if (e.name === 'EvaluateScript') return `script ${String(d.url || '').split('/').pop()}`;
  if (e.name === 'TimerFire' || e.name === 'FireAnimationFrame' || e.name === 'EventDispatch') return `${e.name} ${d.type || ''}`;
  return e.name;
}

// The renderer's main thread: the one that ran the page's script.
function mainThread(events) {
  const e = events.find((e) => e.name === 'EvaluateScript' && /page\.js$/.test(e.args?.data?.url || ''));
  return e && `${e.pid}:${e.tid}`;
}

// The sampling profiler's samples of the main thread: { at (µs, the trace's clock), stack } where
// stack lists the functions from the leaf outwards.
function samples(events, main) {
  const out = [];
  for (const profile of events.filter((e) => e.name === 'Profile' && `${e.pid}:${e.tid}` === main)) {
    const chunks = events.filter((e) => e.name === 'ProfileChunk' && e.id === profile.id && e.pid === profile.pid);
    const nodes = new Map();
    let at = profile.args.data.startTime;
    for (const c of chunks) {
      const d = c.args.data;
      for (const n of (d.cpuProfile && d.cpuProfile.nodes) || []) nodes.set(n.id, n);
      const ids = (d.cpuProfile && d.cpuProfile.samples) || [];
      ids.forEach((id, i) => {
        at += d.timeDeltas[i];
        const stack = [];
        for (let n = nodes.get(id); n; n = nodes.get(n.parent)) {
          const f = n.callFrame;
          stack.push(`${f.functionName || '(anonymous)'} ${String(f.url || '').split('/').pop()}`.trim());
        }
        out.push({ at, stack });
      });
    }
  }
  return out;
}

function report(events, visit) {
  const main = mainThread(events);
  const own = events.filter((e) => `${e.pid}:${e.tid}` === main && e.ph === 'X' && e.dur !== undefined);
  const nav = events.find((e) => e.name === 'navigationStart' && String(e.pid) === main.split(':')[0])?.ts ?? own[0].ts;
  const prompt = events.find((e) => e.name === 'pondrun-prompt')?.ts;
  const tasks = own.filter((e) => e.name === 'RunTask' && e.dur > LONG_US);
  const profile = samples(events, main);
  let blocking = 0;
  for (const t of tasks) blocking += t.dur - LONG_US;
  // The same from the time each task had the CPU, from the first paint with content on (as
  // Lighthouse counts): a busy machine stretches a task's wall time, not its thread time.
  const fcp = events.find((e) => e.name === 'firstContentfulPaint' && String(e.pid) === main.split(':')[0])?.ts ?? nav;
  const slowed = given ? SLOWDOWN : 1;
  let cpuBlocking = 0;
  for (const t of own.filter((e) => e.name === 'RunTask' && e.ts >= fcp && e.tdur !== undefined)) {
    cpuBlocking += Math.max(0, t.tdur * slowed - 50e3);
  }
  const ms = (us) => (us / 1000).toFixed(0);
  console.log(`visit ${visit}: prompt at ${prompt ? ms(prompt - nav) : '?'} ms; ${tasks.length} long tasks, ` +
    `blocking ${ms(blocking)} ms (beyond 50 ms each); by thread time from the first paint` +
    `${given ? `, slowed ${SLOWDOWN} times` : ''}: ${ms(cpuBlocking)} ms`);
  for (const t of tasks) {
    console.log(`  task at ${ms(t.ts - nav)} ms, ${ms(t.dur)} ms:`);
    // The events inside it, largest first, nested ones indented by their depth.
    const inside = own.filter((e) => e !== t && e.ts >= t.ts && e.ts + e.dur <= t.ts + t.dur && e.dur > 2e3);
    const depth = (e) => inside.filter((o) => o !== e && o.ts <= e.ts && o.ts + o.dur >= e.ts + e.dur).length;
    for (const e of inside.slice(0, 40)) console.log(`    ${'  '.repeat(depth(e))}${ms(e.dur)} ms ${named(e)}`);
    // The functions on the stack through the task, by the samples that caught them.
    const caught = profile.filter((p) => p.at >= t.ts && p.at <= t.ts + t.dur);
    const inclusive = new Map();
    for (const p of caught) for (const f of new Set(p.stack)) inclusive.set(f, (inclusive.get(f) || 0) + 1);
    const top = [...inclusive].sort((a, b) => b[1] - a[1]).slice(0, TOP_FUNCTIONS);
    const share = ([f, n]) => `${f} ${Math.round(100 * n / caught.length)}%`;
    if (caught.length) console.log('    on the stack: ' + top.map(share).join(', '));
    const self = new Map();
    for (const p of caught) self.set(p.stack[0], (self.get(p.stack[0]) || 0) + 1);
    if (caught.length) console.log('    running: ' + [...self].sort((a, b) => b[1] - a[1]).slice(0, TOP_FUNCTIONS).map(share).join(', '));
  }
}

if (given) {
  const t = JSON.parse(fs.readFileSync(given, 'utf8'));
  report(t.traceEvents || t, given);
} else {
  const browser = await launch();
  const server = await serve(WEB_DIR);
  for (let i = 1; i <= visits; i++) report(await trace(browser, server), i);
  await browser.close();
  server.stop();
}
