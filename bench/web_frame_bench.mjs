// The page's CPU per frame while its bot plays the heaviest level in this machine's headless Chromium,
// 390 x 844 points at two pixels a point (the page caps its canvas at 1.5 pixels a point; the canvas's size is
// read from the page and printed with the figures): the medians of the page's own probe
// (update: the frame outside the render phase; render: the render phase, the GL calls included), each
// against its budget (`make bench`). Writes the figures to build/bench/web_frame.json (tools/web_figures.py).
//   node bench/web_frame_bench.mjs [SITE_DIR] [--runs N] [--seconds S] [--out FILE]
// A figure is one entry of FIGURES: a name, a unit, a budget and how to read it from one run's probe.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', 'tests', 'web', 'package.json'));
const { chromium } = require('playwright-core');
const { findChromium, launch, serve } = await import(path.join(here, '..', 'tests', 'web', 'harness.mjs'));

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? +args[args.indexOf(name) + 1] : fallback);
const site = path.resolve(args.find((a, i) => !a.startsWith('--') && !args[i - 1]?.startsWith('--')) ||
                          path.join(here, '..', 'build', 'web', 'site'));
const runs = option('--runs', 3);
const seconds = option('--seconds', 60);
const out = path.resolve(args.includes('--out') ? args[args.indexOf('--out') + 1]
                                                : path.join(here, '..', 'build', 'bench', 'web_frame.json'));
// The last of the default list (Game_Control's Level_List_1) in the levels' file.
const HEAVIEST_LEVEL_INDEX = JSON.parse(fs.readFileSync(path.join(here, '..', 'content', 'levels', 'levels.json')))
  .levels.filter((level) => level.lists.includes(1)).length - 1;

export const FIGURES = [
  // The median of each frame's update and render together (the sum of the two medians before the
  // probe kept the frame's own).
  { name: 'page CPU per frame, update + render', unit: 'ms', budget: 1.5,
    read: (probe) => (probe.frame ? probe.frame.median : probe.update.median + probe.render.median) },
  { name: 'page CPU per frame, mean', unit: 'ms', budget: null, read: (probe) => probe.frame?.mean ?? NaN },
  { name: 'page CPU per frame, update', unit: 'ms', budget: null, read: (probe) => probe.update.median },
  { name: 'page CPU per frame, render', unit: 'ms', budget: null, read: (probe) => probe.render.median },
];

async function oneRun(browser, base) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                             hasTouch: true, isMobile: true });
  // A saved game that has reached the heaviest level.
  await context.addInitScript((index) => {
    if (localStorage.getItem('zorv.Current_Level_Index') !== null) return;
    localStorage.setItem('zorv.Save_Data_Version', '3');
    localStorage.setItem('zorv.Current_Level_Index', String(index));
  }, HEAVIEST_LEVEL_INDEX);
  const page = await context.newPage();
  await page.goto(base + '?trace=1');
  await page.waitForFunction(() => window.zorvSnapshot && window.zorvSnapshot().playing === true, null,
                             { timeout: 60000 });
  const level = (await page.evaluate(() => window.zorvSnapshot())).level_index;
  const canvas = await page.evaluate(() => { const c = document.getElementById('canvas'); return `${c.width}x${c.height}`; });
  await page.evaluate(() => window.zorvBot('end'));
  // The probe keeps the latest 3,600 frames: these are all frames of play.
  await page.waitForTimeout(seconds * 1000);
  const probe = await page.evaluate(() => window.zorvFrameTimes());
  await page.evaluate(() => window.zorvBot(''));
  await context.close();
  return { level, canvas, probe };
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };

const executablePath = findChromium();
if (!executablePath || !fs.existsSync(path.join(site, 'index.html'))) {
  console.log(`web frame benchmark skipped: ${executablePath ? 'no built page in ' + site + ' (make web)' : 'no chromium'}`);
  process.exit(0);
}
const server = await serve(site);
const browser = await launch(chromium, executablePath);
const loadBefore = os.loadavg()[0];
try {
  const results = [];
  for (let i = 0; i < runs; ++i) results.push(await oneRun(browser, server.base));
  const figures = [];
  console.log(`page frames in headless Chromium (SwiftShader), ${runs} runs of ${seconds} s of the bot playing ` +
              `level index ${results.map((r) => r.level).join(', ')}, canvas ${[...new Set(results.map((r) => r.canvas))].join(', ')}`);
  console.log(`${'figure'.padEnd(40)} ${'median'.padStart(9)} ${'worst'.padStart(9)} ${'budget'.padStart(9)}`);
  for (const f of FIGURES) {
    const values = results.map((r) => f.read(r.probe));
    const worst = Math.max(...values);
    figures.push({ name: f.name, unit: f.unit, median: +median(values).toFixed(3), worst: +worst.toFixed(3), budget: f.budget });
    const verdict = f.budget === null ? '' : worst <= f.budget ? '  within' : '  OVER';
    console.log(`${f.name.padEnd(40)} ${(median(values).toFixed(3) + ' ' + f.unit).padStart(9)} ` +
                `${(worst.toFixed(3) + ' ' + f.unit).padStart(9)} ${(f.budget === null ? '' : f.budget + ' ' + f.unit).padStart(9)}${verdict}`);
  }
  console.log('frames per run: ' + results.map((r) => r.probe.frames).join(', '));
  fs.mkdirSync(path.dirname(out), { recursive: true });
  fs.writeFileSync(out, JSON.stringify({
    site, runs, seconds, levels: results.map((r) => r.level), frames: results.map((r) => r.probe.frames),
    cores: os.cpus().length, load: +loadBefore.toFixed(1), load_after: +os.loadavg()[0].toFixed(1), figures,
  }, null, 2) + '\n');
} finally {
  await browser.close();
  server.close();
}
