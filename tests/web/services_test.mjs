// The page's services in headless Chromium, served by tools/serve.py as `make play` serves it: the analytics
// lines reach the collector's files when the page is hidden, each with who, when, which build and which
// remote values, and lines that could not be sent wait in the transport's own storage for the next visit;
// after one visit the game starts with no network, and a new build takes over at the next launch, not
// during the running one; when the browser will not keep the progress the page says so once, outside the
// canvas.
//   node services_test.mjs SITE_DIR
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserTools, launch, PHONE, Report, waitFor } from './harness.mjs';

const site = path.resolve(process.argv[2] || 'build/web/site');
const serveScript = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'tools', 'serve.py');
const { chromium, executablePath } = await browserTools(site, 'sw.js');

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zorv-services-'));
const events = path.join(scratch, 'events');
// A copy of the site, so that a new build can be made of it without touching the real one.
const copy = path.join(scratch, 'site');
fs.cpSync(site, copy, { recursive: true });

function serve(root, port = 0) {
  const server = spawn('python3', [serveScript, '--port', String(port), '--events', events, root],
                       { env: { ...process.env, ZORV_SERVE_QUIET: '1' } });
  const base = new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve(m[0]);
    });
    server.on('exit', (code) => reject(new Error('serve.py exited with ' + code)));
  });
  return { server, base };
}

const lines = () => {
  if (!fs.existsSync(events)) return [];
  return fs.readdirSync(events).filter((f) => /^events-\d{4}-\d\d-\d\d\.jsonl$/.test(f)).sort()
    .flatMap((f) => fs.readFileSync(path.join(events, f), 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l)));
};
async function until(test, timeout) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (await test()) return true;
    await new Promise((r) => setTimeout(r, 200));
  }
  return false;
}
const playing = (page) => waitFor(page, () => window.zorvSnapshot && window.zorvSnapshot().playing === true);
// As a phone hides a page sent to the background (a closed tab is hidden first).
async function hide(page) {
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
    delete document.hidden;
    delete document.visibilityState;
  });
}

