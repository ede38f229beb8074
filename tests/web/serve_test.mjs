// tools/serve.py as `make play` runs it over the built page: every file, asked for as Brotli, gzip or
// plain, decodes to the very bytes the build wrote, with the coding, type and headers a careful
// static host sends; a repeated request with the ETag gets 304 and no body. Clients that send nothing,
// drip their headers or crowd the server are cut off or told 503, and odd requests get answers.
//   node serve_test.mjs SITE_DIR
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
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

function start(...options) {
  const server = spawn('python3', [serveScript, '--port', '0', ...options, site],
                       { env: { ...process.env, ZORV_SERVE_QUIET: '1' } });
  const port = new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/127\.0\.0\.1:(\d+)/);
      if (m) resolve(+m[1]);
    });
    server.on('exit', (code) => reject(new Error('serve.py exited with ' + code)));
  });
  return { server, port };
}

// A connection that writes `text` (then `drip`, a byte every `every` ms) and keeps what comes back:
// `answer` resolves with the bytes once the server closes it, or with null when `patience` ms pass first.
function connect(port, text, { drip = '', every = 300, patience = 30000 } = {}) {
  const socket = net.connect(port, '127.0.0.1');
  socket.on('error', () => {});
  const chunks = [];
  let timer;
  socket.on('connect', () => {
    socket.write(text);
    let i = 0;
    if (drip) timer = setInterval(() => { if (i < drip.length) socket.write(drip[i++]); }, every);
  });
  socket.on('data', (c) => chunks.push(c));
  const answer = new Promise((resolve) => {
    const give = setTimeout(() => resolve(null), patience);
    socket.on('close', () => { clearTimeout(give); resolve(Buffer.concat(chunks).toString('latin1')); });
  }).finally(() => { clearInterval(timer); socket.destroy(); });
  const opened = new Promise((resolve) => socket.on('connect', resolve));
  return { answer, opened };
}

