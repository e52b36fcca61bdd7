// Serves the web build's folder, for playing and for the browser tests.
//
//   node serve.mjs DIR [PORT]
//
// PORT 0 takes any free port; a PORT given here or in PONDRUN_WEB_PORT must be free, else it
// says so in one line and ends. Without either it serves on 8080, or on the next free port
// after it, and says so. PONDRUN_WEB_HOST names the address to listen on: 127.0.0.1 (this
// machine only) by default, 0.0.0.0 for every address, so that a phone on the same network
// can play. The last line it prints gives the address to open ("Pondrun: http://...").
//
// Every request gets a status, however malformed, and the server goes on serving: only GET and
// HEAD of a file inside the folder, named without control bytes or "..", are answered with the
// file. A file that has a Brotli (FILE.br) or gzip (FILE.gz) copy made by the build beside it is
// sent compressed to a browser that accepts that encoding. It needs nothing beyond node (a
// well-kept static server from npm would do the same, at the cost of a dependency for `run`).
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pipeline } from 'node:stream';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.gif': 'image/gif',
  '.bmp': 'image/bmp',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.wav': 'audio/wav',
};
// The build's compressed copies, best first: the file's name plus SUFFIX, sent as ENCODING.
const ENCODINGS = [
  { encoding: 'br', suffix: '.br' },
  { encoding: 'gzip', suffix: '.gz' },
];
const DEFAULT_PORT = 8080;
const TRIES = 20;                // ports tried after the default one
const MAX_PATH = 1024;           // longer request targets are refused (414)
const MAX_HEADER_BYTES = 8192;   // larger request heads are refused (431)
const IDLE_MS = 30000;           // a connection that moves nothing for this long is closed
const HEAD_MS = 10000;           // the request's head must arrive within this
const MAX_CONNECTIONS = 2000;    // more at once are refused by the system's queue

// Where the server is given its folder and its port.
const root = path.resolve(process.argv[2] || '.');
const chosen = process.argv[3] ?? (process.env.PONDRUN_WEB_PORT || undefined);  // empty: unset
const chosenBy = process.argv[3] !== undefined ? 'the command line' : 'PONDRUN_WEB_PORT';
const host = process.env.PONDRUN_WEB_HOST || '127.0.0.1';

function fail(line) {
  console.error(line);
  process.exit(1);
}

if (chosen !== undefined && (!/^\d{1,5}$/.test(chosen) || Number(chosen) > 65535)) {
  fail(`Pondrun: the port from ${chosenBy} must be a number from 0 to 65535, not "${chosen}".`);
}

// Ends a request with a status and a short plain text (none for HEAD).
function answer(req, res, status, extra = {}) {
  if (res.headersSent) {
    res.destroy();
    return;
  }
  const body = req.method === 'HEAD' || status === 304 ? '' : `${status} ${http.STATUS_CODES[status] || ''}\n`;
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(body), ...extra });
  res.end(body);
}

// The file a request names inside the folder, or the status that refuses it.
function fileOf(target) {
  if (target.length > MAX_PATH) return { status: 414 };
  // The absolute form a proxy sends ("GET http://host/x") names its path.
  if (/^https?:\/\//i.test(target)) target = target.replace(/^https?:\/\/[^/?#]*/i, '') || '/';
  if (!target.startsWith('/')) return { status: 400 };
  let name = target.replace(/[?#].*$/s, '');
  try {
    name = decodeURIComponent(name);
  } catch {
    return { status: 400 };  // bad percent-encoding
  }
  // Control bytes (NUL above all) and backslashes name no file of the build.
  if (/[\u0000-\u001f\u007f\\]/.test(name)) return { status: 400 };
  if (name.split('/').some((part) => part === '..')) return { status: 403 };
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name));
  // Nothing outside the folder, whatever the request says.
  if (!file.startsWith(root + path.sep)) return { status: 403 };
  return { file };
}

// The encodings the request accepts, from its Accept-Encoding ("br;q=0" refuses Brotli).
function accepted(header) {
  const ok = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (!q || Number(q.slice(2)) > 0) ok.add(name);
  }
  return ok;
}

// Opens the file and, when the request takes one, its compressed copy (one made from this
// version of the file, no older than it); resolves to { fd, size, mtime, encoding } of what
// will be sent, or null when there is no such file. Reading from the opened descriptor, the
// answer stays whole even if a rebuild replaces or removes the file meanwhile.
async function open(file, encodings) {
  let fd;
  try {
    fd = await fs.promises.open(file, 'r');
  } catch (e) {
    if (['ENOENT', 'ENOTDIR', 'EISDIR', 'ENAMETOOLONG', 'ELOOP'].includes(e.code)) return null;
    throw e;
  }
  const st = await fd.stat().catch(async (e) => { await fd.close(); throw e; });
  if (!st.isFile()) {
    await fd.close();
    return null;
  }
  for (const { encoding, suffix } of ENCODINGS) {
    if (!encodings.has(encoding)) continue;
    const packed = await fs.promises.open(file + suffix, 'r').catch(() => null);
    if (!packed) continue;
    const pst = await packed.stat().catch(() => null);
    if (pst && pst.isFile() && pst.mtimeMs >= st.mtimeMs) {
      await fd.close();
      return { fd: packed, size: pst.size, mtime: st.mtimeMs, original: st.size, encoding };
    }
    await packed.close();
  }
  return { fd, size: st.size, mtime: st.mtimeMs, original: st.size, encoding: null };
}

