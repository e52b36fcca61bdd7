// The page around the game: the canvas and its scale, keys, swipes and gamepads, the message
// box, pictures, sound through Web Audio, holding the game while the page is hidden, offline
// play and install, and what the page says when the game ends, fails or cannot load.
// The game (pondrun.js and its WebAssembly) calls in through the Pondrun object.
'use strict';

(function () {
  const FIELD_W = 601;
  const FIELD_H = 433;
  // Windows virtual-key numbers of the keys the game plays with; every other key stays the
  // browser's. KeyboardEvent.keyCode carries the same numbers.
  const VK = { esc: 27, space: 32, left: 37, up: 38, right: 39, down: 40, q: 81, enter: 13 };
  const GAME_KEYS = new Set([VK.esc, VK.space, VK.left, VK.up, VK.right, VK.down, VK.q]);
  // Keys that answer the message box.
  const BOX_KEYS = new Set([VK.enter, VK.space, VK.esc]);
  // A touch that moves less than this many CSS pixels is a tap; one that moves at least
  // SWIPE_PX is a swipe.
  const TAP_PX = 10;
  const SWIPE_PX = 24;

  const $ = (id) => document.getElementById(id);
  const SAYS = window.PONDRUN_SAYS;  // the page's sentences, in index.html
  const stage = $('stage');
  const canvas = $('field');
  const ctx = canvas.getContext && canvas.getContext('2d', { alpha: false });

  // --- what the page says instead of the game ---------------------------------------------

  // Shows one panel of the page (a message, the end) in place of the game.
  function showPanel(id, text) {
    for (const panel of document.querySelectorAll('.panel')) panel.hidden = panel.id !== id;
    if (text !== undefined) $(id + '-text').textContent = text;
    $('loading').hidden = true;  // the panel says it instead
    document.body.classList.remove('playing');
    stage.hidden = true;
    $('hint').hidden = true;
  }

  let over = false;  // the game has ended or failed: nothing more reaches it

  function stopAll() {
    over = true;
    closeBox();
    stopSound();
    wakeGame = null;  // a game that has ended or failed stays asleep
  }

  // --- input ------------------------------------------------------------------------------

  // The page only forwards raw events, each stamped with its arrival; the game's input path
  // (input_path.h) makes keys of them: the pad mapping and a held direction's repeat, the
  // message box's answer (on the release of a press it saw), everything else.
  // Kinds, in the order of RawEvent::Kind, and pad buttons, in the order of pad::Button.
  const RAW = { keyDown: 0, keyUp: 1, padDown: 2, padUp: 3, padAxis: 4, padGone: 5, swipe: 6, tap: 7 };
  const REPEAT = 1;
  const AT_PROMPT = 2;
  const inputs = [];     // waiting raw events: { kind, code, shift, flags, button, axis, value, at }
  let wakeGame = null;   // ends the game's current wait
  let boxOpen = false;

  // When an input event arrived, on performance.now()'s clock, which is the game's clock too
  // (emscripten_get_now): the event's own time stamp, never later than now.
  function arrival(e) {
    const now = performance.now();
    const t = e ? e.timeStamp : 0;
    return t > 0 && t <= now ? t : now;
  }

  // Every key, touch and gamepad event reaches the game here.
  function push(event) {
    if (over) return;
    inputs.push(event);
    if (wakeGame) wakeGame();
  }

  // A key down or up, for the game or (while the box is open) for the box.
  function key(e, down) {
    // Shortcuts with Ctrl, Alt or the system key stay the browser's.
    if (over || e.ctrlKey || e.altKey || e.metaKey) return;
    const code = e.keyCode;
    const forBox = boxOpen && BOX_KEYS.has(code);
    if (!forBox && !GAME_KEYS.has(code)) return;
    // The arrows and Space never scroll the page; keys for the box never reach its button,
    // which would answer twice.
    e.preventDefault();
    if (boxOpen && !forBox) return;  // the window receives no keys while the box is open
    if (down) {
      startSound();
      hintSeen(code);
    }
    const flags = (down && e.repeat ? REPEAT : 0) | (forBox ? AT_PROMPT : 0);
    push({ kind: down ? RAW.keyDown : RAW.keyUp, code, shift: e.shiftKey ? 1 : 0, flags, at: arrival(e) });
  }
  window.addEventListener('keydown', (e) => key(e, true), true);
  window.addEventListener('keyup', (e) => key(e, false), true);

  // Touch, anywhere on the page: a swipe hops in its direction, a tap answers the message box.
  let touch = null;
  document.addEventListener('pointerdown', (e) => {
    if (e.pointerType !== 'mouse') touch = { id: e.pointerId, x: e.clientX, y: e.clientY };
  });
  document.addEventListener('pointercancel', () => { touch = null; });
  document.addEventListener('pointerup', (e) => {
    if (!touch || touch.id !== e.pointerId) return;
    const dx = e.clientX - touch.x;
    const dy = e.clientY - touch.y;
    touch = null;
    const moved = Math.max(Math.abs(dx), Math.abs(dy));
    startSound();
    if (moved < TAP_PX) {
      push({ kind: RAW.tap, at: arrival(e) });
      return;
    }
    if (moved < SWIPE_PX) return;
    const code = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? VK.right : VK.left) : (dy > 0 ? VK.down : VK.up);
    hintSeen(code);
    push({ kind: RAW.swipe, code, at: arrival(e) });
  });

  // --- the message box ----------------------------------------------------------------------

  function closeBox() {
    boxOpen = false;
    $('box').hidden = true;
    listenForPads(pads.size > 0);
  }

  function answerBox() {
    if (!boxOpen) return;
    begun = true;
    closeBox();
    startSound();  // the answer is the gesture that lets the page make sound
    if (wakeGame) wakeGame();
  }
  $('box-ok').addEventListener('click', answerBox);

  // --- drawing ------------------------------------------------------------------------------
  // The game composes each frame and plans how the screen shows it (screen_plan.h): the page
  // only carries the plan out on the canvas, which covers the field's place in the window at
  // the screen's own resolution (the rest of the window is the letterbox, the page's black).

  let placed = null;  // the field's place in CSS pixels: { x, y, w, h }
  const colours = new Map();
  const measurer = document.createElement('canvas').getContext('2d');

  function colour(rgb) {
    let c = colours.get(rgb);
    if (!c) {
      c = '#' + rgb.toString(16).padStart(6, '0');
      colours.set(rgb, c);
    }
    return c;
  }

  function font(family, px, bold) {
    return (bold ? 'bold ' : '') + px + 'px "' + family + '", sans-serif';
  }

  // The measuring canvas takes a font only when it changes: the game measures label after
  // label in one font, and each new font string is parsed again.
  let measuring = '';
  function measureIn(key) {
    if (key === measuring) return;
    measurer.font = key;
    measuring = key;
  }

  const ascents = new Map();
  const lineHeights = new Map();
  function ascent(family, size, bold) {
    const key = font(family, size, bold);
    let a = ascents.get(key);
    if (a === undefined) {
      measureIn(key);
      a = measurer.measureText('Hg').fontBoundingBoxAscent;
      ascents.set(key, a);
    }
    return a;
  }

  // A resized window: the game shows its frame again in the new room.
  window.addEventListener('resize', () => {
    if (!over && window.Module && Module._pondrun_redraw) Module._pondrun_redraw();
  });

  // --- pictures -------------------------------------------------------------------------------
  // Pictures are decoded off the page's thread, in a worker made from pictureDecoding's and
  // pictureWorker's text: the browser's decoder, the pixels as the game's 0xAARRGGBB words. The
  // page fetches the bytes (through its offline keeper, as its own). The file's bytes go to the
  // game too, which checks a GIF file's blocks before it takes the pixels (gif_check.h): the
  // browser draws what it can of a file cut short, the game refuses it.

  const pictures = [];            // by number: { file, width, height, argb, fault }; null once taken
  let pictureError = '';

  // What the worker does, also usable on the page's thread where no worker can be made. A
  // failure is a key of SAYS.
  function pictureDecoding() {
    // A picture file's bytes as { file, width, height, argb } (the file's bytes and an
    // ArrayBuffer of 0xAARRGGBB words), or { file, fault } when the browser cannot decode it.
    async function decode(bytes) {
      const file = bytes.buffer;
      try {
        // The file's own colours, unconverted: the game composes with them.
        const bitmap = await createImageBitmap(new Blob([bytes]),
          { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
        const { width, height } = bitmap;
        const c = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(width, height)
          : Object.assign(document.createElement('canvas'), { width, height });
        const g = c.getContext('2d', { willReadFrequently: true });
        g.drawImage(bitmap, 0, 0);
        bitmap.close();
        const words = new Uint32Array(g.getImageData(0, 0, width, height).data.buffer);
        // R, G, B, A bytes are the word 0xAABBGGRR: red and blue change places.
        for (let i = 0; i < words.length; i++) {
          const w = words[i];
          words[i] = (w & 0xff00ff00) | ((w >>> 16) & 0xff) | ((w & 0xff) << 16);
        }
        return { file, width, height, argb: words.buffer };
      } catch (e) {
        return { file, fault: 'undecodable' };
      }
    }

    // The pack's base64 text of a file as its bytes.
    function unpack(text) {
      const chars = atob(text);
      const bytes = new Uint8Array(chars.length);
      for (let i = 0; i < chars.length; i++) bytes[i] = chars.charCodeAt(i);
      return bytes;
    }

    // The answers to the page's asks: the pack's text once ({ pack }, null without one), then
    // { id, url } (answered from the pack, or { unpacked } when the file is not in it) and
    // { id, url, bytes }. handle(m) resolves to what decode gives or { unpacked } (also when the
    // pack's text of the file is not base64); to nothing for the pack.
    function answers() {
      let havePack;
      const pack = new Promise((resolve) => { havePack = resolve; });
      return async (m) => {
        if ('pack' in m) {
          let files = {};
          try {
            files = m.pack ? JSON.parse(m.pack) : {};
          } catch (err) { /* a broken pack: every picture on its own */ }
          havePack(files);
          return undefined;
        }
        if (m.bytes) return decode(new Uint8Array(m.bytes));
        const files = await pack;
        if (typeof files[m.url] !== 'string') return { unpacked: true };
        let bytes;
        try {
          bytes = unpack(files[m.url]);
        } catch (e) {
          return { unpacked: true };  // a broken entry: the file is fetched on its own
        }
        return decode(bytes);
      };
    }
    return { answers };
  }

  // The worker: each ask answered as { id, ... } (see answers), the file and pixels handed over.
  function pictureWorker(decoding) {
    const handle = decoding.answers();
    self.onmessage = async (e) => {
      const r = await handle(e.data);
      if (r) self.postMessage(Object.assign({ id: e.data.id }, r), [r.file, r.argb].filter(Boolean));
    };
  }

  // The worker, or the same answers on the page's thread where no worker can be made: post(m)
  // and answers to onAnswer.
  function pictureDecoder(onAnswer) {
    try {
      const source = '(' + pictureWorker + ')((' + pictureDecoding + ')());';
      const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
      worker.onmessage = (e) => onAnswer(e.data);
      return (m, transfer) => worker.postMessage(m, transfer || []);
    } catch (e) {
      const handle = pictureDecoding().answers();
      return async (m) => {
        const r = await handle(m);
        if (r) onAnswer(Object.assign({ id: m.id }, r));
      };
    }
  }

  // Resolves in a task of its own: the game's start, which loads picture after picture, goes
  // on in short tasks, never one long one that holds the page (a decoded picture's promise
  // alone would resume the game within the same task).
  const taskChannel = new MessageChannel();
  const taskWaiters = [];
  taskChannel.port1.onmessage = () => taskWaiters.shift()();
  function nextTask() {
    return new Promise((resolve) => {
      taskWaiters.push(resolve);
      taskChannel.port2.postMessage(0);
    });
  }

  const decoding = new Map();  // url -> promise of its number or the reason it failed
  const asked = new Map();     // id -> { url, resolve }
  const toDecoder = pictureDecoder(answered);

  // The sentence for a failure the worker names.
  function said(fault, status) {
    return fault === 'refused' ? SAYS.refused(status) : SAYS[fault];
  }

  function answered(a) {
    const ask = asked.get(a.id);
    if (!ask) return;
    if (a.unpacked) {
      fetchPicture(a.id, ask.url);
      return;
    }
    asked.delete(a.id);
    if (!a.file) {  // no bytes came
      ask.resolve(said(a.fault, a.status));
      return;
    }
    pictures.push({
      file: new Uint8Array(a.file),
      width: a.width || 0,
      height: a.height || 0,
      argb: a.argb ? new Uint32Array(a.argb) : null,
      fault: a.fault ? said(a.fault) : '',
    });
    ask.resolve(pictures.length - 1);
  }

  // A picture not in the pack, fetched on its own and handed to the worker.
  async function fetchPicture(id, url) {
    const fail = (fault, status) => answered({ id, fault, status });
    let response;
    try {
      response = await fetch(url);
    } catch (e) {
      fail('unreachable');
      return;
    }
    if (response.status === 404) return fail('missing');
    if (!response.ok) return fail('refused', response.status);
    let bytes;
    try {
      bytes = await response.arrayBuffer();
    } catch (e) {
      return fail('unreachable');  // the connection broke off
    }
    toDecoder({ id, url, bytes }, [bytes]);
  }

  // The build packs every picture into picture-pack.json ({ "./file": base64 }), so that a slow
  // link carries them in one request, not one each; a picture not in it (or without a pack) is
  // fetched on its own. Every picture the game may show is decoded at once while the game
  // starts; a missing or broken one is reported only when the game asks for it.
  function prefetchPictures() {
    fetch('picture-pack.json').then((r) => (r.ok ? r.text() : null)).catch(() => null)
      .then((pack) => toDecoder({ pack }));
    fetch('pictures.json')
      .then((r) => (r.ok ? r.json() : []))
      // The layout's pictures first: the start prompt waits for them.
      .then((urls) => urls.sort((a, b) => b.includes('/layout/') - a.includes('/layout/')))
      .then((urls) => urls.forEach((url) => picture(url)))
      .catch(() => {});
  }

  let lastId = 0;
  function picture(url) {
    let p = decoding.get(url);
    if (!p) {
      const id = ++lastId;
      p = new Promise((resolve) => asked.set(id, { url, resolve }));
      toDecoder({ id, url });
      decoding.set(url, p);
    }
    return p;
  }

  // --- sound --------------------------------------------------------------------------------

  let audio = null;           // the AudioContext, made on the first gesture
  let audioAllowed = false;   // it has run: the browser lets the page make sound
  let audioFailed = false;
  let playing = null;         // the source playing now
  let endWaiters = [];
  let idleTimer = 0;
  // url -> its decoded wave; null while it is fetched and decoded, or when it cannot be
  // played: a cue then is silence, the game never waits for the network.
  const sounds = new Map();
  // A running audio context keeps the browser's audio service busy even in silence: it is
  // suspended after this long without a cue and woken by the next one.
  const AUDIO_IDLE_MS = 3000;

  function idleLater() {
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => {
      if (audio && !playing && audio.state === 'running') audio.suspend().catch(() => {});
    }, AUDIO_IDLE_MS);
  }

  function allowed() {
    if (audioAllowed || !audio || audio.state !== 'running') return;
    audioAllowed = true;
    idleLater();
  }

  // Called on every gesture: the first makes the audio context, a later one wakes it if the
  // browser held it back.
  function startSound() {
    if (over || audioFailed || audioAllowed) return;
    try {
      if (!audio) {
        audio = new AudioContext();
        audio.onstatechange = allowed;
      }
      if (audio.state === 'suspended') audio.resume().catch(() => {});
      allowed();
    } catch (e) {
      audioFailed = true;  // no audio: the game runs silent
      audio = null;
    }
  }

  // Waves are decoded without the page's audio context, which the browser lets run only after
  // a gesture: a decoded buffer plays in any context.
  let decoder = null;

  function loadSound(url) {
    if (sounds.has(url)) return;
    sounds.set(url, null);
    fetch(url)
      .then((r) => (r.ok ? r.arrayBuffer() : null))
      .then((data) => {
        if (!data) return null;
        if (!decoder) decoder = new OfflineAudioContext(1, 1, 44100);
        return decoder.decodeAudioData(data);
      })
      .then((buffer) => { if (buffer) sounds.set(url, buffer); })
      .catch(() => {});  // a missing or broken wave is silence
  }

  // Every wave the game may cue (sounds.json), fetched and decoded in the background once the
  // start prompt shows: on a slow link the prompt never waits for them.
  function prefetchSounds() {
    fetch('sounds.json')
      .then((r) => (r.ok ? r.json() : []))
      .then((urls) => urls.forEach(loadSound))
      .catch(() => {});
  }

  function ended(source) {
    if (playing !== source) return;
    playing = null;
    idleLater();
    const waiters = endWaiters;
    endWaiters = [];
    waiters.forEach((w) => w());
  }

  function stopSound() {
    const source = playing;
    if (!source) return;
    try {
      source.stop();
    } catch (e) { /* already stopped */ }
    ended(source);
  }

  // --- a hidden page holds the game ----------------------------------------------------------

  // While the page is hidden the game is held as in a blocking pause: every wake-up of the game
  // waits here until the page is shown again, so nothing moves, no tick is made up afterwards
  // (the event loop raises an overdue tick once) and the game goes on where it stood. Its sound
  // is held too.
  let heldWakeUps = [];
  let soundHeld = false;

  function resume(wakeUp) {
    if (over) return;  // a game that has ended or failed stays asleep
    if (document.hidden) heldWakeUps.push(wakeUp);
    else wakeUp();
  }

  // Resolves once the page is visible.
  function shown() {
    return new Promise((resolve) => resume(resolve));
  }

  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      padsGone();  // no frames while hidden: a held direction is let go, not repeated meanwhile
      if (audio && audio.state === 'running') {
        soundHeld = true;
        audio.suspend().catch(() => {});
      }
      return;
    }
    if (soundHeld && audio && !over) audio.resume().catch(() => {});
    soundHeld = false;
    const waiting = heldWakeUps;
    heldWakeUps = [];
    waiting.forEach((w) => w());
  });

  // --- gamepads --------------------------------------------------------------------------------

  // Gamepads the browser knows (the standard mapping): their buttons and left stick go to the
  // game as raw events, which it reads with the desktop's mapping (input_path.h). Pads come
  // and go at any time; they are read once a frame while one is plugged in.
  const PAD_BUTTONS = [[0, 0], [1, 1], [8, 2], [9, 3], [12, 4], [13, 5], [14, 6], [15, 7]];  // [standard, pad::Button]
  const pads = new Map();  // index -> { pressed: [bool], axes: [x, y] }
  let padFrame = 0;

  function readPad(pad, now) {
    let state = pads.get(pad.index);
    if (!state) {
      state = { pressed: [], axes: [0, 0] };
      pads.set(pad.index, state);
    }
    // The pad's own time of its last change, when the browser gives one on our clock.
    const at = pad.timestamp > 0 && pad.timestamp <= now ? pad.timestamp : now;
    for (const [index, button] of PAD_BUTTONS) {
      const down = !!(pad.buttons[index] && pad.buttons[index].pressed);
      if (down === !!state.pressed[index]) continue;
      state.pressed[index] = down;
      if (down) startSound();
      if (down && button >= 4) hintSeen([VK.up, VK.down, VK.left, VK.right][button - 4]);
      push({ kind: down ? RAW.padDown : RAW.padUp, button, at });
    }
    for (const axis of [0, 1]) {
      const value = Math.max(-32768, Math.min(32767, Math.round((pad.axes[axis] || 0) * 32767)));
      if (value === state.axes[axis]) continue;
      state.axes[axis] = value;
      push({ kind: RAW.padAxis, axis, value, at });
    }
  }

  // A pad pulled out, or every pad while the page is hidden: what they held is let go.
  function padsGone() {
    if (!pads.size) return;
    pads.clear();
    push({ kind: RAW.padGone, at: performance.now() });
  }

  function pollPads() {
    padFrame = 0;
    if (over) return;
    const now = performance.now();
    const seen = new Set();
    for (const pad of navigator.getGamepads ? Array.from(navigator.getGamepads()) : []) {
      if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
      seen.add(pad.index);
      readPad(pad, now);
    }
    for (const index of pads.keys()) {
      if (seen.has(index)) continue;
      pads.delete(index);  // pulled out
      push({ kind: RAW.padGone, at: now });
    }
    if (seen.size) padFrame = requestAnimationFrame(pollPads);
    else if (!boxOpen) listenForPads(false);
  }

  function watchPads() {
    if (!padFrame && !over) padFrame = requestAnimationFrame(pollPads);
  }
  // While the page listens for pads the browser polls them sixty times a second, pad or not.
  // So it listens from the start, at every prompt and while a pad is plugged in; a pad
  // plugged in during a game played on the keys is noticed at the next prompt.
  let listening = false;
  function listenForPads(on) {
    if (on === listening) return;
    listening = on;
    const method = on ? 'addEventListener' : 'removeEventListener';
    window[method]('gamepadconnected', watchPads);
    window[method]('gamepaddisconnected', watchPads);
  }
  listenForPads(true);

  // --- hints -----------------------------------------------------------------------------------

  // The controls, shown in the field's letterbox on the first visit only (keys on a desktop,
  // swipes and taps on a touch screen) until the first hop; and, on a phone held upright, a line at the
  // top saying to turn it (pondrun.css shows it while in portrait).
  const HINT_SEEN = 'pondrun-hint-seen';
  const HINT_STAYS_MS = 3000;     // after the first hop
  const HINT_GAP_PX = 6;          // between the hint and the field or the window's edge
  const HINT_MIN_WIDTH_PX = 100;  // a narrower letterbox beside the field takes no hint
  const touchScreen = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  let hintWanted = true;

  function hintStored() {
    try {
      return window.localStorage.getItem(HINT_SEEN) === '1';
    } catch (e) {
      return false;  // no storage: the hint shows each visit
    }
  }

  function showHint() {
    hintWanted = !hintStored();
    if (!hintWanted) return;
    const hint = $('hint');
    hint.textContent = touchScreen ? hint.dataset.touch : hint.dataset.keys;
    hint.hidden = false;
  }

  // The first hop: the player has found the controls.
  function hintSeen(key) {
    if (!hintWanted || ![VK.left, VK.up, VK.right, VK.down].includes(key)) return;
    hintWanted = false;
    try {
      window.localStorage.setItem(HINT_SEEN, '1');
    } catch (e) { /* no storage */ }
    setTimeout(() => { $('hint').hidden = true; }, HINT_STAYS_MS);
  }

  // The hint goes where the field leaves room: the letterbox below the field, else the one
  // beside it, else over the field's bottom margin (the grass below the start), so that it
  // never moves the field. The field's place is the game's (placeCanvas), in CSS pixels.
  function placeHint() {
    const hint = $('hint');
    if (hint.hidden || !placed) return;
    const width = window.innerWidth;
    const height = window.innerHeight;
    const { x: left, y: top, w: fieldW, h: fieldH } = placed;
    const put = (x, w, over) => {
      hint.classList.toggle('over', over);
      hint.style.left = x + 'px';
      hint.style.width = w + 'px';
      return hint.offsetHeight;
    };
    const below = height - top - fieldH;
    let h = put(0, width, false);
    if (h + 2 * HINT_GAP_PX <= below) {
      hint.style.top = (top + fieldH + (below - h) / 2) + 'px';
      return;
    }
    const right = width - left - fieldW;
    if (right - 2 * HINT_GAP_PX >= HINT_MIN_WIDTH_PX) {
      h = put(left + fieldW + HINT_GAP_PX, right - 2 * HINT_GAP_PX, false);
      if (h <= fieldH) {
        hint.style.top = (top + fieldH - h) + 'px';
        return;
      }
    }
    h = put(left, fieldW, true);
    hint.style.top = (top + fieldH - h) + 'px';
  }

  // --- offline play and install ----------------------------------------------------------------

  // sw.js keeps every file of one build in one cache named by the build. A page keeps the build
  // it started with; a new build, cached whole in the background, takes over at the start of the
  // next visit, or at once while the start prompt is still unanswered, by reloading the page.
  let begun = false;  // the start prompt has been answered: nothing interrupts the page now
  const TAKE_OVER_MS = 3000;
  let switching = false;

  function takeNewBuild(worker) {
    if (switching || begun || !navigator.serviceWorker.controller) return false;
    switching = true;
    navigator.serviceWorker.addEventListener('controllerchange', () => window.location.reload());
    worker.postMessage('take-over');
    return true;
  }

  // Registers the worker (which looks for a new build) and watches for a new build cached whole.
  function offline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    // The page before this one has gone: a build only it used may go too.
    if (navigator.serviceWorker.controller) navigator.serviceWorker.controller.postMessage('up');
    navigator.serviceWorker.register('sw.js').then((registration) => {
      const installed = (worker) => {
        if (worker && worker.state === 'installed') takeNewBuild(worker);
      };
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        if (worker) worker.addEventListener('statechange', () => installed(worker));
      });
      installed(registration.waiting);
    }).catch((e) => console.warn('pondrun: no offline play (' + e.message + ')'));
  }

  // Resolves to true when a newer build, cached whole on an earlier visit, is about to take
  // over (the page then reloads); it never waits for the network.
  // The browser sometimes holds a waiting build back: after TAKE_OVER_MS the page stops waiting
  // for it and starts the build it has (the new one is asked again at its prompt).
  function newBuildWaiting() {
    if (!('serviceWorker' in navigator) || !navigator.serviceWorker.controller) return Promise.resolve(false);
    return navigator.serviceWorker.getRegistration()
      .then((registration) => !!(registration && registration.waiting && takeNewBuild(registration.waiting)))
      .then((taking) => taking && new Promise((resolve) => setTimeout(() => {
        switching = false;
        resolve(false);
      }, TAKE_OVER_MS)))
      .catch(() => false);
  }

  // --- when the game cannot load ---------------------------------------------------------------

  // One clear sentence in place of the page, from the page's table (SAYS, in index.html).
  function failWith(text) {
    console.error('pondrun: ' + text);
    stopAll();
    showPanel('fatal', text);
  }

  // The game's words for a GIF file that is not whole (gif_check.cpp), as keys of SAYS.
  const GIF_FAULTS = {
    'it is not a GIF file': 'notGif',
    'it holds no image': 'empty',
    'it has a block of an unknown kind': 'unknownBlock',
    'it is cut short': 'cut',
  };

  // The game's own fault, told in the page's language: a picture by its file and the reason
  // the page gave when it tried to load it (or its wrong size, or the fault the game found in
  // its blocks), any other by what the game said.
  function inTurkish(message) {
    const picture = /^Cannot load picture (\S+): (.*)$/.exec(message);
    if (!picture) return SAYS.stopped(message);
    const why = picture[2];
    const size = /^it is (\d+)x(\d+) pixels, the game needs (\d+)x(\d+) here$/.exec(why);
    if (size) return SAYS.picture(picture[1], SAYS.size(size[1], size[2], size[3], size[4]));
    return SAYS.picture(picture[1], Object.hasOwn(GIF_FAULTS, why) ? SAYS[GIF_FAULTS[why]] : why);
  }

  // The game's WebAssembly, compiled while it downloaded (index.html starts it), then
  // instantiated; each failure is told apart.
  async function instantiateGame(imports) {
    const file = 'pondrun.wasm';
    let module;
    try {
      module = await window.pondrunWasm;
    } catch (fault) {
      if (fault && fault.kind === 'status') throw new Error(SAYS.status(file, fault.status));
      throw new Error(fault && fault.kind === 'broken' ? SAYS.broken(file) : SAYS.network(file));
    }
    try {
      return { module, instance: await WebAssembly.instantiate(module, imports) };
    } catch (e) {
      throw new Error(SAYS.broken(file));
    }
  }

  // --- the page's start ---------------------------------------------------------------------

  function start() {
    if (typeof WebAssembly !== 'object' || !ctx || !window.pondrunWasm) {
      showPanel('unsupported');
      return;
    }
    if (window.location.protocol === 'file:') {
      failWith(SAYS.file);
      return;
    }
    prefetchPictures();
    window.addEventListener('error', (e) => failWith(SAYS.stopped(String(e.message || e))));
    let cannotLoad = false;
    window.Module = {
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => { if (!cannotLoad) failWith(SAYS.stopped(what)); },
      instantiateWasm(imports, done) {
        // The game starts in a task of its own, after the one that instantiated it.
        instantiateGame(imports).then((r) => nextTask().then(() => done(r.instance, r.module)), (e) => {
          cannotLoad = true;
          failWith(e.message);
        });
        return {};
      },
    };
    // A returning visitor whose next build is cached whole gets it before the game starts.
    const loadGame = () => {
      const script = document.createElement('script');
      script.src = 'pondrun.js';
      script.onerror = () => SAYS.fileFailed('pondrun.js').then(failWith);
      document.body.appendChild(script);
    };
    newBuildWaiting().then((reloading) => {
      if (reloading) return;
      loadGame();
    });
  }

  // --- what the game calls ------------------------------------------------------------------

  window.Pondrun = {
    wait(delayMs, wakeUp) {
      if (over) return;  // a game that has ended or failed stays asleep
      if (inputs.length) {
        resume(wakeUp);
        return;
      }
      let timer = 0;
      wakeGame = () => {
        clearTimeout(timer);
        wakeGame = null;
        resume(wakeUp);
      };
      if (delayMs >= 0) timer = setTimeout(wakeGame, Math.ceil(delayMs));
    },
    sleep(ms, wakeUp) {
      setTimeout(() => resume(wakeUp), ms);
    },
    yieldTask(wakeUp) {
      nextTask().then(() => resume(wakeUp));
    },
    takeInput() {
      return inputs.length ? inputs.shift() : null;
    },
    answerBox() {
      answerBox();
    },

    // The room for the field: the window in CSS pixels and the screen's device pixels each.
    room() {
      return [window.innerWidth, window.innerHeight, window.devicePixelRatio || 1];
    },
    // The canvas over the field's rectangle of the room (device pixels), one canvas pixel to
    // each device pixel; the controls hint goes where the field leaves room.
    placeCanvas(x, y, w, h) {
      const dpr = window.devicePixelRatio || 1;
      placed = { x: x / dpr, y: y / dpr, w: w / dpr, h: h / dpr };
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
      }
      stage.style.left = placed.x + 'px';
      stage.style.top = placed.y + 'px';
      canvas.style.width = placed.w + 'px';
      canvas.style.height = placed.h + 'px';
      placeHint();
    },
    // Device pixels of the enlarged field onto the canvas: an image of them, its top-left
    // corner at canvas pixel (x, y).
    put(image, x, y) {
      if (ctx) ctx.putImageData(image, x, y);
    },
    // One text run, its top-left corner at (x, y), clipped to rectangles [x, y, w, h, ...].
    drawRun(text, family, size, bold, rgb, x, y, fitted, clip) {
      if (!ctx || !clip.length) return;
      ctx.save();
      ctx.beginPath();
      for (let i = 0; i < clip.length; i += 4) ctx.rect(clip[i], clip[i + 1], clip[i + 2], clip[i + 3]);
      ctx.clip();
      ctx.font = font(family, size, bold);
      ctx.fillStyle = colour(rgb);
      ctx.fillText(text, x, y + ascent(family, size, bold), fitted);
      ctx.restore();
    },
    // A present is on the canvas (tests look at every frame here).
    frameEnd() {},
    measureText(family, size, bold, text) {
      measureIn(font(family, size, bold));
      return measurer.measureText(text).width;
    },
    lineHeight(family, size, bold) {
      const key = font(family, size, bold);
      let h = lineHeights.get(key);
      if (h === undefined) {
        measureIn(key);
        const m = measurer.measureText('Hg');
        h = m.fontBoundingBoxAscent + m.fontBoundingBoxDescent;
        lineHeights.set(key, h);
      }
      return h;
    },
    showWindow() {
      $('loading').hidden = true;
      stage.hidden = false;
      document.body.classList.add('playing');
      showHint();
      placeHint();
    },

    openBox(title, text) {
      $('box-title').textContent = title;
      $('box-text').textContent = text;
      $('box').hidden = false;
      boxOpen = true;
      listenForPads(true);
      $('box-ok').focus({ preventScroll: true });
      if (!performance.getEntriesByName('pondrun-prompt').length) {
        performance.mark('pondrun-prompt');
        setTimeout(prefetchSounds, 0);  // after the prompt's own task
        setTimeout(offline, 500);  // the offline keeper and its downloads once the game is up
      }
    },
    boxAnswered() {
      return !boxOpen;
    },

    async loadPicture(url) {
      const result = await picture(url);
      await nextTask();
      if (document.hidden) await shown();
      if (typeof result === 'number') {
        pictureError = pictures[result].fault;
        return result;
      }
      pictureError = result;
      return -1;
    },
    pictureFile: (id) => pictures[id].file,
    pictureWidth: (id) => pictures[id].width,
    pictureHeight: (id) => pictures[id].height,
    // The pixels, once: the game keeps them, the page lets the picture go.
    picturePixels(id) {
      const argb = pictures[id].argb;
      pictures[id] = null;
      return argb;
    },
    pictureError: () => pictureError,

    play(url) {
      stopSound();  // a new cue ends the old one, even when the new one cannot be played
      if (!audio || !audioAllowed) return 0;  // no gesture yet, or no audio
      const buffer = sounds.get(url);
      if (!buffer) {  // not fetched yet: this cue is skipped
        loadSound(url);
        return 0;
      }
      if (audio.state === 'suspended' && !document.hidden) audio.resume().catch(() => {});  // idle until now
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.destination);
      source.onended = () => ended(source);
      playing = source;
      source.start();
      return 1;
    },
    soundEnd(wakeUp) {
      if (playing && !over) endWaiters.push(() => resume(wakeUp));
      else resume(wakeUp);
    },

    // What the canvas shows, as the game composed it, for looking into the page: the sprites
    // (by file, in field pixels) and the text runs.
    scene() {
      return window.Module && Module._pondrun_scene ? JSON.parse(UTF8ToString(Module._pondrun_scene())) : [];
    },

    // The game's fault, in its own words (English): told in the page's.
    fatal(message) {
      failWith(inTurkish(message));
    },
    ended() {
      stopAll();
      if (audio) audio.close().catch(() => {});
      showPanel('ended');
      $('again').focus();
    },
  };

  $('again').addEventListener('click', () => window.location.reload());
  start();
})();
