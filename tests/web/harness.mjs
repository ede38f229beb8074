// What the browser tests share: a same-origin server of the built page, Debian's chromium through
// playwright-core, real touches through the DevTools protocol, and a small report of checks.
import { execSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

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

export class Report {
  constructor() { this.results = []; }
  check(name, ok, detail = '') {
    this.results.push(!!ok);
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
    return !!ok;
  }
  finish() {
    const failed = this.results.filter((r) => !r).length;
    console.log(`${this.results.length - failed} passed, ${failed} failed`);
    return failed ? 1 : 0;
  }
}
