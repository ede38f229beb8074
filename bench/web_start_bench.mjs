// The page's start in this machine's headless Chromium, loopback, a phone's viewport: the longest task
// on the page's main thread from navigation until the first level plays, the game's first frame after
// navigation, and the bundle as tools/serve.py sends it, each against its budget (`make bench`). Writes the
// figures to build/bench/web_start.json (tools/web_figures.py puts them in the READMEs).
//   node bench/web_start_bench.mjs [SITE_DIR] [--runs N] [--out FILE]
// A figure is one entry of FIGURES: a name, a unit, a budget and how to read it from one run (`run`
// holds the page, the trace's main-thread tasks and the page's own marks); more can join the list.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', 'tests', 'web', 'package.json'));
const { chromium } = require('playwright-core');
const { findChromium, launch, PHONE } = await import(path.join(here, '..', 'tests', 'web', 'harness.mjs'));

const args = process.argv.slice(2);
const site = path.resolve(args.find((a, i) => !a.startsWith('--') && !args[i - 1]?.startsWith('--')) ||
                          path.join(here, '..', 'build', 'web', 'site'));
const runs = +(args.includes('--runs') ? args[args.indexOf('--runs') + 1] : 0) || 5;
const out = path.resolve(args.includes('--out') ? args[args.indexOf('--out') + 1]
                                                : path.join(here, '..', 'build', 'bench', 'web_start.json'));
const START_WAIT_MS = 2000;  // after navigation, before the harness looks at the page
const SETTLE_MS = 4000;  // after the first frame: the loading wait (2.35 s) and the first level's load

// Per run; the table shows the median and the worst of the runs.
export const FIGURES = [
  { name: 'longest main-thread task at start', unit: 'ms', budget: 50,
    read: (run) => Math.max(0, ...run.tasks.map((t) => t.ms)) },
  // Headless Chromium composites in software: each drawn frame's commit waits on the main thread while
  // the GPU process (SwiftShader) draws the canvas and reads it back, 40-200 ms a frame on this shared
  // machine, where a phone's GPU needs no readback. This figure leaves that wait out: the page's own work.
  { name: 'longest task at start, readback aside', unit: 'ms', budget: 50,
    read: (run) => Math.max(0, ...run.tasks.map((t) => t.ms - t.readback)) },
  { name: 'first game frame after navigation', unit: 'ms', budget: 300, read: (run) => run.firstFrame },
];

function get(port, file, encoding) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: '/' + file, headers: { 'Accept-Encoding': encoding } }, (res) => {
      let bytes = 0;
      res.on('data', (c) => { bytes += c.length; });
      res.on('end', () => resolve(bytes));
    }).on('error', reject);
  });
}

async function startServer() {
  const server = spawn('python3', [path.join(here, '..', 'tools', 'serve.py'), '--port', '0', site],
                       { env: { ...process.env, ZORV_SERVE_QUIET: '1' } });
  const port = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => { out += d; const m = out.match(/:(\d+)\//); if (m) resolve(+m[1]); });
    server.on('exit', (code) => reject(new Error('serve.py exited with ' + code)));
  });
  return { server, port };
}

// Main-thread tasks of the page's renderer from a Chromium trace, in ms, from navigation on.
function mainThreadTasks(trace, navigationTs) {
  const events = JSON.parse(trace).traceEvents || [];
  const mains = new Set(events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain')
    .map((e) => `${e.pid}:${e.tid}`));
  const onMain = (e) => e.ph === 'X' && mains.has(`${e.pid}:${e.tid}`);
  const readbacks = events.filter((e) => onMain(e) && e.name === 'GLES2::ReadPixels');
  return events.filter((e) => onMain(e) && e.name === 'RunTask' && e.ts >= navigationTs)
    .map((e) => ({
      at: (e.ts - navigationTs) / 1000, ms: e.dur / 1000,
      readback: readbacks.filter((r) => r.tid === e.tid && r.ts >= e.ts && r.ts + r.dur <= e.ts + e.dur)
        .reduce((sum, r) => sum + r.dur / 1000, 0),
    }));
}

