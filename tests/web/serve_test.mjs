// tools/serve.py as `make play` runs it over the built page: every file, asked for as Brotli, gzip or
// plain, decodes to the very bytes the build wrote, with the coding, type and headers a careful
// static host sends; a repeated request with the ETag gets 304 and no body.
//   node serve_test.mjs SITE_DIR
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { Report } from './harness.mjs';

const site = path.resolve(process.argv[2] || 'build/web/site');
const serveScript = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'tools', 'serve.py');
if (!fs.existsSync(path.join(site, 'index.html'))) {
  console.error(`serve_test: no built page in ${site} (make web)`);
  process.exit(1);
}

function get(port, file, headers) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: '/' + file, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const decoders = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };
const types = { '.html': /^text\/html/, '.js': /^text\/javascript$/, '.css': /^text\/css$/, '.wasm': /^application\/wasm$/,
                '.json': /^application\/json$/, '.webmanifest': /^application\/manifest\+json$/, '.png': /^image\/png$/,
                '.pack': /^application\/octet-stream$/ };

const server = spawn('python3', [serveScript, '--port', '0', site], { env: { ...process.env, ZORV_SERVE_QUIET: '1' } });
const port = await new Promise((resolve, reject) => {
  let out = '';
  server.stdout.on('data', (d) => {
    out += d;
    const m = out.match(/127\.0\.0\.1:(\d+)/);
    if (m) resolve(+m[1]);
  });
  server.on('exit', (code) => reject(new Error('serve.py exited with ' + code)));
});

const report = new Report();
try {
  const policy = fs.readFileSync(path.join(site, 'index.html'), 'utf8')
    .match(/http-equiv="Content-Security-Policy"\s+content="([^"]*)"/)[1];
  const files = fs.readdirSync(site).filter((f) => !/\.(br|gz)$/.test(f));
  report.check('the release holds the page, the game and the content',
               ['index.html', 'page.js', 'page.css', 'zorv.js', 'zorv.wasm', 'content.pack', 'manifest.webmanifest']
                 .every((f) => files.includes(f)), files.join(' '));
  // What each kind of browser offers, and the coding it must get back where the build wrote one.
  const offers = [{ offer: 'gzip, deflate, br', want: 'br' }, { offer: 'gzip', want: 'gzip' },
                  { offer: 'br;q=0, gzip', want: 'gzip' }, { offer: '', want: undefined }];
  for (const file of files) {
    const built = fs.readFileSync(path.join(site, file));
    for (const { offer, want } of offers) {
      const sibling = { br: '.br', gzip: '.gz' }[want];
      const expected = sibling && fs.existsSync(path.join(site, file + sibling)) ? want : undefined;
      const res = await get(port, file, offer ? { 'Accept-Encoding': offer } : {});
      const coding = res.headers['content-encoding'];
      let body = res.body;
      if (coding) body = decoders[coding](body);
      report.check(`${file} offered "${offer}": ${expected || 'plain'}, decodes to what was built`,
                   res.status === 200 && coding === expected && body.equals(built) &&
                   +res.headers['content-length'] === res.body.length,
                   `status ${res.status}, coding ${coding}, ${body.length} of ${built.length} bytes`);
      if (offer !== 'gzip, deflate, br') continue;
      report.check(`${file}: type, nosniff, caching`,
                   types[path.extname(file)].test(res.headers['content-type'] || '') &&
                   res.headers['x-content-type-options'] === 'nosniff' && res.headers['cache-control'] === 'no-cache' &&
                   /Accept-Encoding/.test(res.headers.vary || '') && !!res.headers.etag && !res.headers['x-frame-options'],
                   JSON.stringify(res.headers));
      const again = await get(port, file, { 'Accept-Encoding': offer, 'If-None-Match': res.headers.etag });
      report.check(`${file}: asked again with its ETag, 304 and no body`, again.status === 304 && again.body.length === 0,
                   `status ${again.status}`);
    }
  }
  // Compressed siblings exist where they pay: the big downloads.
  for (const file of ['zorv.wasm', 'zorv.js', 'content.pack'])
    report.check(`${file} has .br and .gz beside it`,
                 fs.existsSync(path.join(site, file + '.br')) && fs.existsSync(path.join(site, file + '.gz')));
  const page = await get(port, '', { 'Accept-Encoding': 'br' });
  report.check('the page carries its content security policy as a header, framing allowed',
               page.headers['content-security-policy'] === policy && !/frame-ancestors/.test(policy),
               page.headers['content-security-policy']);
  const outside = await get(port, '../../../etc/passwd', {});
  report.check('nothing outside the site is served', outside.status === 404, `status ${outside.status}`);
} finally {
  server.kill();
}
process.exit(report.finish());
