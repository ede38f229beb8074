// The page in play on a phone (390 x 844 points at three pixels a point) in this machine's headless Chromium
// (SwiftShader, no GPU): frames a second while the bot walks, how long a touch takes to reach the page's
// handler and the next game frame (from the DevTools touch), and the WebGL draw calls of a frame, counted on
// the page, the most of any frame in each state the runs go through: walking, the finish row, the level
// complete screen (the bot completing the level), a ragdoll's fall and the failed screen (the bot failing it),
// and both shops (opened with a finger from the game screen). Writes build/bench/web_play.json.
//   node bench/web_play_bench.mjs [SITE_DIR] [--seconds S] [--touches N] [--scale K] [--out FILE]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', 'tests', 'web', 'package.json'));
const { chromium } = require('playwright-core');
const { findChromium, launch, serve, Finger, PHONE } = await import(path.join(here, '..', 'tests', 'web', 'harness.mjs'));

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const site = path.resolve(args.find((a, i) => !a.startsWith('--') && !args[i - 1]?.startsWith('--')) ||
                          path.join(here, '..', 'build', 'web', 'site'));
const seconds = +option('--seconds', 90);  // the most a run may watch for its state
const touches = +option('--touches', 30);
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

// The state a frame's draw calls are counted for.
function stateOf(s) {
  const on = (k) => s.screens?.[k] === true || s.screens?.[k]?.visible === true;
  if (on('Shop_Screen_v01')) return 'shop list';
  if (on('Shop_Screen_v02')) return 'shop tiered';
  if (on('Level_Completed_Screen')) return 'level complete';
  if (s.player?.ragdoll) return 'fall';  // the failed screen shows over the falling giant
  if (on('Level_Failed_Screen')) return 'level failed';
  if (s.playing && (s.player?.multiplier_reached || s.player?.multiply > 1)) return 'finish';  // on the finish row
  if (s.playing) return 'walking';
  return 'other';
}

async function openPage(browser, base, query = '') {
  const context = await browser.newContext({ ...PHONE, deviceScaleFactor: +option('--scale', 3) });
  await context.addInitScript(probe);
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  await page.goto(base + '?trace=1' + query);
  await page.waitForFunction(() => window.zorvSnapshot && window.zorvSnapshot().playing === true, null, { timeout: 120000 });
  return { context, page, session, finger: new Finger(session) };
}

// Watches the page in windows of a quarter second until `done(state, seconds in it)` or `seconds` pass: the
// most draw calls of a frame for each state (a window counts when its state held from its start to its end),
// and the frames and time of the windows spent walking.
async function watch(page, { draws, walk, seen }, done) {
  const held = {};
  let before = await page.evaluate(() => ({ n: window.zorvFrames, t: Date.now(), c: window.zorvProbe.calls.length, s: window.zorvSnapshot() }));
  for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
    await page.waitForTimeout(250);
    const after = await page.evaluate((c) => ({ n: window.zorvFrames, t: Date.now(), c: window.zorvProbe.calls.length,
                                               most: Math.max(0, ...window.zorvProbe.calls.slice(c)), s: window.zorvSnapshot() }), before.c);
    const state = stateOf(after.s);
    if (state === stateOf(before.s)) {
      draws[state] = Math.max(draws[state] || 0, after.most);
      held[state] = (held[state] || 0) + (after.t - before.t) / 1000;
      seen[state] = +((seen[state] || 0) + (after.t - before.t) / 1000).toFixed(1);
      if (state === 'walking') { walk.frames += after.n - before.n; walk.time += after.t - before.t; }
    }
    before = after;
    if (done(state, held[state] || 0)) return true;
  }
  return false;
}

async function run(browser, base) {
  const draws = {}, walk = { frames: 0, time: 0 }, missed = [], seen = {}, acc = { draws, walk, seen };
  let { context, page, session } = await openPage(browser, base);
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
  const sceneScale = await page.evaluate(() => window.zorvSceneScale ?? 1);
  await context.close();

  // The bot walks the level to its end: the walk, the finish row, the level complete screen.
  ({ context, page } = await openPage(browser, base));
  await page.evaluate(() => window.zorvBot('complete'));
  if (!await watch(page, acc, (state, held) => state === 'level complete' && held >= 2)) missed.push('level complete');
  await page.evaluate(() => window.zorvBot(''));
  await context.close();

  // The bot fails a level: the ragdoll's fall under the failed screen.
  ({ context, page } = await openPage(browser, base));
  await page.evaluate(() => window.zorvBot('fail'));
  if (!await watch(page, acc, (state, held) => state === 'fall' && held >= 4)) missed.push('fall');
  await page.evaluate(() => window.zorvBot(''));
  await context.close();

  // Both shops, opened with a finger from the game screen; the tiered one is the remote value's other choice.
  for (const [state, query] of [['shop list', ''], ['shop tiered', '&remote.shop_screen=1']]) {
    let finger;
    ({ context, page, finger } = await openPage(browser, base, query));
    await page.waitForFunction(() => window.zorvFind('Game_Screen/Shop_Button') !== null, null, { timeout: 10000, polling: 100 });
    const at = await page.evaluate(() => window.zorvFind('Game_Screen/Shop_Button'));
    await finger.tap(at.x, at.y);
    if (!await watch(page, acc, (s, held) => s === state && held >= 2)) missed.push(state);
    await context.close();
  }

  return {
    canvas, scene_scale: sceneScale, fps: walk.time ? (walk.frames * 1000) / walk.time : NaN,
    touch_to_handler_ms: median(lags.handler), touch_to_frame_ms: median(lags.frame), touches: lags.handler.length,
    draw_calls: draws, draw_calls_most: Math.max(0, ...Object.values(draws)), missed, seen,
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
  console.log(`  seconds in each state            ${JSON.stringify(result.seen)}`);
  if (result.missed.length) console.log(`  never reached                    ${result.missed.join(', ')}`);
} finally {
  await browser.close();
  server.close();
}
