// The page's designer flag in headless Chromium: ?level=Level_07 loads that level through the usual flow on a
// store in memory, so a player's saved game in localStorage is neither read nor written, even when the page is
// hidden (it saves then); without the flag the saved game is read as ever.
//   node designer_level_test.mjs SITE_DIR
import fs from 'node:fs';
import path from 'node:path';
import { browserTools, launch, PHONE, Report, serve } from './harness.mjs';

const site = path.resolve(process.argv[2] || 'build/web/site');
const { chromium, executablePath } = await browserTools(site);

// A player's saved game, as the page's store keeps it.
const SAVED = { 'zorv.Save_Data_Version': '3', 'zorv.Coins': '777', 'zorv.Current_Level_Index': '4' };
const same = (a, b) => JSON.stringify(Object.entries(a).sort()) === JSON.stringify(Object.entries(b).sort());
const report = new Report();
const server = await serve(site);
const browser = await launch(chromium, executablePath);

// The page with a saved game: the first level scene it loads, what the console said, and the store after the
// page was hidden.
async function open(query) {
  const context = await browser.newContext(PHONE);
  await context.addInitScript((saved) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.clear();
    for (const [key, value] of Object.entries(saved)) localStorage.setItem(key, value);
  }, SAVED);
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(server.base + '?trace=1' + query);
  let level = null;
  try {
    await page.waitForFunction(() => (window.zorvTrace || []).some((e) => e.event === 'scene' && e.op === 'load' &&
                                                                     e.name !== 'Game'), null, { timeout: 120000 });
    level = await page.evaluate(() => window.zorvTrace.find((e) => e.event === 'scene' && e.op === 'load' &&
                                                              e.name !== 'Game').name);
    await page.waitForFunction(() => window.zorvSnapshot && window.zorvSnapshot().playing, null,
                               { timeout: 120000 });
  } catch (e) {
    lines.push('timed out: ' + e.message);
  }
  // Hidden, the page saves.
  await page.evaluate(async () => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
    await new Promise((done) => setTimeout(done, 500));
  });
  const store = await page.evaluate(() => Object.fromEntries(Object.keys(localStorage).filter((k) => k.startsWith('zorv.'))
    .map((k) => [k, localStorage.getItem(k)])));
  await context.close();
  return { level, lines, store };
}

try {
  const designed = await open('&level=Level_07');
  report.check('?level=Level_07 loads Level_07 first', designed.level === 'Level_07',
               `${designed.level}; ${designed.lines.slice(-4).join(' | ')}`);
  report.check('the page says it plays that level alone on a store in memory',
               designed.lines.includes('web: ?level=Level_07: that level alone, on a store in memory'));
  report.check('the player\'s saved game is neither read nor written',
               designed.lines.includes('Game data invalid!') && same(designed.store, SAVED),
               JSON.stringify(designed.store).slice(0, 200));

  const missing = await open('&level=Level_99');
  report.check('a level the content lacks is told, and the lists play as usual on a store in memory',
               missing.lines.some((l) => l.startsWith('web: ?level=Level_99: the content has no scene of that name')) &&
               missing.level !== 'Level_99' && same(missing.store, SAVED),
               `${missing.level}; ${missing.lines.slice(-3).join(' | ')}`);

  const usual = await open('');
  report.check('without the flag the saved game is read and saved again', usual.lines.includes('Game Data Loaded!') &&
               usual.store['zorv.Coins'] === '777' && Object.keys(usual.store).length > Object.keys(SAVED).length,
               JSON.stringify(usual.store).slice(0, 200));
} finally {
  await browser.close();
  server.close();
}
process.exit(report.finish());
