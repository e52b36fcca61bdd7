// The web server (src/platform/web/serve.mjs) against what a hostile or broken client sends: a
// corpus of bad requests, each answered with a status while the game is still served after it;
// compressed copies chosen by Accept-Encoding; a file that vanishes mid-answer; clients that
// stop reading or come 500 at once; and what it says about its port. No browser needed; all
// traffic stays on 127.0.0.1.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { REPO, serve } from './lib.mjs';

const SERVE = path.join(REPO, 'src/platform/web/serve.mjs');
const INDEX = '<!doctype html><title>PONDRUN</title>\n';
const SCRIPT = 'console.log("page");\n'.repeat(200);
const BIG = 8 * 1024 * 1024;  // larger than any socket's buffers

// A small web folder: the page, a script with compressed copies, a large file, and a secret
// beside the folder that no request may reach.
let dir;
let server;
let port;
before(async () => {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'pondrun-serve-'));
  dir = path.join(top, 'web');
  fs.mkdirSync(path.join(dir, 'layout'), { recursive: true });
  fs.writeFileSync(path.join(top, 'secret.txt'), 'SECRET');
  fs.writeFileSync(path.join(dir, 'index.html'), INDEX);
  fs.writeFileSync(path.join(dir, 'page.js'), SCRIPT);
  fs.writeFileSync(path.join(dir, 'page.js.gz'), zlib.gzipSync(SCRIPT));
  fs.writeFileSync(path.join(dir, 'page.js.br'), zlib.brotliCompressSync(SCRIPT));
  fs.writeFileSync(path.join(dir, 'layout/big.bin'), Buffer.alloc(BIG, 7));
  fs.writeFileSync(path.join(dir, 'empty.json'), '');
  server = await serve(dir);
  port = Number(new URL(server.url).port);
});
after(() => {
  server?.stop();
  fs.rmSync(path.dirname(dir), { recursive: true, force: true });
});

// Sends raw bytes on a new connection (the request asks the server to close it after its
// answer); resolves to the status line's code (0 when the server
// closed without one) and everything it sent.
function raw(bytes, { ms = 5000 } = {}) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    const timer = setTimeout(() => {
      socket.destroy();
      reject(new Error('no answer within ' + ms + ' ms to ' + JSON.stringify(String(bytes).slice(0, 80))));
    }, ms);
    socket.on('data', (c) => chunks.push(c));
    socket.on('error', () => {});  // a reset after the answer is fine
    socket.on('close', () => {
      clearTimeout(timer);
      const text = Buffer.concat(chunks).toString('latin1');
      resolve({ status: Number(text.match(/^HTTP\/1\.[01] (\d{3})/)?.[1] || 0), text });
    });
    // Written, not ended: a client that half-closes first may lose its answer.
    socket.write(bytes);
  });
}

// GET or HEAD over node's client; resolves to { status, headers, body }.
function get(target, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: target, method, headers, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
      res.on('error', reject);
    });
    req.on('error', reject);
    req.end();
  });
}

// The game's page, served as ever.
async function stillServes() {
  const index = await get('/');
  assert.equal(index.status, 200);
  assert.equal(String(index.body), INDEX);
}

const request = (target, head = '') => `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n${head}\r\n`;

