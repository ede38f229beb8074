// The page in play on a phone (390 x 844 points at three pixels a point) in this machine's headless Chromium
// (SwiftShader, no GPU): frames a second while the bot plays, how long a touch takes to reach the page's
// handler and the next game frame (from the DevTools touch), and the WebGL draw calls of a frame, counted on
// the page, the most of any frame in each screen the run went through. Writes build/bench/web_play.json.
//   node bench/web_play_bench.mjs [SITE_DIR] [--seconds S] [--touches N] [--goal end|complete|fail] [--out FILE]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', 'tests', 'web', 'package.json'));
const { chromium } = require('playwright-core');
const { findChromium, launch, serve, PHONE } = await import(path.join(here, '..', 'tests', 'web', 'harness.mjs'));

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const site = path.resolve(args.find((a, i) => !a.startsWith('--') && !args[i - 1]?.startsWith('--')) ||
                          path.join(here, '..', 'build', 'web', 'site'));
const seconds = +option('--seconds', 20);
const touches = +option('--touches', 30);
const goal = option('--goal', 'end');  // the bot's: 'end' (either end), 'complete' or 'fail' (a ragdoll fall)
const out = path.resolve(option('--out', path.join(here, '..', 'build', 'bench', 'web_play.json')));

// In the page before anything else: the time of every game frame (the host sets window.zorvFrames once a
// frame), the time of every touch the page hears, and the draw calls of each frame.
function probe() {
  const frames = [];
  let count = 0, calls = 0;
  window.zorvProbe = { frames, touches: [], calls: [], last: 0 };
  Object.defineProperty(window, 'zorvFrames', {
    configurable: true,
    get: () => count,
    set: (v) => {
      count = v;
      const now = Date.now();
      frames.push(now);
      if (frames.length > 20000) frames.splice(0, 10000);
      window.zorvProbe.calls.push(calls);
      if (window.zorvProbe.calls.length > 20000) window.zorvProbe.calls.splice(0, 10000);
      window.zorvProbe.last = calls;
      calls = 0;
    },
  });
  const proto = window.WebGL2RenderingContext && WebGL2RenderingContext.prototype;
  if (proto) {
    for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements']) {
      const original = proto[name];
      proto[name] = function () { ++calls; return original.apply(this, arguments); };
    }
  }
  window.addEventListener('touchstart', () => window.zorvProbe.touches.push(Date.now()), { capture: true });
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor((s.length - 1) / 2)] : NaN; };

async function screen(page) {
  const s = await page.evaluate(() => window.zorvSnapshot());
  const shown = Object.keys(s.visible || {}).filter((k) => s.visible[k]);
  return { playing: s.playing, scene: s.scene, shown };
}

async function run(browser, base) {
  const context = await browser.newContext({ ...PHONE, deviceScaleFactor: +option('--scale', 3) });
  await context.addInitScript(probe);
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  await page.goto(base + '?trace=1');
  await page.waitForFunction(() => window.zorvSnapshot && window.zorvSnapshot().playing === true, null, { timeout: 120000 });
  const canvas = await page.evaluate(() => { const c = document.getElementById('canvas'); return [c.width, c.height]; });

  // Touches in play: a press, a frame's wait, a release, a pause; each press timed to the handler and to the
  // next game frame.
  const lags = { handler: [], frame: [] };
  for (let i = 0; i < touches; ++i) {
    const before = await page.evaluate(() => window.zorvProbe.touches.length);
    const sent = Date.now();
    await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 195, y: 600, id: 1 }] });
    await page.waitForFunction((n) => window.zorvProbe.touches.length > n, before, { timeout: 10000 });
    const heard = await page.evaluate((n) => window.zorvProbe.touches[n], before);
    await page.waitForFunction((t) => window.zorvProbe.frames[window.zorvProbe.frames.length - 1] >= t, heard,
                               { timeout: 10000, polling: 'raf' });
    const drawn = await page.evaluate((t) => window.zorvProbe.frames.find((f) => f >= t), heard);
    lags.handler.push(heard - sent);
    lags.frame.push(drawn - sent);
    await page.waitForTimeout(120);
    await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForTimeout(200);
    const now = await page.evaluate(() => window.zorvSnapshot().playing);
    if (!now) break;
  }

  // Frames a second and draw calls while the bot plays to the level's end and past it, the screens seen.
  await page.evaluate((goal) => window.zorvBot(goal), goal);
  const draws = {};
  const start = await page.evaluate(() => ({ n: window.zorvProbe.frames.length, t: Date.now() }));
  let playFrames = 0, playTime = 0;
  for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
    const a = await page.evaluate(() => ({ n: window.zorvFrames, t: Date.now(), c: window.zorvProbe.calls.length }));
    await page.waitForTimeout(500);
    const b = await page.evaluate((c) => ({ n: window.zorvFrames, t: Date.now(), most: Math.max(0, ...window.zorvProbe.calls.slice(c)) }), a.c);
    const s = await screen(page);
    const name = s.playing ? 'play' : s.shown.join('+') || s.scene || 'other';
    draws[name] = Math.max(draws[name] || 0, b.most);
    if (s.playing) { playFrames += b.n - a.n; playTime += b.t - a.t; }
  }
  const sceneScale = await page.evaluate(() => window.zorvSceneScale ?? 1);
  await page.evaluate(() => window.zorvBot(''));
  await context.close();
  return {
    canvas, scene_scale: sceneScale, fps: playTime ? (playFrames * 1000) / playTime : NaN,
    touch_to_handler_ms: median(lags.handler), touch_to_frame_ms: median(lags.frame), touches: lags.handler.length,
    draw_calls: draws, draw_calls_most: Math.max(0, ...Object.values(draws)), seconds: (Date.now() - start.t) / 1000,
  };
}

const executablePath = findChromium();
if (!executablePath || !fs.existsSync(path.join(site, 'index.html'))) {
  console.log(`web play benchmark skipped: ${executablePath ? 'no built page in ' + site + ' (make web)' : 'no chromium'}`);
  process.exit(0);
}
const server = await serve(site);
const browser = await launch(chromium, executablePath);
try {
  const load = os.loadavg()[0];
  const result = { site, load: +load.toFixed(1), cores: os.cpus().length, ...(await run(browser, server.base)) };
  result.load_after = +os.loadavg()[0].toFixed(1);
  fs.mkdirSync(path.dirname(out), { recursive: true });
  fs.writeFileSync(out, JSON.stringify(result, null, 2) + '\n');
  console.log(`page in play, 390x844 at 3 (canvas ${result.canvas.join('x')}, scene at ${(+result.scene_scale).toFixed(2)} of it), load ${result.load}-${result.load_after} on ${result.cores} cores`);
  console.log(`  frames a second in play          ${result.fps.toFixed(1)}`);
  console.log(`  touch to handler, median         ${result.touch_to_handler_ms} ms (${result.touches} touches)`);
  console.log(`  touch to next game frame, median ${result.touch_to_frame_ms} ms`);
  console.log(`  draw calls, most in a frame      ${result.draw_calls_most} ${JSON.stringify(result.draw_calls)}`);
} finally {
  await browser.close();
  server.close();
}