const report = new Report();
const { server, base: started } = serve(site);
const base = await started;
let copyServer = serve(copy);
const copyBase = await copyServer.base;
const browser = await launch(chromium, executablePath);
const errors = [];
const watch = (page) => page.on('pageerror', (e) => errors.push(e.message));
try {
  // -- the lines of a visit reach the collector when the page is hidden --
  {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    watch(page);
    const posts = [];
    page.on('request', (r) => { if (r.method() === 'POST' && /\/events$/.test(r.url())) posts.push(Date.now()); });
    const opened = Date.now();
    await page.goto(base + '?trace=1&remote.shop_screen=1', { waitUntil: 'commit' });
    const ready = await playing(page);
    const hidden = Date.now();
    await hide(page);
    const arrived = await until(() => lines().some((l) => l.event === 'progression' && l.type === 'Start'), 20000);
    const got = lines();
    report.check('a level started and the page hidden: its lines are in the collector\'s day file', ready && arrived,
                 `${got.length} lines: ${got.map((l) => l.type || l.event).join(' ')}`);
    report.check('hiding the page sends at once', posts.some((t) => t >= hidden && t < hidden + 1000),
                 `posts ${posts.map((t) => t - hidden).join(' ')} ms from the hide`);
    const stored = await page.evaluate(() => {
      const keys = {};
      for (let i = 0; i < localStorage.length; ++i) keys[localStorage.key(i)] = localStorage.getItem(localStorage.key(i));
      return { keys, saved: window.zorvTrace.filter((e) => e.event === 'prefs').map((e) => e.key) };
    });
    const player = stored.keys['zorv-analytics.player'];
    const id = /^[0-9a-f]{32}$/;
    const remoteKeys = 'achievement_list level_finish level_list shop_list shop_screen';
    const bad = got.filter((l) => l.player !== player || !id.test(l.session) || l.session !== got[0].session ||
                                  !(l.time >= opened - 1000 && l.time <= Date.now()) || typeof l.version !== 'string' ||
                                  !l.version || Object.keys(l.remote).sort().join(' ') !== remoteKeys ||
                                  l.remote.shop_screen !== 1);
    report.check('each line carries the player kept by the transport, the session, the time, the build and the ' +
                 'five remote values in force', got.length >= 2 && id.test(player || '') && bad.length === 0,
                 JSON.stringify(bad[0] || got[0]));
    report.check('the lines are numbered in their session from 0', got.every((l, i) => l.seq === i),
                 got.map((l) => l.seq).join(' '));
    const saveKeys = Object.keys(stored.keys).filter((k) => k.startsWith('zorv.')).map((k) => k.slice(5));
    report.check('the save\'s entries hold only what the save writes; the transport keeps its own outside them',
                 saveKeys.length > 0 && saveKeys.every((k) => stored.saved.includes(k)) &&
                 !Object.values(stored.keys).some((v, i) => Object.keys(stored.keys)[i].startsWith('zorv.') &&
                                                            v.includes(player)),
                 Object.keys(stored.keys).join(' '));
    await context.close();
  }

  // -- offline: the lines wait in the transport's storage and go at the next visit --
  {
    const before = lines().length;
    const context = await browser.newContext(PHONE);
    await context.route('**/events', (route) => route.abort('internetdisconnected'));
    const page = await context.newPage();
    watch(page);
    await page.goto(base + '?trace=1', { waitUntil: 'commit' });
    const ready = await playing(page);
    await hide(page);
    const kept = await waitFor(page, () => JSON.parse(localStorage.getItem('zorv-analytics.unsent') || '[]').length >= 2,
                               null, 10000);
    const unsent = await page.evaluate(() => JSON.parse(localStorage.getItem('zorv-analytics.unsent') || '[]'));
    report.check('with no collector the lines are kept in the transport\'s storage, none arrives',
                 ready && kept && lines().length === before, `${unsent.length} kept`);
    await context.unroute('**/events');
    await page.reload({ waitUntil: 'commit' });
    await playing(page);
    await hide(page);
    const sessions = new Set(unsent.map((l) => JSON.parse(l).session));
    const delivered = await until(() => {
      const now = lines().slice(before);
      return [...sessions].every((s) => now.some((l) => l.session === s)) && new Set(now.map((l) => l.session)).size === 2;
    }, 20000);
    const left = await page.evaluate(() => localStorage.getItem('zorv-analytics.unsent'));
    report.check('at the next visit the kept lines are sent with the new ones, and no longer kept',
                 delivered && left === null, `${lines().length - before} arrived, still kept: ${left && left.slice(0, 80)}`);
    await context.close();
  }

  // -- after one visit the game starts offline; a new build takes over at the next launch --
  {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    watch(page);
    await page.goto(copyBase, { waitUntil: 'commit' });
    const copied = await until(() => page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      if (!registration || !registration.active) return false;
      const names = await caches.keys();
      return names.length === 1 && (await (await caches.open(names[0])).keys()).length >= 8;
    }), 60000);
    report.check('the first visit keeps the build in the offline copy once the game has drawn', copied);
    await page.close();
    // No network at all: the server is gone (the browser's own offline switch does not reach workers).
    copyServer.server.kill();
    await new Promise((resolve) => copyServer.server.on('exit', resolve));
    const offline = await context.newPage();
    watch(offline);
    const said = [];
    offline.on('console', (m) => said.push(m.text()));
    const navigated = await offline.goto(copyBase + '?trace=1', { waitUntil: 'commit' }).then(() => 'ok', (e) => e.message);
    const startedOffline = await playing(offline);
    report.check('with no server the game starts from the offline copy and plays its level', startedOffline,
                 `${navigated.slice(0, 80)}; ${said.slice(-3).join(' | ')}`);
    copyServer = serve(copy, new URL(copyBase).port);
    await copyServer.base;

    // A new build of the copy: another page and another sw.js, as the build writes them.
    const marker = '<meta name="zorv-test-build" content="two">';
    const index = path.join(copy, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>', marker + '<title>'));
    const worker = path.join(copy, 'sw.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/var BUILD = '([0-9a-f]+)'/, "var BUILD = 'newbuild$1'"));
    for (const f of ['index.html', 'sw.js']) for (const s of ['.br', '.gz']) fs.rmSync(path.join(copy, f + s), { force: true });
    await offline.reload({ waitUntil: 'commit' });
    await playing(offline);
    // Chromium looks again for a newer worker no sooner than a minute after it installed the last one.
    const waiting = await until(() => offline.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting), 120000);
    const stillOld = await offline.evaluate(() => !document.querySelector('meta[name="zorv-test-build"]'));
    report.check('a new build is fetched in the background and waits: the running page keeps its build',
                 waiting && stillOld, `waiting ${waiting}, old page ${stillOld}; ${said.filter((l) => /offline|sw/i.test(l)).join(' | ')}`);
    await offline.close();
    const next = await context.newPage();
    watch(next);
    await next.goto(copyBase, { waitUntil: 'commit' });
    const newBuild = await waitFor(next, () => !!document.querySelector('meta[name="zorv-test-build"]'), null, 10000);
    const keys = await next.evaluate(() => caches.keys());
    report.check('at the next launch the new build takes over, the old copy goes',
                 newBuild && (await until(async () => (await next.evaluate(() => caches.keys())).length === 1, 10000)),
                 `new page ${newBuild}, caches ${keys.join(' ')}`);
    await context.close();
  }

  // -- storage blocked or full: the page says so once, outside the canvas, and the game plays on --
  const storages = [
    { what: 'blocked', script: () => {
      Object.defineProperty(window, 'localStorage', { configurable: true, get: () => { throw new DOMException('blocked', 'SecurityError'); } });
    } },
    { what: 'full', script: () => {
      const set = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) {
        if (String(key).startsWith('zorv.')) throw new DOMException('full', 'QuotaExceededError');
        return set.call(this, key, value);
      };
    } },
  ];
  for (const { what, script } of storages) {
    const context = await browser.newContext(PHONE);
    await context.addInitScript(script);
    const page = await context.newPage();
    watch(page);
    await page.goto(base + '?trace=1', { waitUntil: 'commit' });
    const ready = await playing(page);
    await hide(page);  // the save that storage refuses
    const shown = await waitFor(page, () => !document.getElementById('notice').hidden, null, 10000);
    const notice = await page.evaluate(() => {
      const n = document.getElementById('notice');
      return { text: n.textContent, outside: n.parentElement === document.body && n.tagName !== 'CANVAS' };
    });
    await page.evaluate(() => document.getElementById('notice').click());
    await hide(page);  // refused again
    await page.waitForTimeout(500);
    const again = await page.evaluate(() => !document.getElementById('notice').hidden);
    const still = await page.evaluate(() => window.zorvSnapshot().playing);
    report.check(`storage ${what}: the page says once that progress is not kept, outside the canvas, and play goes on`,
                 ready && shown && notice.outside && /progress/.test(notice.text) && !again && still,
                 `ready ${ready}, shown ${shown}, again ${again}: ${notice.text.slice(0, 60)}`);
    await context.close();
  }
  report.check('no script errors', errors.length === 0, errors.slice(0, 2).join(' | '));
} finally {
  await browser.close();
  server.kill();
  copyServer.server.kill();
  fs.rmSync(scratch, { recursive: true, force: true });
}
process.exit(report.finish());