// Each bad request and the status it must get.
const CORPUS = [
  // Control bytes, encoded and raw.
  { what: 'an encoded NUL', send: request('/%00'), status: 400 },
  { what: 'an encoded NUL after a name', send: request('/index.html%00.png'), status: 400 },
  { what: 'an encoded line feed', send: request('/%0a'), status: 400 },
  { what: 'an encoded escape', send: request('/%1b[31m'), status: 400 },
  { what: 'an encoded DEL', send: request('/%7f'), status: 400 },
  { what: 'a raw NUL in the target', send: request('/\u0000'), status: 400 },
  { what: 'a raw escape in the target', send: request('/\u001b'), status: 400 },
  { what: 'a raw NUL in a header', send: request('/', 'X-Bad: a\u0000b\r\n'), status: 400 },
  // Bad percent-encoding.
  { what: 'a lone percent', send: request('/%'), status: 400 },
  { what: 'a percent and one digit', send: request('/%4'), status: 400 },
  { what: 'a percent and no hex', send: request('/%zz'), status: 400 },
  { what: 'an overlong UTF-8 slash', send: request('/%c0%af'), status: 400 },
  { what: 'a lone UTF-8 continuation byte', send: request('/%80'), status: 400 },
  { what: 'an unpaired surrogate', send: request('/%ed%a0%80'), status: 400 },
  // ".." in every encoding, and other ways out of the folder.
  { what: 'a plain ..', send: request('/../secret.txt'), status: 403 },
  { what: '.. deeper in', send: request('/layout/../../secret.txt'), status: 403 },
  { what: '.. encoded', send: request('/%2e%2e/secret.txt'), status: 403 },
  { what: '.. in capitals', send: request('/%2E%2E/secret.txt'), status: 403 },
  { what: '.. half encoded', send: request('/.%2e/secret.txt'), status: 403 },
  { what: '.. with an encoded slash', send: request('/..%2fsecret.txt'), status: 403 },
  { what: '.. all encoded', send: request('/%2e%2e%2fsecret.txt'), status: 403 },
  { what: '.. with a backslash', send: request('/..\\secret.txt'), status: 400 },
  { what: '.. with an encoded backslash', send: request('/%2e%2e%5csecret.txt'), status: 400 },
  { what: '.. encoded twice', send: request('/%252e%252e/secret.txt'), status: 404 },
  { what: '.. as full-width dots', send: request('/%ef%bc%8e%ef%bc%8e/secret.txt'), status: 404 },
  { what: 'a target without a slash', send: request('secret.txt'), status: 400 },
  { what: 'an absolute form leaving the folder', send: request('http://127.0.0.1/../secret.txt'), status: 403 },
  { what: 'a folder without its slash', send: request('/layout'), status: 404 },
  { what: 'a folder with no index', send: request('/layout/'), status: 404 },
  // Overlong targets and heads.
  { what: 'a 2000-byte target', send: request('/' + 'a'.repeat(2000)), status: 414 },
  { what: 'a 20000-byte target', send: request('/' + 'a'.repeat(20000)), status: 431 },
  { what: 'a 20000-byte header', send: request('/', 'X-Long: ' + 'a'.repeat(20000) + '\r\n'), status: 431 },
  { what: '2000 headers', send: request('/', 'X-A: bbbbbbbb\r\n'.repeat(2000)), status: 431 },
  // Methods other than GET and HEAD, known and not.
  ...['POST', 'PUT', 'DELETE', 'PATCH', 'OPTIONS', 'TRACE'].map((m) => (
    { what: m, send: `${m} /index.html HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n`, status: 405 })),
  { what: 'OPTIONS *', send: 'OPTIONS * HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', status: 405 },
  { what: 'CONNECT', send: 'CONNECT 127.0.0.1:22 HTTP/1.1\r\nHost: x\r\n\r\n', status: 405 },
  { what: 'a made-up method', send: 'FROG / HTTP/1.1\r\nHost: x\r\n\r\n', status: 400 },
  { what: 'a lower-case method', send: 'get / HTTP/1.1\r\nHost: x\r\n\r\n', status: 400 },
  // Broken request lines and heads.
  { what: 'no version (the oldest HTTP: the page)', send: 'GET /\r\n\r\n', status: 200 },
  { what: 'an unknown version', send: 'GET / HTTP/9.9\r\nHost: x\r\n\r\n', status: 400 },
  { what: 'bare binary', send: Buffer.from([0x16, 0x03, 0x01, 0x00, 0xa5, 0x01, 0x00]), status: 400 },
  { what: 'a header without a colon', send: request('/', 'Frog\r\n'), status: 400 },
  { what: 'two Content-Lengths', send: 'GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab', status: 400 },
  { what: 'a bad chunked body', send: 'GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n', status: 400 },
  // Ranges are not offered: the whole file, whatever the range asks.
  { what: 'a range', send: request('/index.html', 'Range: bytes=0-3\r\n'), status: 200, whole: true },
  { what: 'a range past the end', send: request('/index.html', 'Range: bytes=99999999-\r\n'), status: 200, whole: true },
  { what: 'a malformed range', send: request('/index.html', 'Range: bytes=z-q,,-\r\n'), status: 200, whole: true },
  { what: 'many ranges', send: request('/index.html', 'Range: bytes=' + '0-1,'.repeat(500) + '0-1\r\n'), status: 200, whole: true },
  // Encodings the server must not trip over.
  { what: 'a garbled Accept-Encoding', send: request('/page.js', 'Accept-Encoding: ;;q=,br;q=x,\u00ff\r\n'), status: 200 },
];

