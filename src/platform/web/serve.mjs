// Serves the web build's folder, for playing and for the browser tests.
//
//   node serve.mjs DIR [PORT]
//
// PORT 0 takes any free port; a PORT given here or in PONDRUN_WEB_PORT must be free, else it
// says so in one line and ends. Without either it serves on 8080, or on the next free port
// after it, and says so. PONDRUN_WEB_HOST names the address to listen on: 127.0.0.1 (this
// machine only) by default, 0.0.0.0 for every address, so that a phone on the same network
// can play. The last line it prints gives the address to open ("Pondrun: http://...").
// Any static web server will do for the folder; this one needs nothing beyond node.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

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
const DEFAULT_PORT = 8080;
const TRIES = 20;  // ports tried after the default one

const root = path.resolve(process.argv[2] || '.');
const chosen = process.argv[3] ?? process.env.PONDRUN_WEB_PORT;
const chosenBy = process.argv[3] !== undefined ? 'the command line' : 'PONDRUN_WEB_PORT';
const host = process.env.PONDRUN_WEB_HOST || '127.0.0.1';

function fail(line) {
  console.error(line);
  process.exit(1);
}

if (chosen !== undefined && !/^\d+$/.test(chosen)) fail(`Pondrun: the port from ${chosenBy} must be a number, not "${chosen}".`);

const server = http.createServer((req, res) => {
  let name;
  try {
    name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name));
  // Nothing outside the folder, whatever the request says.
  if (file !== root && !file.startsWith(root + path.sep)) {
    res.writeHead(403).end();
    return;
  }
  fs.stat(file, (err, st) => {
    if (err || !st.isFile() || !['GET', 'HEAD'].includes(req.method)) {
      res.writeHead(err || !st.isFile() ? 404 : 405, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    // Every request asks again (no-cache); an unchanged file is answered "not modified".
    const tag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}"`;
    const headers = { ETag: tag, 'Cache-Control': 'no-cache' };
    if (req.headers['if-none-match'] === tag) {
      res.writeHead(304, headers).end();
      return;
    }
    res.writeHead(200, {
      ...headers,
      'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
      'Content-Length': st.size,
    });
    if (req.method === 'HEAD') res.end();
    else fs.createReadStream(file).pipe(res);
  });
});

// The addresses to open: the one listened on, or this machine's own on every network.
function addresses(port) {
  const url = (a) => `http://${a.includes(':') ? `[${a}]` : a}:${port}/`;
  if (host !== '0.0.0.0' && host !== '::') return [url(host)];
  const own = Object.values(os.networkInterfaces()).flat()
    .filter((i) => i && i.family === 'IPv4' && !i.internal).map((i) => url(i.address));
  return [url('127.0.0.1'), ...own];
}

function listen(port, tries) {
  server.once('error', (e) => {
    if (e.code === 'EADDRINUSE' && tries > 0) {
      listen(port + 1, tries - 1);
    } else if (e.code === 'EADDRINUSE') {
      fail(chosen !== undefined
        ? `Pondrun: port ${port} (from ${chosenBy}) is taken; free it or choose another, e.g. PONDRUN_WEB_PORT=${port + 1} ./run web`
        : `Pondrun: ports ${DEFAULT_PORT} to ${port} are all taken; choose a free one with PONDRUN_WEB_PORT.`);
    } else {
      fail(`Pondrun: cannot serve on ${host} port ${port}: ${e.message}`);
    }
  });
  server.listen(port, host, () => {
    const at = server.address().port;
    if (chosen === undefined && at !== DEFAULT_PORT) console.log(`Port ${DEFAULT_PORT} is taken; serving on port ${at} instead.`);
    const all = addresses(at);
    const main = all.pop();  // on every network: one of this machine's own addresses
    for (const other of all) console.log(`Also: ${other}`);
    console.log(`Pondrun: ${main} (open it in a browser; Ctrl+C stops the server)`);
  });
}

if (chosen !== undefined) listen(Number(chosen), 0);
else listen(DEFAULT_PORT, TRIES);
