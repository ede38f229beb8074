// Browser smoke test: the built page loads in headless Chromium (Debian's, through playwright-core),
// the canvas shows a picture, and a tap on the open screen reaches the game.
//   node smoke_test.mjs SITE_DIR [--screenshot FILE.png] [--tap-screenshot FILE.png] [--scene NAME]
import { execSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

const args = process.argv.slice(2);
const site = path.resolve(args[0] || 'build/web/site');
const option = (name) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : undefined; };
const screenshotPath = option('--screenshot');
const tapScreenshotPath = option('--tap-screenshot');
const scene = option('--scene') || 'Game';
if (!fs.existsSync(path.join(site, 'zorv.wasm'))) {
  console.log(`skipped: no built page in ${site} (make web)`);
  process.exit(77);
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm', '.json': 'application/json' };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://localhost');
  const file = path.join(site, url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname));
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

// Distinct colours over a grid of samples of an RGB(A) PNG: a blank canvas has one or two.
function distinctColours(png) {
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at), kind = png.toString('ascii', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); type = data[9]; }
    if (kind === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  const bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= bpp ? pixels[y * stride + x - bpp] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? pixels[(y - 1) * stride + x - bpp] : 0;
      let p = v;
      if (filter === 1) p = v + a;
      else if (filter === 2) p = v + b;
      else if (filter === 3) p = v + ((a + b) >> 1);
      else if (filter === 4) {
        const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
        p = v + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
      }
      pixels[y * stride + x] = p & 255;
    }
  }
  const seen = new Set();
  for (let y = 0; y < height; y += 7)
    for (let x = 0; x < width; x += 7) {
      const i = y * stride + x * bpp;
      seen.add((pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 | (pixels[i + 2] >> 3));
    }
  return seen.size;
}

const results = [];
const check = (name, ok, detail = '') => { results.push(ok); console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`); };

const executablePath = execSync('command -v chromium || command -v chromium-browser').toString().trim();
const launchArgs = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                    '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');
const browser = await chromium.launch({ executablePath, headless: true, args: launchArgs });
const lines = [];
try {
  const context = await browser.newContext({ viewport: { width: 390, height: 780 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  await page.goto(base + '?trace=1&scene=' + encodeURIComponent(scene));
  let running = true;
  try {
    await page.waitForFunction(() => (window.zorvFrames || 0) > 30, null, { timeout: 60000 });
  } catch (e) { running = false; }
  check('the page runs frames', running, running ? '' : lines.slice(-5).join(' | '));

  const size = await page.evaluate(() => { const c = document.getElementById('canvas'); return [c.width, c.height]; });
  check('the canvas fills the page at the capped pixel ratio', size[0] === 585 && size[1] === 1170, size.join(' x '));

  const shot = await page.locator('#canvas').screenshot();
  if (screenshotPath) fs.writeFileSync(screenshotPath, shot);
  const colours = distinctColours(shot);
  check('the canvas is not blank', colours > 40, `${colours} colours`);

  // A tap on the open view while the level plays: the giant takes a step.
  let tapped = true;
  try {
    await page.waitForFunction(() => window.zorvSnapshot().playing === true, null, { timeout: 60000 });
    const before = await page.evaluate(() => window.zorvTrace.length);
    await page.touchscreen.tap(195, 330);
    const deadline = Date.now() + 30000;
    while (!(await page.evaluate((n) => window.zorvTrace.slice(n).some((e) => e.event === 'sound' && e.name === 'Foot_Step'),
                                 before))) {
      if (Date.now() > deadline) { tapped = false; break; }
      await page.waitForTimeout(100);
    }
  } catch (e) { tapped = false; }
  check('a tap reaches the game', tapped, tapped ? '' : lines.slice(-5).join(' | '));
  if (tapScreenshotPath) fs.writeFileSync(tapScreenshotPath, await page.locator('#canvas').screenshot());

  // A lost WebGL context (a phone reclaiming memory) comes back with every resource made again.
  const before = await page.evaluate(() => window.zorvFrames);
  await page.evaluate(() => {
    const ext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    ext.loseContext();
    setTimeout(() => ext.restoreContext(), 300);
  });
  let restored = true;
  try {
    await page.waitForFunction((n) => window.zorvFrames > n + 30, before, { timeout: 60000 });
  } catch (e) { restored = false; }
  const after = restored ? distinctColours(await page.locator('#canvas').screenshot()) : 0;
  check('drawing goes on after a lost context', restored && after > 40, `${after} colours`);
} finally {
  await browser.close();
  server.close();
}
const failed = results.filter((r) => !r).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