// Whether the file has any compressed copy, so that caches keep one answer per encoding.
function compressible(file) {
  return ENCODINGS.some(({ suffix }) => fs.existsSync(file + suffix));
}

async function serveFile(req, res) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    answer(req, res, 405, { Allow: 'GET, HEAD' });
    return;
  }
  const { file, status } = fileOf(req.url);
  if (status) {
    answer(req, res, status);
    return;
  }
  const opened = await open(file, accepted(req.headers['accept-encoding']));
  if (!opened) {
    answer(req, res, 404);
    return;
  }
  const { fd, size, mtime, original, encoding } = opened;
  // Every request asks again (no-cache); an unchanged file is answered "not modified". Ranges
  // are not offered: a Range header is ignored and the whole file sent.
  const tag = `"${original.toString(16)}-${Math.floor(mtime).toString(16)}${encoding ? '-' + encoding : ''}"`;
  const headers = {
    ETag: tag,
    'Cache-Control': 'no-cache',
    'Accept-Ranges': 'none',
    'X-Content-Type-Options': 'nosniff',
  };
  if (encoding || compressible(file)) headers.Vary = 'Accept-Encoding';
  if (req.headers['if-none-match'] === tag) {
    await fd.close();
    answer(req, res, 304, headers);
    return;
  }
  res.writeHead(200, {
    ...headers,
    'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
    'Content-Length': size,
    ...(encoding ? { 'Content-Encoding': encoding } : {}),
  });
  if (req.method === 'HEAD' || size === 0) {
    await fd.close();
    res.end();
    return;
  }
  // The stream closes the descriptor; a client that goes away ends it too.
  pipeline(fd.createReadStream({ start: 0, end: size - 1 }), res, () => {});
}

const server = http.createServer({ maxHeaderSize: MAX_HEADER_BYTES, requestTimeout: HEAD_MS + IDLE_MS }, (req, res) => {
  serveFile(req, res).catch(() => answer(req, res, 500));
});
server.headersTimeout = HEAD_MS;
server.maxConnections = MAX_CONNECTIONS;
server.setTimeout(IDLE_MS, (socket) => socket.destroy());
// A request that cannot even be parsed: its status, if the connection can still take one.
server.on('clientError', (err, socket) => {
  const status = err.code === 'HPE_HEADER_OVERFLOW' ? 431 : err.code === 'ERR_HTTP_REQUEST_TIMEOUT' ? 408 : 400;
  if (socket.writable && !socket.destroyed) {
    socket.end(`HTTP/1.1 ${status} ${http.STATUS_CODES[status]}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
  }
  else socket.destroy();
});

// CONNECT is not served, and says so (an upgrade is answered as a plain request).
const refuse = (req, socket) => {
  socket.on('error', () => {});
  socket.end('HTTP/1.1 405 Method Not Allowed\r\nAllow: GET, HEAD\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
};
server.on('connect', refuse);

// The addresses to open: the one listened on, or this machine's own on every network.
function addresses(port) {
  const url = (a) => `http://${a.includes(':') ? `[${a}]` : a}:${port}/`;
  if (host !== '0.0.0.0' && host !== '::') return [url(host)];
  const own = Object.values(os.networkInterfaces()).flat()
    .filter((i) => i && i.family === 'IPv4' && !i.internal).map((i) => url(i.address));
  return [url('127.0.0.1'), ...own];
}

// Says where the game is served, once.
function announce() {
  const at = server.address().port;
  if (chosen === undefined && at !== DEFAULT_PORT) console.log(`Port ${DEFAULT_PORT} is taken; serving on port ${at} instead.`);
  const all = addresses(at);
  const main = all.pop();  // on every network: one of this machine's own addresses
  for (const other of all) console.log(`Also: ${other}`);
  console.log(`Pondrun: ${main} (open it in a browser; Ctrl+C stops the server)`);
}

// Listens on PORT, or on the next of TRIES ports while they are taken.
function listen(port, tries) {
  const failed = (e) => {
    server.off('listening', listening);
    if (e.code === 'EADDRINUSE' && tries > 0) {
      listen(port + 1, tries - 1);
    } else if (e.code === 'EADDRINUSE') {
      fail(chosen !== undefined
        ? `Pondrun: port ${port} (from ${chosenBy}) is taken; free it or choose another, e.g. PONDRUN_WEB_PORT=${port + 1} ./run web`
        : `Pondrun: ports ${DEFAULT_PORT} to ${port} are all taken; choose a free one with PONDRUN_WEB_PORT.`);
    } else {
      fail(`Pondrun: cannot serve on ${host} port ${port}: ${e.message}`);
    }
  };
  const listening = () => {
    server.off('error', failed);
    // Later faults of the listening socket are told, and serving goes on.
    server.on('error', (e) => console.error(`Pondrun: ${e.message}`));
    announce();
  };
  server.once('error', failed);
  server.once('listening', listening);
  server.listen(port, host, 1024);
}

if (chosen !== undefined) listen(Number(chosen), 0);
else listen(DEFAULT_PORT, TRIES);