const events = fs.mkdtempSync(path.join(os.tmpdir(), 'zorv-events-'));
const { server, port: started } = start('--events', events);
const port = await started;
// A second server with a short timeout and a small cap, so clients that hold it are seen cut off soon.
const held = start('--timeout', '2', '--max-connections', '8', '--events', events);
const heldPort = await held.port;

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

  // Weights a browser should not send, and one it may: an unreadable weight refuses its coding.
  const weights = [{ offer: 'br;q=0.0.0', want: undefined }, { offer: 'br;q=abc, gzip', want: 'gzip' },
                   { offer: 'br;q=1.5, gzip;q=0.001', want: 'gzip' }, { offer: 'gzip, br;q=1.000', want: 'br' }];
  for (const { offer, want } of weights) {
    const res = await get(port, 'zorv.wasm', { 'Accept-Encoding': offer }).catch((e) => ({ status: String(e) }));
    report.check(`Accept-Encoding "${offer}": answered ${want || 'plain'}`,
                 res.status === 200 && res.headers['content-encoding'] === want, `status ${res.status}`);
  }
  // Requests that are errors get an answer with nosniff, not a dropped connection.
  const errors = [{ what: 'a NUL in the path', request: 'GET /index\0.html HTTP/1.0\r\n\r\n', status: 400 },
                  { what: 'a file that is not there', request: 'GET /nothing.js HTTP/1.0\r\n\r\n', status: 404 },
                  { what: 'a request line that is not one', request: 'GET / HTTP/one\r\n\r\n', status: 400 },
                  { what: "a request in HTTP's first form", request: 'GET /index.html\r\n\r\n', status: 200 },
                  { what: 'a method the server has not', request: 'BREW / HTTP/1.0\r\n\r\n', status: 501 }];
  for (const { what, request, status } of errors) {
    const text = await connect(port, request).answer;
    report.check(`${what}: ${status} with nosniff`,
                 text && text.startsWith(`HTTP/1.0 ${status} `) && /\r\nX-Content-Type-Options: nosniff\r\n/i.test(text),
                 JSON.stringify(text && text.slice(0, 200)));
  }

  // Clients that hold a connection (nothing sent, a request line and no end to the headers, headers a
  // byte at a time, an answer asked to be kept alive) are all closed; the short server allows 2 s for the
  // headers, and each is given 30 s before it counts as held for ever.
  const holders = [{ what: 'a silent connection', text: '' },
                   { what: 'headers that never end', text: 'GET / HTTP/1.1\r\nHost: x\r\n' },
                   { what: 'headers a byte every 300 ms', text: 'GET / HTTP/1.1\r\n', drip: 'X-Slow: ' + 'a'.repeat(200) },
                   { what: 'a keep-alive asked for', text: 'GET /page.css HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\n' }];
  const holding = holders.map((h) => ({ ...h, ...connect(heldPort, h.text, { drip: h.drip }) }));
  await Promise.all(holding.map((h) => h.opened));
  const meanwhile = await get(heldPort, 'index.html', {});
  report.check('while they are held, a page is served', meanwhile.status === 200, `status ${meanwhile.status}`);
  for (const h of holding) {
    const text = await h.answer;
    report.check(`${h.what}: closed by the server`, text !== null &&
                 (h.what.startsWith('a keep-alive') ? /^HTTP\/1\.\d 200 /.test(text) : true),
                 text === null ? 'still open after 30 s' : JSON.stringify(text.slice(0, 60)));
  }

  // Past the cap a newcomer is told 503 at once; once the crowd is cut off the server serves again.
  const crowd = Array.from({ length: 8 }, () => connect(heldPort, ''));
  await Promise.all(crowd.map((c) => c.opened));
  await new Promise((resolve) => setTimeout(resolve, 200));
  const turnedAway = await connect(heldPort, 'GET / HTTP/1.0\r\n\r\n', { patience: 1500 }).answer;
  report.check('the ninth connection at a cap of 8: 503 with nosniff, not a wait',
               turnedAway && turnedAway.startsWith('HTTP/1.1 503 ') && /nosniff/.test(turnedAway),
               JSON.stringify(turnedAway && turnedAway.slice(0, 60)));
  const dropped = await Promise.all(crowd.map((c) => c.answer));
  report.check('the crowd is cut off', dropped.every((t) => t !== null), `${dropped.filter((t) => t === null).length} still open`);
  const after = await get(heldPort, 'index.html', {});
  report.check('after the crowd, a page is served', after.status === 200, `status ${after.status}`);

  // Many held connections at the real settings do not stop a page being served.
  const many = Array.from({ length: 200 }, () => connect(port, 'GET / HTTP/1.1\r\n', { patience: 30000 }));
  await Promise.all(many.map((c) => c.opened));
  const through = await get(port, 'index.html', {});
  report.check('200 held connections: a page is still served', through.status === 200, `status ${through.status}`);
  const cut = await Promise.all(many.map((c) => c.answer));
  report.check('200 held connections: all closed within the 10 s allowed for headers (30 s given)',
               cut.every((t) => t !== null), `${cut.filter((t) => t === null).length} still open`);

  // The analytics collector: good lines appended to the day's file, bad ones refused and counted, bodies
  // bounded and timed like headers.
  const line = JSON.stringify({ event: 'progression', type: 'Start', level: 'Level000', sub_level: '', score: -1,
                                player: '5f0c2a9be3d14c7f8a21e0b6d9c4f311', session: 'a3e1f0c97b2d4e58b6c0f1a2d3e4b5c6',
                                seq: 1, time: Date.now(), version: 'test', remote: { level_list: 1 } });
  const dayFile = () => path.join(events, `events-${new Date().toISOString().slice(0, 10)}.jsonl`);
  const written = () => (fs.existsSync(dayFile()) ? fs.readFileSync(dayFile(), 'utf8') : '');
  const post = (body, extra = '') => connect(port, `POST /events HTTP/1.0\r\nContent-Length: ${Buffer.byteLength(body)}\r\n` +
                                               `Content-Type: text/plain\r\n${extra}\r\n${body}`).answer;
  const mixed = await post(`${line}\n{"event":"progression"}\n`);
  report.check('POST /events: the good line taken, the bad one refused, counted in the answer',
               /^HTTP\/1\.0 200 /.test(mixed) && /"accepted": 1, "refused": 1/.test(mixed) && written() === line + '\n',
               JSON.stringify(mixed && mixed.slice(-160)));
  const bad = await post('nonsense\n');
  report.check('POST /events of bad lines only: 400, nothing written', /^HTTP\/1\.0 400 /.test(bad) &&
               /"accepted": 0, "refused": 1/.test(bad) && written() === line + '\n', JSON.stringify(bad && bad.slice(-120)));
  const refusals = [{ what: 'without a length', request: `POST /events HTTP/1.0\r\n\r\n${line}`, status: 411 },
                    { what: 'a body past the bound, before it is sent', status: 413,
                      request: 'POST /events HTTP/1.0\r\nContent-Length: 1048577\r\n\r\n' },
                    { what: 'to another path', request: `POST /other HTTP/1.0\r\nContent-Length: 2\r\n\r\n{}`, status: 404 }];
  for (const { what, request, status } of refusals) {
    const text = await connect(port, request, { patience: 5000 }).answer;
    report.check(`POST ${what}: ${status}`, text && text.startsWith(`HTTP/1.0 ${status} `), JSON.stringify(text && text.slice(0, 80)));
  }
  const dripped = await connect(heldPort, `POST /events HTTP/1.0\r\nContent-Length: ${line.length + 1}\r\n\r\n`,
                                { drip: line + '\n', every: 100 }).answer;
  report.check('a body a byte every 100 ms is cut off within the timeout, nothing written',
               dripped !== null && !dripped.includes('200 OK') && written() === line + '\n',
               dripped === null ? 'still open after 30 s' : JSON.stringify(dripped.slice(0, 60)));
} finally {
  server.kill();
  held.server.kill();
  fs.rmSync(events, { recursive: true, force: true });
}
process.exit(report.finish());
