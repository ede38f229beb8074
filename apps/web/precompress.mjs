// The last step of the release page: writes index.html (with the sizes of the big downloads, so the
// loading bar can count what arrives even when the server sends it compressed; the page's configuration;
// and its content security policy with the origins the build allows), sw.js (the offline copy: this
// build's files and a cache key made from their bytes), the page's scripts without their comments, and,
// beside every file worth it, NAME.br (Brotli, quality 11) and NAME.gz (gzip: zopfli's, 6 % smaller than
// gzip -9 and read by every gzip decoder, or zlib's -9 where zopfli is not installed) for a server that sends
// precompressed files (tools/serve.py, nginx's gzip_static and brotli_static, Caddy's precompressed).
// With --content, index.html's loading overlay also gets the art of the game's loading screen (its giant over
// the town, from the interface canvas's Loading_Screen), so the first paint is the picture the game then draws.
//   node precompress.mjs PAGE_DIR SITE_DIR [--collector URL] [--origins "https://a.example https://b.example"]
//                        [--content CONTENT_DIR]
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const args = process.argv.slice(2);
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
const [pageDir, site] = args;
if (!pageDir || !site) {
  console.error('usage: node precompress.mjs PAGE_DIR SITE_DIR [--collector URL] [--origins "ORIGIN ..."]');
  process.exit(1);
}
const fail = (why) => { console.error(`precompress: ${why}`); process.exit(1); };

// The collector: a path on the page's own origin or an http(s) URL, whose origin the page may then reach.
const collector = option('--collector', '/events') || '/events';
let collectorOrigin = null;
if (!collector.startsWith('/')) {
  let parsed;
  try { parsed = new URL(collector); } catch (e) { fail(`the collector ${collector} is neither a path nor a URL`); }
  if (!/^https?:$/.test(parsed.protocol)) fail(`the collector ${collector} is not http(s)`);
  collectorOrigin = parsed.origin;
}
// Origins an ad adapter loads from: scheme and host (and port) only, nothing that widens the policy further.
const origins = (option('--origins', '') || '').split(/[\s,]+/).filter(Boolean);
for (const origin of origins) {
  if (!/^https:\/\/[a-z0-9.-]+(:\d+)?$/i.test(origin) && !/^https:\/\/\*\.[a-z0-9.-]+$/i.test(origin))
    fail(`${origin} is not an origin (https://host, https://*.host or https://host:port)`);
}

function policyWith(policy) {
  const directives = policy.split(';').map((d) => d.trim()).filter(Boolean).map((d) => d.split(/\s+/));
  const add = (name, sources) => {
    if (!sources.length) return;
    let directive = directives.find((d) => d[0] === name);
    if (!directive) directives.push(directive = [name, "'self'"]);
    for (const source of sources) if (!directive.includes(source)) directive.push(source);
  };
  for (const name of ['script-src', 'connect-src', 'img-src', 'media-src', 'frame-src']) add(name, origins);
  if (collectorOrigin) add('connect-src', [collectorOrigin]);
  return directives.map((d) => d.join(' ')).join('; ');
}

