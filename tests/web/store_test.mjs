// The page's store when localStorage holds what the game did not write: a real save beside foreign
// "zorv." entries whose text or name holds a lone surrogate (text no JSON reader takes). The save loads,
// each entry that cannot be read is named in a warning, and the foreign entries are left as they were.
//   node store_test.mjs SITE_DIR
import fs from 'node:fs';
import path from 'node:path';
import { browserTools, launch, PHONE, Report, serve } from './harness.mjs';

const site = path.resolve(process.argv[2] || 'build/web/site');
const { chromium, executablePath } = await browserTools(site);

const report = new Report();
const server = await serve(site);
const browser = await launch(chromium, executablePath);
const lines = [];
try {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  // Any page of the origin will do to fill its storage before the game's first start.
  await page.goto(server.base + 'manifest.webmanifest');
  const foreign = await page.evaluate(() => {
    const save = { Save_Data_Version: '3', Coins: '652', Current_Level_Index: '2', Shop_Data: '""',
                   Shop_Screen_v02_Data: JSON.stringify('{"Unlock_Counts":[1,0,2]}') };
    for (const [key, value] of Object.entries(save)) localStorage.setItem('zorv.' + key, value);
    const odd = { 'zorv.Junk': '\ud800', 'zorv.\udc00Odd_Name': '1', 'zorv.Tail': 'ok\udbff' };
    for (const [key, value] of Object.entries(odd)) localStorage.setItem(key, value);
    return Object.keys(odd);
  });
  await page.goto(server.base + '?trace=1');
  const started = await page.waitForFunction(() => window.zorvSnapshot && window.zorvSnapshot().playing === true,
                                             null, { timeout: 120000, polling: 100 }).then(() => true, () => false);
  const state = started ? await page.evaluate(() => window.zorvSnapshot()) : {};
  report.check('the save beside the unreadable entries loads: coins, level and unlock counts',
               state.coins === 652 && state.level_index === 2 &&
               JSON.stringify(state.unlock_counts) === '[1,0,2]',
               JSON.stringify({ coins: state.coins, level: state.level_index, counts: state.unlock_counts }) +
               (started ? '' : ' ' + lines.slice(-4).join(' | ')));
  report.check('the save is not called invalid', !lines.some((l) => l.includes('Game data invalid!')));
  for (const [key, shown] of [['zorv.Junk', 'zorv.Junk'], ['zorv.\udc00Odd_Name', 'zorv.\ufffdOdd_Name'],
                              ['zorv.Tail', 'zorv.Tail']]) {
    report.check(`${shown}: skipped with a warning naming it`,
                 lines.some((l) => l.includes(`localStorage entry "${shown}" skipped`)),
                 lines.filter((l) => l.includes('prefs:')).slice(0, 4).join(' | '));
  }
  const left = await page.evaluate((keys) => keys.filter((k) => localStorage.getItem(k) !== null), foreign);
  report.check('the foreign entries are left as they were', left.length === foreign.length, left.join(' '));
  report.noScriptErrors(lines);
} finally {
  await browser.close();
  server.close();
}
process.exit(report.finish());
