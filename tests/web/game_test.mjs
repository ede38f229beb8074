// End-to-end test of the built page on a phone-sized touch screen in headless Chromium: the loading
// screen and its one bar, the first level, a step by a held and released finger, a level completed by
// touch with the rewarded offer watched through the test ads, the save when the page is hidden, progress
// restored from localStorage after a reload, and no request outside the page's origin. It follows the
// game through the page's trace (?trace=1).
//   node game_test.mjs SITE_DIR [--screenshots DIR]   (DIR/playing.png and DIR/completed.png)
import fs from 'node:fs';
import path from 'node:path';
import { browserTools, elementCentre, Finger, launch, PHONE, Report, serve, waitFor } from './harness.mjs';

const args = process.argv.slice(2);
const site = path.resolve(args[0] || 'build/web/site');
const option = (name) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : undefined; };
const screenshotDir = option('--screenshots');
const shoot = async (page, name) => {
  if (screenshotDir) fs.writeFileSync(path.join(screenshotDir, name), await page.screenshot({ scale: 'css' }));
};

const { chromium, executablePath } = await browserTools(site);

const report = new Report();
const server = await serve(site);
const browser = await launch(chromium, executablePath);
const lines = [];
const outside = [];
const slow = { timeout: 120000, polling: 100 };

async function snapshot(page) { return page.evaluate(() => window.zorvSnapshot()); }
// The centre of a user-interface object by its path (CSS pixels), once it is there.
async function find(page, pathName, timeout = 30000) {
  if (!(await waitFor(page, (p) => window.zorvFind(p) !== null, pathName, timeout))) return null;
  return page.evaluate((p) => window.zorvFind(p), pathName);
}
function traceSince(trace, from, event, test = () => true) {
  return trace.slice(from).find((e) => e.event === event && test(e));
}
const lastLines = () => lines.slice(-6).join(' | ');

// An interstitial the game showed (its pacing allows one after a level) is closed as a player closes it.
async function closeInterstitial(page, finger) {
  const trace = await page.evaluate(() => window.zorvTrace);
  const last = [...trace].reverse().find((e) => e.event === 'ad' || e.event === 'ad_status');
  if (!last || last.event !== 'ad' || last.call !== 'interstitial') return false;
  const close = await elementCentre(page, '#test-ad-close', 30000);
  if (!close) return false;
  await finger.tap(close.x, close.y);
  return waitFor(page, (n) => window.zorvTrace.slice(n).some((e) => e.event === 'ad_status'), trace.length, 5000);
}