// The page's own scripts travel without their whole-line comments and indentation (a quarter to a third of
// their bytes compressed): page.js here, before index.html, which the build takes to be newer, and sw.js
// below. zorv.js is the compiler's, already without; ads.js is the adapter's, as its author wrote it.
const lean = (text) => text.split('\n').filter((line) => !/^\s*\/\//.test(line)).map((line) => line.trim())
  .filter(Boolean).join('\n') + '\n';
fs.writeFileSync(path.join(site, 'page.js'), lean(fs.readFileSync(path.join(site, 'page.js'), 'utf8')));

// The loading screen's art as SVG: each shape of the game's Loading_Screen/Art/Giant (its images: rectangles,
// rounded ones, pills, ellipses, a ring cut by its fill) in canvas units, y up as the interface lays it out.
function loadingArt(contentDir) {
  const canvasFile = path.join(contentDir, 'ui', 'ui_canvas.json');
  const find = (node, name) => (node.children || []).find((c) => c.name === name);
  const search = (node) => node.name === 'Loading_Screen' ? node
    : (node.children || []).map(search).find(Boolean) ?? null;
  let giant = search(JSON.parse(fs.readFileSync(canvasFile, 'utf8')));
  for (const name of ['Art', 'Giant']) giant = giant && find(giant, name);
  if (!giant) fail(`${canvasFile} has no Loading_Screen/Art/Giant`);
  const component = (node, type) => node.components.find((c) => c.type === type);
  const colour = (c) => {
    if (typeof c === 'string') return c;
    const hex = c.slice(0, 3).map((v) => Math.round(v * 255).toString(16).padStart(2, '0')).join('');
    return '#' + hex + (c.length > 3 && c[3] < 1 ? Math.round(c[3] * 255).toString(16).padStart(2, '0') : '');
  };
  const box = component(giant, 'Rect_Transform').Size_Delta;
  const n = (v) => +v.toFixed(2);
  const shapes = giant.children.map((part) => {
    const rect = component(part, 'Rect_Transform'), image = component(part, 'Image');
    if (!rect || !image) return '';
    const [x, y] = rect.Anchored_Position, [w, h] = rect.Size_Delta;
    const angle = part.rotation ? -part.rotation[2] : 0;  // y down: clockwise is positive
    const place = `transform="translate(${n(x)} ${n(-y)})${angle ? ` rotate(${n(angle)})` : ''}"`;
    const fill = colour(image.Color ?? [1, 1, 1, 1]), sprite = image.Sprite ?? 'Rect';
    const smaller = Math.min(w, h);
    if (sprite === 'Circle') return `<ellipse ${place} rx="${n(w / 2)}" ry="${n(h / 2)}" fill="${fill}"/>`;
    if (sprite === 'Ring') {
      const width = image.Ring_Width || smaller / 8, rx = (w - width) / 2, ry = (h - width) / 2;
      const turn = Math.min(Math.max(image.Fill_Amount ?? 1, 0), 1) * 2 * Math.PI;  // clockwise from 12 o'clock
      const end = [rx * Math.sin(turn), -ry * Math.cos(turn)];
      const arc = turn >= 2 * Math.PI - 1e-6
        ? `M0 ${n(-ry)}A${n(rx)} ${n(ry)} 0 1 1 0 ${n(ry)}A${n(rx)} ${n(ry)} 0 1 1 0 ${n(-ry)}`
        : `M0 ${n(-ry)}A${n(rx)} ${n(ry)} 0 ${turn > Math.PI ? 1 : 0} 1 ${n(end[0])} ${n(end[1])}`;
      return `<path ${place} d="${arc}" fill="none" stroke="${fill}" stroke-width="${n(width)}"/>`;
    }
    const radius = sprite === 'Pill' ? smaller / 2 : sprite === 'Rounded' ? Math.min(image.Corner_Radius ?? 24, smaller / 2) : 0;
    return `<rect ${place} x="${n(-w / 2)}" y="${n(-h / 2)}" width="${n(w)}" height="${n(h)}"` +
           (radius ? ` rx="${n(radius)}"` : '') + ` fill="${fill}"/>`;
  }).join('');
  return `<svg class="art" viewBox="${n(-box[0] / 2)} ${n(-box[1] / 2)} ${n(box[0])} ${n(box[1])}" aria-hidden="true">${shapes}</svg>`;
}

const counted = ['zorv.wasm', 'content.pack'];
const sizes = {};
for (const name of counted) sizes[name] = fs.statSync(path.join(site, name)).size;
let html = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
if (!html.includes('data-sizes=""') || !html.includes('data-config=""')) fail('index.html has no data-sizes="" data-config="" to fill');
const policyTag = /(<meta\s+http-equiv="Content-Security-Policy"\s+content=")([^"]*)(")/;
if (!policyTag.test(html)) fail('index.html has no content security policy');
html = html.replace('data-sizes=""', `data-sizes='${JSON.stringify(sizes)}'`)
           .replace('data-config=""', `data-config='${JSON.stringify({ collector }).replace(/&/g, '&amp;').replace(/'/g, '&#39;')}'`)
           .replace(policyTag, (all, open, policy, close) => open + policyWith(policy) + close);
const content = option('--content', '');
if (content) {
  if (!html.includes('<!-- loading art -->')) fail('index.html has no <!-- loading art --> to fill');
  html = html.replace('<!-- loading art -->', loadingArt(content));
}
fs.writeFileSync(path.join(site, 'index.html'), html);

// The offline copy: every file of the site as served (not the compressed siblings), under a key that
// changes whenever one of them does; the remote values are not the build's (a run without them plays on
// the defaults).
const offline = fs.readdirSync(site).filter((name) => !/\.(br|gz)$/.test(name) &&
                                                  !['sw.js', 'remote_config.json'].includes(name) &&
                                                  fs.statSync(path.join(site, name)).isFile()).sort();
const hash = crypto.createHash('sha256');
for (const name of offline) hash.update(name + '\0').update(fs.readFileSync(path.join(site, name)));
const worker = fs.readFileSync(path.join(pageDir, 'sw.js'), 'utf8');
if (!worker.includes("var BUILD = '';") || !worker.includes('var FILES = [];')) fail('sw.js has no BUILD and FILES to fill');
fs.writeFileSync(path.join(site, 'sw.js'), lean(worker).replace("var BUILD = '';", `var BUILD = '${hash.digest('hex').slice(0, 16)}';`)
                                                 .replace('var FILES = [];', `var FILES = ${JSON.stringify(offline)};`));

function gzip(file, data) {
  const zopfli = spawnSync('zopfli', ['-c', file], { maxBuffer: 4 * data.length + (1 << 20) });
  if (!zopfli.error && zopfli.status === 0 && zlib.gunzipSync(zopfli.stdout).equals(data)) return zopfli.stdout;
  return zlib.gzipSync(data, { level: 9 });
}

const worth = new Set(['.html', '.js', '.css', '.wasm', '.json', '.webmanifest', '.pack']);
for (const name of fs.readdirSync(site)) {
  const file = path.join(site, name);
  if (!worth.has(path.extname(name)) || !fs.statSync(file).isFile()) continue;
  const data = fs.readFileSync(file);
  const br = zlib.brotliCompressSync(data, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
              [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length } });
  const gz = gzip(file, data);
  // A sibling that saves nothing is left out, and one left from an earlier build goes.
  for (const [suffix, packed] of [['.br', br], ['.gz', gz]]) {
    if (packed.length < data.length) fs.writeFileSync(file + suffix, packed);
    else fs.rmSync(file + suffix, { force: true });
  }
}