test('every bad request gets a status and the game is still served after it', async () => {
  for (const c of CORPUS) {
    const { status, text } = await raw(c.send);
    assert.equal(status, c.status, `${c.what}: ${JSON.stringify(text.slice(0, 120))}`);
    assert.ok(!text.includes('SECRET'), `${c.what}: the file outside the folder was sent`);
    if (c.whole) assert.ok(text.endsWith(INDEX) && !/Content-Range/i.test(text), `${c.what}: the whole file`);
    if (c.status === 405) assert.match(text, /\r\nAllow: GET, HEAD\r\n/i, c.what);
    await stillServes();
  }
});

test('a request cut off halfway, or never finished, leaves the server serving', async () => {
  for (const part of ['GET /index.ht', 'GET / HTTP/1.1\r\nHost: x\r\nX-A:', 'G', '']) {
    const socket = net.connect(port, '127.0.0.1');
    socket.on('error', () => {});
    await new Promise((resolve) => socket.once('connect', resolve));
    socket.write(part);
    await stillServes();  // while it hangs
    socket.destroy();
    await stillServes();
  }
});

// The compressed copy a request gets: by its Accept-Encoding, always with Vary.
const ENCODINGS = [
  { accept: 'gzip, deflate, br', gets: 'br' },
  { accept: 'br;q=1.0, gzip;q=0.8', gets: 'br' },
  { accept: 'gzip', gets: 'gzip' },
  { accept: 'br;q=0, gzip', gets: 'gzip' },
  { accept: 'BR', gets: 'br' },
  { accept: 'deflate', gets: undefined },
  { accept: 'br;q=0,gzip;q=0', gets: undefined },
  { accept: undefined, gets: undefined },
];

test('a file with compressed copies is sent in the best encoding the request accepts, with Vary', async () => {
  const unzip = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, undefined: (b) => b };
  const tags = new Set();
  for (const c of ENCODINGS) {
    const res = await get('/page.js', c.accept === undefined ? {} : { 'Accept-Encoding': c.accept });
    assert.equal(res.status, 200, c.accept);
    assert.equal(res.headers['content-encoding'], c.gets, c.accept);
    assert.equal(res.headers.vary, 'Accept-Encoding', c.accept);
    assert.equal(res.headers['content-type'], 'text/javascript; charset=utf-8', c.accept);
    assert.equal(Number(res.headers['content-length']), res.body.length, c.accept);
    assert.equal(String(unzip[c.gets](res.body)), SCRIPT, c.accept);
    tags.add(c.gets + ' ' + res.headers.etag);
    // Asked again with its tag: not modified, in the same encoding only.
    const again = await get('/page.js', { 'Accept-Encoding': c.accept ?? '', 'If-None-Match': res.headers.etag });
    assert.equal(again.status, 304, c.accept);
  }
  assert.equal(new Set([...tags].map((t) => t.split(' ')[1])).size, 3, 'one tag per encoding: ' + [...tags]);
  // HEAD: the same headers, no body.
  const head = await get('/page.js', { 'Accept-Encoding': 'br' }, 'HEAD');
  assert.equal(head.headers['content-encoding'], 'br');
  assert.equal(head.body.length, 0);
  // A file without copies has no Vary; an empty file is sent empty.
  assert.equal((await get('/index.html', { 'Accept-Encoding': 'br' })).headers.vary, undefined);
  const empty = await get('/empty.json');
  assert.deepEqual([empty.status, empty.body.length, empty.headers['content-length']], [200, 0, '0']);
});

test('a compressed copy older than its file is not sent', async () => {
  const file = path.join(dir, 'stale.js');
  fs.writeFileSync(file + '.br', zlib.brotliCompressSync('old'));
  fs.writeFileSync(file, 'new');
  const past = new Date(Date.now() - 60000);
  fs.utimesSync(file + '.br', past, past);
  const res = await get('/stale.js', { 'Accept-Encoding': 'br' });
  assert.equal(res.headers['content-encoding'], undefined);
  assert.equal(String(res.body), 'new');
});

// Requests the large file on a socket that reads nothing until resumed; resolves to it once
// the head has arrived, with `received()` counting the bytes of body so far.
function stalledDownload() {
  const socket = net.connect(port, '127.0.0.1');
  socket.on('error', () => {});
  let bytes = Buffer.alloc(0);
  let body = -1;
  socket.on('data', (c) => {
    bytes = body < 0 ? Buffer.concat([bytes, c]) : bytes;
    if (body < 0) {
      const end = bytes.indexOf('\r\n\r\n');
      if (end >= 0) body = bytes.length - end - 4;
    } else {
      body += c.length;
    }
    socket.pause();
  });
  socket.write(request('/layout/big.bin'));
  return new Promise((resolve) => {
    const check = () => (body >= 0 ? resolve({ socket, head: bytes.toString('latin1'), received: () => body }) : setTimeout(check, 10));
    check();
  });
}