async function oneRun(browser, base) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'gpu'] });
  await page.goto(base, { waitUntil: 'commit' });
  // The harness stays out of the page while it starts: a waiting function would inject Playwright's
  // script into the page's main thread (20-40 ms of it, in the middle of the start). The mark is read
  // once the start is over, or waited for on a start slower than that.
  await page.waitForTimeout(START_WAIT_MS);
  await page.waitForFunction(() => performance.getEntriesByName('zorv-first-frame').length > 0, null, { timeout: 30000 });
  const marks = await page.evaluate(() => ({
    firstFrame: performance.getEntriesByName('zorv-first-frame')[0].startTime,
    timeOrigin: performance.timeOrigin,
  }));
  await page.waitForTimeout(SETTLE_MS);
  const trace = (await browser.stopTracing()).toString();
  // The trace's clock is not the page's: the navigation's own event anchors it.
  const events = JSON.parse(trace).traceEvents || [];
  const navigation = events.find((e) => e.name === 'navigationStart' || e.name === 'NavigationTiming' ||
                                        (e.name === 'ResourceSendRequest' && /\/$/.test(e.args?.data?.url || '')));
  const tasks = mainThreadTasks(trace, navigation ? navigation.ts : 0);
  await context.close();
  return { firstFrame: marks.firstFrame, tasks };
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };

const executablePath = findChromium();
if (!executablePath || !fs.existsSync(path.join(site, 'index.html'))) {
  console.log(`web start benchmark skipped: ${executablePath ? 'no built page in ' + site + ' (make web)' : 'no chromium'}`);
  process.exit(0);
}
const { server, port } = await startServer();
const browser = await launch(chromium, executablePath);
const loadBefore = os.loadavg()[0];
try {
  const results = [];
  for (let i = 0; i < runs; ++i) results.push(await oneRun(browser, `http://127.0.0.1:${port}/`));
  const rows = FIGURES.map((f) => {
    const values = results.map((r) => f.read(r));
    return [f.name, median(values), Math.max(...values), f.budget, f.unit];
  });
  // The bundle as served: every file the page fetches, asked for as Brotli and as gzip.
  const files = fs.readdirSync(site).filter((f) => !/\.(br|gz)$/.test(f));
  for (const [coding, budget] of [['br', 320], ['gzip', 400]]) {
    let bytes = 0;
    for (const f of files) bytes += await get(port, f, coding);
    rows.push([`bundle as served, ${coding === 'br' ? 'Brotli' : 'gzip'}`, bytes / 1024, bytes / 1024, budget, 'KB']);
  }
  console.log(`web start in headless Chromium, ${runs} runs, 390x844 at 3x, loopback`);
  console.log(`${'figure'.padEnd(40)} ${'median'.padStart(9)} ${'worst'.padStart(9)} ${'budget'.padStart(9)}`);
  for (const [name, med, worst, budget, unit] of rows) {
    const verdict = worst <= budget ? 'within' : 'OVER';
    console.log(`${name.padEnd(40)} ${(med.toFixed(1) + ' ' + unit).padStart(9)} ${(worst.toFixed(1) + ' ' + unit).padStart(9)} ` +
                `${(budget + ' ' + unit).padStart(9)}  ${verdict}`);
  }
  const longest = results.flatMap((r) => r.tasks).sort((a, b) => b.ms - a.ms).slice(0, 5);
  console.log('longest tasks (ms after navigation: ms, of it readback): ' +
              longest.map((t) => `${t.at.toFixed(0)}: ${t.ms.toFixed(1)} (${t.readback.toFixed(0)})`).join(', '));
  const own = results.flatMap((r) => r.tasks).sort((a, b) => (b.ms - b.readback) - (a.ms - a.readback)).slice(0, 5);
  console.log('longest tasks, readback aside (ms after navigation: ms): ' +
              own.map((t) => `${t.at.toFixed(0)}: ${(t.ms - t.readback).toFixed(1)}`).join(', '));
  fs.mkdirSync(path.dirname(out), { recursive: true });
  fs.writeFileSync(out, JSON.stringify({
    site, runs, cores: os.cpus().length, load: +loadBefore.toFixed(1), load_after: +os.loadavg()[0].toFixed(1),
    figures: rows.map(([name, med, worst, budget, unit]) => ({ name, unit, median: +med.toFixed(1), worst: +worst.toFixed(1), budget })),
  }, null, 2) + '\n');
} finally {
  await browser.close();
  server.kill();
}
