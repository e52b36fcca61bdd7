// The bare reference page for the browser benchmarks: the game's sprites, drawn from the
// game's own picture files at the game's places on a canvas of the same whole scale, moved by
// six timers at the game's cadences (20, 50, 80, 80, 100, 100 ms, the same rhythm rule) and
// drawn again when something moved: cars on the road tick, logs on the river tick, the snake
// on its tick (it is always crossing). No WebAssembly, no text, no sound, no rules.
'use strict';

(async function () {
  const W = 601, H = 433, TWIPS = 15;
  const canvas = document.getElementById('field');
  const dpr = window.devicePixelRatio || 1;
  const scale = Math.max(1, Math.floor(Math.min(innerWidth * dpr / W, innerHeight * dpr / H)));
  canvas.width = W * scale;
  canvas.height = H * scale;
  canvas.style.width = (W * scale / dpr) + 'px';
  canvas.style.height = (H * scale / dpr) + 'px';
  const ctx = canvas.getContext('2d', { alpha: false });

  const load = async (file) => createImageBitmap(await (await fetch(file)).blob());
  const files = ['layout/bay.bmp', 'layout/frog_seated.gif', 'layout/frog_life.gif',
    'layout/snake.gif', 'layout/log_short.gif', 'layout/log_middle.gif', 'layout/log_long.gif',
    'layout/car_blue_right.gif', 'layout/van_right.gif', 'layout/lorry_right.gif'];
  const pics = Object.fromEntries(await Promise.all(files.map(async (f) => [f, await load(f)])));
  const byWidth = (kind, w) => pics['layout/' + kind + { 40: '_short', 80: '_middle', 120: '_long' }[w] + '.gif'];
  const carOf = (w) => pics['layout/' + { 40: 'car_blue_right', 80: 'van_right', 120: 'lorry_right' }[w] + '.gif'];

  // [left, top] in twips, the picture, the mover and its step in twips per tick.
  const sprites = [];
  for (let k = 0; k < 5; k++) sprites.push({ x: 1800 * k, y: 480, pic: pics['layout/bay.bmp'] });
  const logs = [[120, 1560, 80, 75], [1920, 1560, 120, 75], [4560, 1560, 40, 75], [5880, 1560, 80, 75],
    [7680, 1560, 80, 75], [480, 2160, 40, -50], [2160, 2160, 120, -50], [4920, 2160, 80, -50],
    [6840, 2160, 120, -50], [240, 2760, 120, 25], [3600, 2760, 80, 25], [6120, 2760, 120, 25]];
  for (const [x, y, w, step] of logs) sprites.push({ x, y, pic: byWidth('log', w), mover: 'river', step });
  for (let k = 0; k < 5; k++) sprites.push({ x: 600 + 1800 * k, y: 960, pic: pics['layout/frog_seated.gif'] });
  const cars = [[240, 3960, 120, 50], [3120, 3960, 80, 50], [5760, 3960, 40, 50], [7440, 3960, 40, 50],
    [600, 4560, 80, -50], [2640, 4560, 40, -50], [4560, 4560, 80, -50], [7080, 4560, 80, -50],
    [960, 5160, 40, -25], [2880, 5160, 120, -25], [5880, 5160, 40, -25], [7800, 5160, 80, -25]];
  for (const [x, y, w, step] of cars) sprites.push({ x, y, pic: carOf(w), mover: 'road', step });
  sprites.push({ x: 8520, y: 6000, pic: pics['layout/frog_life.gif'], w: 25, h: 25 });
  sprites.push({ x: -1700, y: 3480, pic: pics['layout/snake.gif'], mover: 'snake', step: 80 });

  function draw() {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.setTransform(scale, 0, 0, scale, 0, 0);
    ctx.imageSmoothingEnabled = false;
    for (const s of sprites) {
      if (s.w) ctx.drawImage(s.pic, s.x / TWIPS, s.y / TWIPS, s.w, s.h);
      else ctx.drawImage(s.pic, s.x / TWIPS, s.y / TWIPS);
    }
  }

  const t0 = performance.now();
  const timers = [20, 50, 80, 80, 100, 100].map((interval) => ({ interval, due: t0 + interval }));
  const [, , road, river, snake] = timers;
  const fieldWidth = W * TWIPS;
  // A tick only a little late keeps the rhythm; a tick missed by more starts afresh from now.
  function fire(t, now) {
    if (t.due > now) return false;
    t.due += t.interval;
    if (t.due <= now) t.due = now + t.interval;
    return true;
  }
  function run() {
    const now = performance.now();
    const ticked = { road: false, river: false, snake: false };
    for (const t of timers) {
      const fired = fire(t, now);
      if (t === road) ticked.road = fired;
      if (t === river) ticked.river = fired;
      if (t === snake) ticked.snake = fired;
    }
    let moved = false;
    for (const s of sprites) {
      if (!s.mover || !ticked[s.mover]) continue;
      s.x += s.step;
      if (s.mover === 'snake' && s.x > 11000) s.x = -1700;
      if (s.mover !== 'snake' && s.x > fieldWidth) s.x = -s.pic.width * TWIPS;
      if (s.mover !== 'snake' && s.x < -s.pic.width * TWIPS) s.x = fieldWidth;
      moved = true;
    }
    if (moved) draw();
    setTimeout(run, Math.max(0, Math.ceil(Math.min(...timers.map((t) => t.due)) - performance.now())));
  }
  draw();
  performance.mark('reference-drawn');
  run();
})();