test('a file removed while it is being sent is still sent whole, and then is not found', async () => {
  const file = path.join(dir, 'layout/big.bin');
  const download = await stalledDownload();
  assert.match(download.head, /^HTTP\/1\.1 200 /);
  fs.rmSync(file);
  await stillServes();
  const done = new Promise((resolve) => download.socket.on('close', resolve));
  download.socket.on('data', () => download.socket.resume());
  download.socket.resume();
  await done;
  assert.equal(download.received(), BIG);
  assert.equal((await get('/layout/big.bin')).status, 404);
  fs.writeFileSync(file, Buffer.alloc(BIG, 7));
});

test('clients that stop reading, or go away mid-file, leave the server serving', async () => {
  const stalled = await Promise.all([stalledDownload(), stalledDownload(), stalledDownload()]);
  await stillServes();
  for (const s of stalled) assert.ok(s.received() < BIG, 'a stalled client was sent less than the file');
  // One goes away after its first bytes; the rest while stalled.
  for (const s of stalled) s.socket.destroy();
  await stillServes();
  const big = await get('/layout/big.bin');
  assert.equal(big.body.length, BIG);
});

test('500 connections at once are all answered', async () => {
  const statuses = await Promise.all(Array.from({ length: 500 }, (_, i) =>
    raw(request(i % 2 ? '/' : '/page.js'), { ms: 30000 }).then((r) => r.status)));
  assert.deepEqual(statuses.filter((s) => s !== 200), []);
  await stillServes();
});

// Runs serve.mjs until it ends or says where it serves; resolves to { lines, code }.
function runServer(args, env) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [SERVE, dir, ...args], { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    const timer = setTimeout(() => { child.kill(); reject(new Error('serve.mjs neither served nor ended: ' + out)); }, 10000);
    const read = (d) => {
      out += d;
      if (/Ctrl\+C/.test(out)) {
        // Said where it serves: any more lines would come at once.
        setTimeout(() => child.kill(), 300);
      }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.on('exit', (code) => {
      clearTimeout(timer);
      resolve({ lines: out.split('\n').filter(Boolean), code });
    });
  });
}

// A port that is taken: its own listener, closed by the caller.
async function takenPort(at = 0) {
  const blocker = net.createServer();
  await new Promise((resolve) => {
    blocker.once('error', resolve);  // taken already: fine too
    blocker.listen(at, '127.0.0.1', resolve);
  });
  return { port: blocker.listening ? blocker.address().port : at, close: () => blocker.close() };
}

test('a bad or taken port is told in one line, once', async () => {
  const taken = await takenPort();
  try {
    const CASES = [
      { args: ['99999'], line: 'Pondrun: the port from the command line must be a number from 0 to 65535, not "99999".' },
      { args: [], env: { PONDRUN_WEB_PORT: 'eighty' }, line: 'Pondrun: the port from PONDRUN_WEB_PORT must be a number from 0 to 65535, not "eighty".' },
      { args: ['-1'], line: 'Pondrun: the port from the command line must be a number from 0 to 65535, not "-1".' },
      { args: [String(taken.port)], line: `Pondrun: port ${taken.port} (from the command line) is taken; free it or choose another, e.g. PONDRUN_WEB_PORT=${taken.port + 1} ./run web` },
      { args: ['0'], env: { PONDRUN_WEB_HOST: '256.1.1.1' }, line: /^Pondrun: cannot serve on 256\.1\.1\.1 port 0: / },
    ];
    for (const c of CASES) {
      const { lines, code } = await runServer(c.args, c.env);
      assert.equal(code, 1, c.args.join(' '));
      assert.equal(lines.length, 1, lines.join('\n'));
      if (c.line instanceof RegExp) assert.match(lines[0], c.line);
      else assert.equal(lines[0], c.line);
    }
  } finally {
    taken.close();
  }
});

test('with the default port taken, the port it serves on and its address are said once', async () => {
  const blocker = await takenPort(8080);  // by this test, or by something else already
  try {
    const { lines } = await runServer([], { PONDRUN_WEB_PORT: '' });
    assert.equal(lines.length, 2, lines.join('\n'));
    assert.match(lines[0], /^Port 8080 is taken; serving on port (\d+) instead\.$/);
    assert.match(lines[1], /^Pondrun: http:\/\/127\.0\.0\.1:\d+\/ \(open it in a browser; Ctrl\+C stops the server\)$/);
  } finally {
    blocker.close();
  }
});
