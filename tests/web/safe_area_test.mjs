// A phone with a notch and a home bar (safe-area insets emulated through the DevTools protocol): the scene is
// drawn to the screen's edges, the interface keeps inside the safe area, and the touch surface covers the
// whole view (a finger in the notch's strip still walks the giant).
//   node safe_area_test.mjs SITE_DIR [--screenshot FILE.png]
import fs from 'node:fs';
import path from 'node:path';
import { browserTools, Finger, launch, PHONE, pngPixels, Report, serve } from './harness.mjs';

const args = process.argv.slice(2);
const site = path.resolve(args[0] || 'build/web/site');
const shotAt = args.indexOf('--screenshot') >= 0 ? args[args.indexOf('--screenshot') + 1] : null;
const { chromium, executablePath } = await browserTools(site);
const INSETS = { top: 47, bottom: 34, left: 0, right: 0 };
const report = new Report();
const server = await serve(site);
const browser = await launch(chromium, executablePath);
try {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  await session.send('Emulation.setSafeAreaInsetsOverride', { insets: INSETS });
  const finger = new Finger(session);
  await page.goto(server.base + '?trace=1', { waitUntil: 'commit' });
  const ready = await page.waitForFunction(() => window.zorvSnapshot && window.zorvSnapshot().playing === true, null,
                                           { timeout: 120000, polling: 100 }).then(() => true, () => false);
  report.check('the first level becomes ready', ready);
  await page.waitForTimeout(500);

  const box = await page.locator('#canvas').boundingBox();
  report.check('the canvas covers the whole screen, notch and home bar included',
               box.x === 0 && box.y === 0 && box.width === 390 && box.height === 844,
               `${box.x},${box.y} ${box.width} x ${box.height}`);

  // The scene reaches the edges: the strips under the notch and the home bar are drawn, not the page's bars.
  const shot = await page.screenshot({ scale: 'css' });
  if (shotAt) fs.writeFileSync(shotAt, shot);
  const px = pngPixels(shot);
  const pageBar = (p) => Math.abs(p[0] - 0x17) < 6 && Math.abs(p[1] - 0x19) < 6 && Math.abs(p[2] - 0x2a) < 6;
  let bars = 0;
  for (const y of [2, 20, 40, px.height - 3, px.height - 20]) for (let x = 10; x < px.width; x += 40) bars += pageBar(px.at(x, y));
  report.check('the scene is drawn under the notch and the home bar', bars === 0, `${bars} samples of the page's bar colour`);

  // The interface keeps inside the safe area: the coin counter and the level's progress below the notch, the
  // hint above the home bar.
  const inside = [];
  for (const name of ['Game_Screen/Coins', 'Game_Screen/Progress_Bar', 'Game_Screen/Sound_Switch']) {
    const rect = await page.evaluate((p) => window.zorvRect ? window.zorvRect(p) : null, name);
    if (rect) inside.push({ name, ok: rect.top >= INSETS.top - 0.5 && rect.bottom <= 844 - INSETS.bottom + 0.5, rect });
  }
  report.check('the interface keeps inside the safe area', inside.length === 3 && inside.every((r) => r.ok),
               JSON.stringify(inside.map((r) => [r.name, Math.round(r.rect.top), Math.round(r.rect.bottom)])));

  // The touch surface covers the whole view: a hold in the notch's strip steps.
  const from = await page.evaluate(() => window.zorvTrace.length);
  await finger.down(195, 20);
  await page.waitForTimeout(500);
  await finger.up();
  const stepped = await page.waitForFunction((n) => window.zorvTrace.slice(n).some((e) => e.event === 'sound' && e.name === 'Foot_Step'),
                                             from, { timeout: 20000, polling: 100 }).then(() => true, () => false);
  report.check('a finger in the notch\'s strip walks the giant', stepped);
} finally {
  await browser.close();
  server.close();
}
process.exit(report.finish());
