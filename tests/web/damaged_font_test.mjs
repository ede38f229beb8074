// The page with a damaged font in its content pack (a copy of the built site whose font is cut short):
// the game names the damaged font once, and plays on without it: the level starts, a tap takes a step
// and no script fails. The page has no content folder of its own to take a copy from; trying one
// stopped the page ("page error: SYSCALLS.getStreamFromFD is not a function", no level started).
//   node damaged_font_test.mjs SITE_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { browserTools, launch, PHONE, Report, serve } from './harness.mjs';

const site = path.resolve(process.argv[2] || 'build/web/site');
const FONT = 'fonts/DejaVuSans-Bold.ttf';
const { chromium, executablePath } = await browserTools(site);

// The pack: "ZORVPACK", u32 count, then per file u32 name length, name, u32 size, bytes (little endian).
function withDamagedFont(pack) {
  let at = 8;
  const count = pack.readUInt32LE(at);
  at += 4;
  const out = [pack.subarray(0, 12)];
  let found = false;
  for (let i = 0; i < count; ++i) {
    const nameLength = pack.readUInt32LE(at);
    const name = pack.toString('utf8', at + 4, at + 4 + nameLength);
    const size = pack.readUInt32LE(at + 4 + nameLength);
    let bytes = pack.subarray(at + 8 + nameLength, at + 8 + nameLength + size);
    if (name === FONT) {
      bytes = bytes.subarray(0, Math.floor(bytes.length / 3));
      found = true;
    }
    const head = Buffer.alloc(8 + nameLength);
    head.writeUInt32LE(nameLength, 0);
    head.write(name, 4, 'utf8');
    head.writeUInt32LE(bytes.length, 4 + nameLength);
    out.push(head, bytes);
    at += 8 + nameLength + size;
  }
  if (!found) throw new Error(`no ${FONT} in the content pack`);
  return Buffer.concat(out);
}

const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'zorv-damaged-font-'));
for (const file of fs.readdirSync(site))
  if (!/\.(br|gz)$/.test(file)) fs.copyFileSync(path.join(site, file), path.join(copy, file));
fs.writeFileSync(path.join(copy, 'content.pack'), withDamagedFont(fs.readFileSync(path.join(site, 'content.pack'))));

const report = new Report();
const server = await serve(copy);
const browser = await launch(chromium, executablePath);
const lines = [];
try {
  const page = await (await browser.newContext(PHONE)).newPage();
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  await page.goto(server.base + '?trace=1');
  const playing = await page.waitForFunction(() => window.zorvSnapshot && window.zorvSnapshot().playing === true,
                                             null, { timeout: 120000, polling: 100 }).then(() => true, () => false);
  report.check('the level starts', playing, lines.slice(-4).join(' | '));
  const told = lines.filter((l) => l.includes(FONT) && /damaged|not a TrueType font/.test(l));
  report.check('the damaged font is named once', told.length === 1, told.join(' | ') || lines.slice(-4).join(' | '));
  const before = await page.evaluate(() => window.zorvTrace.length);
  await page.touchscreen.tap(195, 420);
  const stepped = await page.waitForFunction(
    (n) => window.zorvTrace.slice(n).some((e) => e.event === 'sound' && e.name === 'Foot_Step'), before,
    { timeout: 30000, polling: 100 }).then(() => true, () => false);
  report.check('a tap takes a step', stepped);
  report.noScriptErrors(lines);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(copy, { recursive: true, force: true });
}
process.exit(report.finish());
