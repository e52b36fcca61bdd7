// The web build's own steps on the page's files, run by the build (src/platform/web/CMakeLists.txt):
//
//   node assemble.mjs page PAGE_DIR DIR     index.html with pondrun.css inlined, page.js
//                                           minified, the manifest copied, into DIR
//   node assemble.mjs script FILE OUT       the game's script (pondrun.js) minified into OUT
//   node assemble.mjs pack DIR              picture-pack.json: every picture of pictures.json,
//                                           base64 by name, for the page to fetch at once
//   node assemble.mjs compress DIR          FILE.br and FILE.gz beside every file of DIR that
//                                           they make smaller, for serve.mjs to send
//
// JavaScript is minified by Debian's terser module (package node-terser) when it is installed; without
// it the files are copied as they are, and the build says so. A file is only written when its
// content changes, so that an unchanged build keeps its name (sw.js hashes the files).
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import zlib from 'node:zlib';

// Files that compression makes smaller; pictures in GIF and PNG are compressed already.
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.wasm', '.wav', '.bmp', '.svg']);
const SUFFIXES = ['.br', '.gz'];
const WORTH = 0.95;  // a compressed copy must save at least 5 % to be kept

function fail(line) {
  console.error('assemble.mjs: ' + line);
  process.exit(1);
}

// Writes the content unless the file holds it already.
function writeIfChanged(file, content) {
  const bytes = Buffer.from(content);
  if (fs.existsSync(file) && fs.readFileSync(file).equals(bytes)) return;
  fs.writeFileSync(file, bytes);
}

// Debian's terser module, found through NODE_PATH or where Debian puts it; null without it.
function loadTerser() {
  const require = createRequire(import.meta.url);
  for (const name of ['terser', '/usr/share/nodejs/terser']) {
    try {
      return require(name);
    } catch { /* not there */ }
  }
  console.warn('assemble.mjs: terser not found (Debian package node-terser): JavaScript copied unminified');
  return null;
}
let terser;

// JavaScript minified by terser (compressed and mangled, top-level names kept: the page and
// the game's script call each other through them), or as it is without terser.
async function minify(source) {
  if (terser === undefined) terser = loadTerser();
  if (!terser) return source;
  try {
    const out = await terser.minify(String(source), { ecma: 2020, compress: true, mangle: true });
    return out.code;
  } catch (e) {
    return fail('terser failed: ' + e.message);
  }
}

// The style sheet as one line: comments and runs of white space gone.
function minifyCss(css) {
  return css.replace(/\/\*[\s\S]*?\*\//g, '').replace(/\s+/g, ' ').replace(/\s*([{};:,>])\s*/g, '$1').trim();
}

async function page(from, to) {
  fs.mkdirSync(to, { recursive: true });
  const link = '<link rel="stylesheet" href="pondrun.css">';
  const html = fs.readFileSync(path.join(from, 'index.html'), 'utf8');
  if (!html.includes(link)) fail('index.html has no ' + link + ' to inline');
  const css = minifyCss(fs.readFileSync(path.join(from, 'pondrun.css'), 'utf8'));
  // The style sheet in the page itself: nothing blocks its first paint.
  writeIfChanged(path.join(to, 'index.html'), html.replace(link, () => '<style>' + css + '</style>'));
  writeIfChanged(path.join(to, 'page.js'), await minify(fs.readFileSync(path.join(from, 'page.js'))));
  writeIfChanged(path.join(to, 'pondrun.webmanifest'), fs.readFileSync(path.join(from, 'pondrun.webmanifest')));
}

function files(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}

// Whether the compressed copy holds exactly the source.
function unpacks(unpack, copy, source) {
  try {
    return unpack(fs.readFileSync(copy)).equals(source);
  } catch {
    return false;
  }
}

// FILE.br and FILE.gz for each file they make smaller; copies of files gone, or no longer
// worth it, are removed. A copy is never older than its file (serve.mjs ignores one that is).
// A copy that still holds its file's content is kept as it is.
function compress(dir) {
  const all = files(dir);
  const originals = all.filter((f) => !SUFFIXES.includes(path.extname(f)));
  const kept = new Set();
  for (const file of originals) {
    if (!COMPRESSIBLE.has(path.extname(file).toLowerCase())) continue;
    const st = fs.statSync(file);
    const source = fs.readFileSync(file);
    const makers = {
      '.br': () => zlib.brotliCompressSync(source, {
        params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: source.length },
      }),
      '.gz': () => zlib.gzipSync(source, { level: 9 }),
    };
    const unpack = { '.br': zlib.brotliDecompressSync, '.gz': zlib.gunzipSync };
    for (const suffix of SUFFIXES) {
      const copy = file + suffix;
      if (fs.existsSync(copy) && unpacks(unpack[suffix], copy, source)) {
        // Made from this content already: kept, and dated no earlier than its file.
        if (fs.statSync(copy).mtimeMs < st.mtimeMs) fs.utimesSync(copy, new Date(), new Date());
        kept.add(copy);
        continue;
      }
      const packed = makers[suffix]();
      if (packed.length > source.length * WORTH) continue;
      fs.writeFileSync(copy, packed);
      kept.add(copy);
    }
  }
  for (const f of all) if (SUFFIXES.includes(path.extname(f)) && !kept.has(f)) fs.rmSync(f);
}

// Every picture listed in DIR/pictures.json that is there, in one file.
function pack(dir) {
  const urls = JSON.parse(fs.readFileSync(path.join(dir, 'pictures.json'), 'utf8'));
  const packed = {};
  for (const url of urls) {
    const file = path.join(dir, url);
    if (fs.existsSync(file)) packed[url] = fs.readFileSync(file).toString('base64');
  }
  writeIfChanged(path.join(dir, 'picture-pack.json'), JSON.stringify(packed) + '\n');
}

const [what, a, b] = process.argv.slice(2);
if (what === 'page' && a && b) await page(a, b);
else if (what === 'script' && a && b) writeIfChanged(b, await minify(fs.readFileSync(a)));
else if (what === 'pack' && a) pack(a);
else if (what === 'compress' && a) compress(a);
else fail('usage: node assemble.mjs page PAGE_DIR DIR | script FILE OUT | pack DIR | compress DIR');
