// What the browser tests share: a same-origin server of the built page, Debian's chromium through
// playwright-core, real touches through the DevTools protocol, and a small report of checks.
import { execSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

export const SKIP = 77;

// The chromium on PATH, or null.
export function findChromium() {
  try {
    return execSync('command -v chromium || command -v chromium-browser', { stdio: ['ignore', 'pipe', 'ignore'] })
      .toString().trim() || null;
  } catch (e) {
    return null;
  }
}

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// Serves `site` on 127.0.0.1 with the types and sizes browsers need; `requests` lists every path asked for.
export async function serve(site) {
  const requests = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    requests.push(url.pathname);
    const file = path.join(site, url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname));
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Content-Length': fs.statSync(file).size, 'Cache-Control': 'no-cache' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { base: `http://127.0.0.1:${server.address().port}/`, requests, close: () => server.close() };
}

// What every browser test needs before it starts: Debian's chromium (without it the test is skipped),
// playwright-core and a built page in `site` (its file `built`); a test that lacks one ends here, saying what to do.
export async function browserTools(site, built = 'zorv.wasm') {
  const executablePath = findChromium();
  if (!executablePath) {
    console.log('skipped: no chromium on PATH');
    process.exit(SKIP);
  }
  let chromium;
  try {
    ({ chromium } = await import('playwright-core'));
  } catch (e) {
    console.log('FAIL playwright-core is missing: make setup (npm install in tests/web)');
    process.exit(1);
  }
  if (!fs.existsSync(path.join(site, built))) {
    console.log(`FAIL no built page in ${site}: make web`);
    process.exit(1);
  }
  return { chromium, executablePath };
}

// The arguments of a screenshot script, `SITE_DIR OUT_DIR [more...]`: the page's folder, the folder the pictures
// go to (made here; `defaultOut` when not given) and the rest.
export function screenshotArgs(defaultOut) {
  const [siteArg, outArg, ...rest] = process.argv.slice(2);
  const site = path.resolve(siteArg || 'build/web/site');
  const out = path.resolve(outArg || defaultOut);
  fs.mkdirSync(out, { recursive: true });
  return { site, out, rest };
}

export async function launch(chromium, executablePath) {
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath, headless: true, args });
}

// A phone: 390 x 844 CSS pixels at three device pixels each, touch only.
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// One finger through the DevTools protocol, as the phone's touchscreen delivers it.
export class Finger {
  constructor(session) { this.session = session; }
  async down(x, y) {
    await this.session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  }
  async up() {
    await this.session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  async tap(x, y) {
    await this.down(x, y);
    await this.up();
  }
}

// The centre of a page element (CSS pixels) once it is shown, or null after `timeout` ms: the test ads'
// panel and its buttons are the page's, over the canvas.
export async function elementCentre(page, selector, timeout = 30000) {
  try {
    await page.waitForFunction((s) => {
      const e = document.querySelector(s);
      return e && getComputedStyle(e).visibility === 'visible' && e.getBoundingClientRect().width > 0;
    }, selector, { timeout, polling: 100 });
  } catch (e) {
    return null;
  }
  return page.evaluate((s) => {
    const box = document.querySelector(s).getBoundingClientRect();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }, selector);
}

// Whether fn(arg) held in the page within `timeout` ms (polled every 100 ms).
export async function waitFor(page, fn, arg, timeout = 120000) {
  try {
    await page.waitForFunction(fn, arg, { timeout, polling: 100 });
    return true;
  } catch (e) {
    return false;
  }
}

export class Report {
  constructor() { this.results = []; }
  check(name, ok, detail = '') {
    this.results.push(!!ok);
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
    return !!ok;
  }
  // No script error among the lines a test kept of its pages ('page error: ...').
  noScriptErrors(lines) {
    const errors = lines.filter((l) => l.startsWith('page error'));
    return this.check('no script errors', errors.length === 0, errors.slice(0, 2).join(' | '));
  }
  finish() {
    const failed = this.results.filter((r) => !r).length;
    console.log(`${this.results.length - failed} passed, ${failed} failed`);
    return failed ? 1 : 0;
  }
}

// The pixels of a PNG as Chromium's screenshots write it (8 bits a channel, RGB or RGBA, not interlaced):
// { width, height, at(x, y) -> [r, g, b] }.
export function pngPixels(buffer) {
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error('pngPixels: an unsupported PNG');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? px[y * stride + i - channels] : 0;
      const b = y > 0 ? px[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? px[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predict = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      px[y * stride + i] = (line[i] + predict) & 255;
    }
  }
  return { width, height, at: (x, y) => [...px.subarray((y * width + x) * channels, (y * width + x) * channels + 3)] };
}
