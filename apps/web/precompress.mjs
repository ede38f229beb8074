// The last step of the release page: writes index.html (with the sizes of the big downloads, so the
// loading bar can count what arrives even when the server sends it compressed) and, beside every file
// worth it, NAME.br (Brotli, quality 11) and NAME.gz (gzip: zopfli's, 6 % smaller than gzip -9 and read by
// every gzip decoder, or zlib's -9 where zopfli is not installed) for a server that sends precompressed
// files (tools/serve.py, nginx's gzip_static and brotli_static, Caddy's precompressed).
//   node precompress.mjs PAGE_INDEX_HTML SITE_DIR
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [indexSource, site] = process.argv.slice(2);
if (!indexSource || !site) {
  console.error('usage: node precompress.mjs PAGE_INDEX_HTML SITE_DIR');
  process.exit(1);
}

const counted = ['zorv.wasm', 'content.pack'];
const sizes = {};
for (const name of counted) sizes[name] = fs.statSync(path.join(site, name)).size;
const html = fs.readFileSync(indexSource, 'utf8');
if (!html.includes('data-sizes=""')) {
  console.error(`precompress: ${indexSource} has no data-sizes="" to fill`);
  process.exit(1);
}
fs.writeFileSync(path.join(site, 'index.html'), html.replace('data-sizes=""', `data-sizes='${JSON.stringify(sizes)}'`));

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