try {
  const context = await browser.newContext(PHONE);
  // Every block of sound the page hands the browser, measured as it is made: its channels, its length and
  // its loudest sample.
  await context.addInitScript(() => {
    const audio = window.zorvAudio = { blocks: 0, shapes: {}, peak: 0, pending: [] };
    const make = BaseAudioContext.prototype.createBuffer;
    BaseAudioContext.prototype.createBuffer = function (...args) {
      const buffer = make.apply(this, args);
      audio.pending.push(buffer);
      return buffer;
    };
    setInterval(() => {
      for (const buffer of audio.pending.splice(0)) {
        audio.blocks++;
        const shape = `${buffer.numberOfChannels}x${buffer.length}`;
        audio.shapes[shape] = (audio.shapes[shape] || 0) + 1;
        for (let c = 0; c < buffer.numberOfChannels; ++c)
          for (const s of buffer.getChannelData(c)) if (Math.abs(s) > audio.peak) audio.peak = Math.abs(s);
      }
    }, 200);
  });
  // What crosses the ads bridge, as the game and the adapter see it: each call with the frames drawn by
  // then, and each answer the adapter gives.
  await context.addInitScript(() => {
    window.zorvAdsSeen = [];
    const seen = (what) => window.zorvAdsSeen.push({ ...what, frames: window.zorvFrames || 0,
                                                     panel: !!document.getElementById('test-ad') });
    let adapter;
    Object.defineProperty(window, 'zorvAdapter', {
      configurable: true,
      get: () => adapter,
      set: (value) => {
        adapter = {};
        for (const name of Object.keys(value)) {
          adapter[name] = (done) => {
            const panelBefore = !!document.getElementById('test-ad');
            const result = value[name](typeof done !== 'function' ? done : (status) => { seen({ answer: name, status }); done(status); });
            seen({ adapter: name, panelBefore });
            return result;
          };
        }
      }
    });
  });
  const page = await context.newPage();
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  page.on('request', (r) => { if (!r.url().startsWith(server.base) && !r.url().startsWith('data:')) outside.push(r.url()); });
  const session = await context.newCDPSession(page);
  const finger = new Finger(session);

  // -- the loading screen, then the game's first frame --
  await page.goto(server.base + '?trace=1', { waitUntil: 'commit' });
  const loadingShown = await waitFor(page, () => {
    const l = document.getElementById('loading');
    return l && getComputedStyle(l).display !== 'none' && !l.classList.contains('done');
  }, null, 10000);
  report.check('the loading screen shows while the game downloads', loadingShown);
  const started = await waitFor(page, () => (window.zorvFrames || 0) >= 1, null, 60000);
  report.check('the game draws its first frame', started, started ? '' : lastLines());

  // -- one loading screen: the page's overlay draws the game's loading picture and stays over the hidden
  // canvas while the game's own loading screen covers the game, its bar following the game's past the
  // share of the downloads and the start; when that screen fades the canvas shows and the overlay goes --
  const covered = await page.evaluate(() => ({
    overlay: !document.getElementById('loading').classList.contains('done'),
    canvasHidden: getComputedStyle(document.getElementById('canvas')).visibility === 'hidden',
    art: document.querySelectorAll('#loading svg.art > *').length,
  }));
  report.check('the page\'s overlay, with the loading screen\'s art, covers the hidden canvas as the game starts',
               covered.overlay && covered.canvasHidden && covered.art > 10, JSON.stringify(covered));
  const followed = await waitFor(page, () => {
    const bar = document.querySelector('#loading .bar').getBoundingClientRect();
    const fill = document.getElementById('loading-fill').getBoundingClientRect();
    return fill.width / bar.width > 0.6 || document.getElementById('loading').classList.contains('done');
  }, null, 60000);
  const beforeShown = await page.evaluate(() => ({
    shown: performance.getEntriesByName('zorv-canvas-shown').length > 0,
    fill: document.getElementById('loading-fill').getBoundingClientRect().width /
          document.querySelector('#loading .bar').getBoundingClientRect().width,
  }));
  report.check('the overlay\'s bar follows the game\'s while it covers the game',
               followed && beforeShown.fill > 0.6 && !beforeShown.shown,
               JSON.stringify(beforeShown));
  const revealed = await waitFor(page, () => performance.getEntriesByName('zorv-canvas-shown').length > 0, null, 60000);
  const after = await page.evaluate(() => ({
    overlayGone: getComputedStyle(document.getElementById('loading')).display === 'none',
    canvasShown: getComputedStyle(document.getElementById('canvas')).visibility === 'visible',
    frames: window.zorvFrames,
  }));
  report.check('the canvas shows and the overlay goes once the game\'s loading screen fades',
               revealed && after.overlayGone && after.canvasShown, JSON.stringify(after));
  const timing = await page.evaluate(() => {
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    const first = performance.getEntriesByName('zorv-first-frame')[0];
    return { paint: paint ? paint.startTime : null, game: first ? first.startTime : null };
  });
  console.log(`     first paint of the loading screen ${timing.paint?.toFixed(0)} ms, ` +
              `the game's first frame ${timing.game?.toFixed(0)} ms after navigation`);
  const canvasBox = await page.locator('#canvas').boundingBox();
  const canvasSize = await page.evaluate(() => { const c = document.getElementById('canvas'); return [c.width, c.height]; });
  report.check('the canvas fills the phone at a capped pixel ratio',
               canvasBox.width === 390 && canvasSize[0] === 585 && canvasSize[1] === 1266,
               `${canvasBox.width} x ${canvasBox.height} CSS, ${canvasSize.join(' x ')} pixels`);
  // The page makes the context while the wasm compiles; the game then draws with that one.
  const attributes = await page.evaluate(() => document.getElementById('canvas').getContext('webgl2').getContextAttributes());
  report.check('the game draws with the context attributes it asks for (no alpha, depth, no stencil, no multisampling)',
               attributes.alpha === false && attributes.depth === true && attributes.stencil === false &&
               attributes.antialias === false && attributes.preserveDrawingBuffer === false,
               JSON.stringify(attributes));

  // -- the first level --
  const ready = await waitFor(page, () => window.zorvSnapshot().playing === true, null, 120000);
  report.check('the first level becomes ready', ready, ready ? '' : lastLines());
  const atStart = await snapshot(page);

  // -- the sound-and-vibration switch: off and on again, kept in the store under its own key --
  const switchAt = ready ? await find(page, 'Game_Screen/Sound_Switch', 10000) : null;
  let switched = false;
  if (switchAt) {
    await finger.tap(switchAt.x, switchAt.y);
    const off = await waitFor(page, () => localStorage.getItem('zorv.Sound_And_Vibration') === '0' &&
                                          window.zorvSnapshot().muted === true, null, 10000);
    await finger.tap(switchAt.x, switchAt.y);
    const on = await waitFor(page, () => localStorage.getItem('zorv.Sound_And_Vibration') === '1' &&
                                         window.zorvSnapshot().muted === false, null, 10000);
    switched = off && on;
  }
  report.check('the sound switch turns the sound off and on, kept in the store', switched,
               switchAt ? '' : 'no Game_Screen/Sound_Switch');

  // -- a hold and release of a real finger walk the giant --
  const touchPoint = { x: canvasBox.x + canvasBox.width / 2, y: canvasBox.y + canvasBox.height * 1250 / 1920 };
  let from = (await page.evaluate(() => window.zorvTrace.length));
  await finger.down(touchPoint.x, touchPoint.y);
  await page.waitForTimeout(600);
  await finger.up();
  const stepped = await waitFor(page, (n) => window.zorvTrace.slice(n).some((e) => e.event === 'sound' && e.name === 'Foot_Step'), from, 20000);
  report.check('a hold and release walk the giant (a Foot_Step sound)', stepped, stepped ? '' : lastLines());
  await page.waitForTimeout(700);
  // The sound leaves the page as one stream of blocks of the mix, every one at or under -1 dBFS.
  const heard = await page.evaluate(() => window.zorvAudio);
  report.check('the page plays the mix, at or under -1 dBFS', heard.blocks > 0 && heard.peak <= 0.8913 &&
               heard.peak > 0.3 && Object.keys(heard.shapes).length === 1 && heard.shapes['2x512'] === heard.blocks,
               `${heard.blocks} blocks ${JSON.stringify(heard.shapes)}, peak ${heard.peak.toFixed(4)} ` +
               `(${(20 * Math.log10(heard.peak)).toFixed(2)} dBFS)`);
  await shoot(page, 'playing.png');

  // -- the level completed by touch: the page's bot turns its advice into touches on the canvas --
  await page.evaluate(() => window.zorvBot('complete'));
  const completed = await waitFor(page, () => window.zorvSnapshot().screens.Level_Completed_Screen === true, null, 240000);
  await page.evaluate(() => window.zorvBot(''));
  const afterLevel = await snapshot(page);
  report.check('a level is completed by touch', completed,
               completed ? `coins ${atStart.coins} -> ${afterLevel.coins}` : `level ${afterLevel.level_index}, ${lastLines()}`);
  if (completed) await shoot(page, 'completed.png');

  // -- the rewarded offer through the test ads: sound off and game time still while the panel is up --
  let rewarded = false, pausedAndMuted = false, continued = false;
  if (completed) await closeInterstitial(page, finger);
  const claim = completed ? await find(page, 'Level_Completed_Screen/Claim_Button') : null;
  if (claim) {
    from = await page.evaluate(() => window.zorvTrace.length);
    const coinsBefore = (await snapshot(page)).coins;
    await finger.tap(claim.x, claim.y);
    const panel = await elementCentre(page, '#test-ad', 10000);
    if (panel) {
      const a = await snapshot(page);
      await page.waitForTimeout(1000);
      const b = await snapshot(page);
      pausedAndMuted = a.muted && b.muted && a.time === b.time;
      // The claim button shows once the countdown is over; a tap it misses (still appearing) is tried again.
      const button = await elementCentre(page, '#test-ad-claim', 20000);
      for (let attempt = 0; button && attempt < 5; ++attempt) {
        await page.waitForTimeout(300);
        await finger.tap(button.x, button.y);
        if (await waitFor(page, (n) => window.zorvTrace.slice(n).some((e) => e.event === 'ad_status'), from, 3000)) break;
      }
      if (!button) lines.push('no claim button on the test ad');
    }
    const trace = await page.evaluate(() => window.zorvTrace);
    const status = traceSince(trace, from, 'ad_status', (e) => e.call === 'rewarded');
    await page.waitForTimeout(1500);
    const after = await snapshot(page);
    rewarded = !!traceSince(trace, from, 'ad', (e) => e.call === 'rewarded') && status && status.status === 'success' &&
               after.coins > coinsBefore;
    report.check('the rewarded offer pays through the test ads', rewarded,
                 `status ${status ? status.status : 'none'}, coins ${coinsBefore} -> ${after.coins}` +
                 (rewarded ? '' : `; ${JSON.stringify(trace.slice(from).filter((e) => e.event !== 'prefs').slice(0, 8))}; ${lastLines()}`));
    report.check('game time stands still and sound is off while the ad panel is up', pausedAndMuted);
    report.check('sound comes back after the ad', after.muted === false);
  } else {
    report.check('the rewarded offer pays through the test ads', false, 'no Claim_Button on the completed screen');
  }
  // -- the test ads through the bridge: the banner once before the first frame and never hidden, the
  // lifecycle calls in play's order and none of them an ad, one answer an ad --
  const seen = await page.evaluate(() => window.zorvAdsSeen);
  const calls = seen.filter((e) => e.adapter);
  const banner = calls.filter((e) => e.adapter === 'showBanner');
  report.check('the banner is asked for once, and never hidden', banner.length === 1 &&
               !calls.some((e) => e.adapter === 'hideBanner'), JSON.stringify(calls.slice(0, 6)));
  const bannerShown = await page.evaluate(() => !!document.getElementById('test-ad-banner'));
  const early = await page.evaluate(() => window.zorvTrace.find((e) => e.event === 'ad' && e.call === 'banner'));
  report.check('the game asks for the banner in its first frame, before drawing it, and the test adapter shows it',
               early && early.f === 1 && bannerShown, JSON.stringify(early));
  const lifecycle = calls.filter((e) => /^(loadingFinished|gameplayStarted|gameplayStopped)$/.test(e.adapter));
  const shows = calls.filter((e) => e.adapter === 'interstitial' || e.adapter === 'rewarded');
  const playingAtAnAd = shows.some((show) => {
    const before = lifecycle.filter((e) => calls.indexOf(e) < calls.indexOf(show)).pop();
    return before && before.adapter === 'gameplayStarted';
  });
  report.check('the lifecycle: loading finished once, then play started and stopped in turn, stopped at each ad, ' +
               'and no call of them shows an ad',
               lifecycle.length >= 3 && lifecycle[0].adapter === 'loadingFinished' &&
               lifecycle.filter((e) => e.adapter === 'loadingFinished').length === 1 &&
               lifecycle.slice(1).every((e, i) => e.adapter === (i % 2 ? 'gameplayStopped' : 'gameplayStarted')) &&
               !playingAtAnAd && lifecycle.every((e) => e.panel === e.panelBefore),
               calls.map((e) => e.adapter).join(' '));
  const answers = seen.filter((e) => e.answer);
  report.check('each ad the game asked for is answered once, the video paid with exactly "success"',
               shows.length > 0 && answers.length === shows.length &&
               answers.some((e) => e.answer === 'rewarded' && e.status === 'success'), JSON.stringify(answers));

  // Continue to the next level.
  const next = completed ? await find(page, 'Level_Completed_Screen/Continue_Button', 30000) ||
                           await find(page, 'Level_Completed_Screen/No_Thanks_Button', 5000) : null;
  if (next) {
    await finger.tap(next.x, next.y);
    const deadline = Date.now() + 120000;
    while (!continued && Date.now() < deadline) {
      await closeInterstitial(page, finger);
      continued = await waitFor(page, (index) => {
        const s = window.zorvSnapshot();
        return s.playing === true && s.level_index === index + 1;
      }, afterLevel.level_index, 2000);
    }
  }
  const beforeReload = await snapshot(page);
  report.check('the completed level is continued with the next one', continued,
               `level ${afterLevel.level_index} -> ${beforeReload.level_index}`);

  // -- hidden: the frames stop and the game is saved --
  from = await page.evaluate(() => window.zorvTrace.length);
  const framesHidden = await page.evaluate(async () => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
    const before = window.zorvFrames;
    await new Promise((r) => setTimeout(r, 800));
    const after = window.zorvFrames;
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
    return after - before;
  });
  const hiddenTrace = await page.evaluate(() => window.zorvTrace);
  const saved = traceSince(hiddenTrace, from, 'log', (e) => e.text === 'Game Data Saved!') &&
                traceSince(hiddenTrace, from, 'prefs_commit');
  report.check('a hidden page runs no frames and saves the game', framesHidden === 0 && !!saved,
               `${framesHidden} frames while hidden, ${saved ? 'saved' : 'not saved'}`);

  const played = await page.evaluate(() => window.zorvFrameTimes());
  console.log(`     frame CPU over the last ${played.frames} frames of play: update median ${played.update.median} ms, ` +
              `99th ${played.update.p99} ms; render median ${played.render.median} ms, 99th ${played.render.p99} ms`);

  // -- reload: the progress comes back from localStorage --
  const stored = await page.evaluate(() => ({ coins: localStorage.getItem('zorv.Coins'),
                                              level: localStorage.getItem('zorv.Current_Level_Index') }));
  await page.reload({ waitUntil: 'commit' });
  const back = await waitFor(page, () => window.zorvSnapshot && window.zorvSnapshot().playing === true, null, 120000);
  const restored = back ? await snapshot(page) : {};
  report.check('a reload restores coins and level from localStorage',
               back && restored.coins === beforeReload.coins && restored.level_index === beforeReload.level_index,
               `stored ${JSON.stringify(stored)}; coins ${beforeReload.coins} -> ${restored.coins}, ` +
               `level ${beforeReload.level_index} -> ${restored.level_index}`);

  report.check('no request leaves the page\'s origin', outside.length === 0, outside.slice(0, 3).join(' '));
  const csp = lines.filter((l) => /Content Security Policy/i.test(l));
  report.check('the page keeps to its content security policy', csp.length === 0, csp.slice(0, 2).join(' | '));
  report.noScriptErrors(lines);
} finally {
  await browser.close();
  server.close();
}
process.exit(report.finish());
