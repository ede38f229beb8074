// Phone screenshots of moments of play, walked by a real finger (touches through the DevTools protocol): a
// fall on a mine, a slip on a banana peel and the revive after it, the foot carried over a hazard, the change
// to the next level after Continue, a beach level's road and hazards, and a phone with a notch. Each moment is
// a few frames, written as OUT_DIR/<moment>_<n>.png (390 x 844 CSS pixels).
//   node play_screenshots.mjs SITE_DIR OUT_DIR [moment...]   (moments: fall exit wipe slip marker continue beach notch)
import fs from 'node:fs';
import path from 'node:path';
import { Finger, PHONE, browserTools, launch, screenshotArgs, serve } from './harness.mjs';

const { site, out, rest: only } = screenshotArgs('build/play_screenshots');
const { chromium, executablePath } = await browserTools(site);
const content = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../content');

// Where a level's hazards lie along the walk, from its scene and the hazards' prefabs.
function hazardsOf(level) {
  const scene = JSON.parse(fs.readFileSync(path.join(content, `levels/scenes/level_${String(level).padStart(2, '0')}.json`)));
  const found = [];
  const walk = (o) => {
    if (Array.isArray(o)) return o.forEach(walk);
    if (!o || typeof o !== 'object') return;
    if (typeof o.prefab === 'string' && o.prefab.startsWith('Hazard_') && o.position) {
      const prefab = JSON.parse(fs.readFileSync(path.join(content, `levels/prefabs/${o.prefab.toLowerCase()}.json`)));
      const box = prefab.components.find((c) => c.type === 'Box_Collider');
      found.push({ name: o.name, z: o.position[2], depth: box ? box.Size[2] : 0.3 });
    }
    Object.values(o).forEach(walk);
  };
  walk(scene);
  return found.sort((a, b) => a.z - b.z);
}

const server = await serve(site);
const browser = await launch(chromium, executablePath);

async function open(level, { insets } = {}) {
  const context = await browser.newContext(PHONE);
  // A saved game at this level (index from 0), so the page starts there.
  await context.addInitScript((index) => {
    if (localStorage.getItem('zorv.Save_Data_Version')) return;
    localStorage.setItem('zorv.Save_Data_Version', '3');
    localStorage.setItem('zorv.Coins', '140');
    localStorage.setItem('zorv.Current_Level_Index', String(index));
  }, level - 1);
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  if (insets) await session.send('Emulation.setSafeAreaInsetsOverride', { insets });
  await page.goto(server.base + '?trace=1', { waitUntil: 'commit' });
  await page.waitForFunction(() => window.zorvSnapshot && window.zorvSnapshot().playing === true, null,
                             { timeout: 120000, polling: 100 });
  return { context, page, session, finger: new Finger(session) };
}

const snap = (page) => page.evaluate(() => window.zorvSnapshot());
const shoot = async (page, name) => {
  fs.writeFileSync(path.join(out, name + '.png'), await page.screenshot({ scale: 'css' }));
  console.log('wrote', name);
};
// Frames as the page draws them (the DevTools screencast): a screenshot takes longer than a short tween.
// `film(session)` starts; the returned stop() ends it and gives the frames with their times in ms.
async function film(session) {
  const frames = [];
  const onFrame = ({ data, metadata, sessionId }) => {
    frames.push({ png: Buffer.from(data, 'base64'), ms: metadata.timestamp * 1000 });
    session.send('Page.screencastFrameAck', { sessionId }).catch(() => {});
  };
  session.on('Page.screencastFrame', onFrame);
  await session.send('Page.startScreencast', { format: 'png', maxWidth: 390, maxHeight: 844, everyNthFrame: 1 });
  return async () => {
    await session.send('Page.stopScreencast');
    session.off('Page.screencastFrame', onFrame);
    return frames;
  };
}
// Writes `count` frames from `from` ms on, `every` ms apart (the nearest frame drawn by then).
function keep(frames, name, from, every, count) {
  for (let i = 0; i < count; ++i) {
    const at = from + i * every;
    const drawn = frames.filter((f) => f.ms <= at + 1);
    const frame = drawn.length ? drawn[drawn.length - 1] : frames[0];
    fs.writeFileSync(path.join(out, `${name}_${i}.png`), frame.png);
    console.log('wrote', `${name}_${i}`, `(${Math.round(frame.ms - from)} ms)`);
  }
}
// The page's own test ad (its adapter draws it over the game), closed as a player closes it.
async function closeTestAd(page, finger, waitMs) {
  const close = await page.waitForSelector('#test-ad-close', { timeout: waitMs }).catch(() => null);
  if (!close) return;
  const box = await close.boundingBox();
  await finger.tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForSelector('#test-ad', { state: 'detached', timeout: 5000 }).catch(() => {});
}

const touchPoint = { x: 195, y: 844 * 1250 / 1920 };

// One step: the finger holds until the moving foot is carried to `land` (or its limit), then lets go.
// Returns once the foot is down again.
async function step(page, finger, land, { wait = true } = {}) {
  const before = (await snap(page)).player;
  const moving = 1 - before.selected_foot;
  await finger.down(touchPoint.x, touchPoint.y);
  await page.waitForFunction(([foot, z]) => {
    const p = window.zorvSnapshot().player;
    return p.feet[foot][2] >= z - 0.02 || (p.foot_state === 0 && p.selected_foot === foot);
  }, [moving, land], { timeout: 10000, polling: 'raf' }).catch((e) => {
    throw new Error(`a step to ${land.toFixed(2)} from ${JSON.stringify(before)} did not come: ${e.message}`);
  });
  await finger.up();
  if (wait) await page.waitForFunction(() => window.zorvSnapshot().player.foot_state === 0, null,
                                       { timeout: 5000, polling: 'raf' }).catch(() => {});
}

// Walks towards `target` (a z) with strides that keep clear of every hazard, until the next stride reaches it.
async function walkUpTo(page, finger, hazards, target) {
  for (let n = 0; n < 40; ++n) {
    const p = (await snap(page)).player;
    const standing = p.feet[p.selected_foot][2];
    const limit = standing + 0.95;
    if (target <= limit) return;
    let land = standing + 0.8;
    const clear = (z) => hazards.every((h) => Math.abs(z - h.z) > h.depth / 2 + 0.2);
    for (let z = standing + 0.85; z > standing + 0.3 && !clear(land); z -= 0.05) land = z;
    await step(page, finger, land);
    await page.waitForTimeout(200);
  }
}

const moments = {
  // The giant walks onto level 1's mine: the blast, the fall and the failed screen as it comes up.
  async fall() {
    const { context, page, finger } = await open(1);
    const mine = hazardsOf(1)[0];
    await walkUpTo(page, finger, hazardsOf(1), mine.z);
    await step(page, finger, mine.z, { wait: false });
    for (const [i, ms] of [[0, 60], [1, 140], [2, 250], [3, 400], [4, 700]]) {
      await page.waitForTimeout(i === 0 ? ms : ms - [0, 60, 140, 250, 400][i]);
      await shoot(page, `fall_${i}`);
    }
    await page.waitForTimeout(900);
    await shoot(page, 'fall_5');
    await context.close();
  },
  // The game screen's widgets at level 1's mine: from just before the fall, a frame every 60 ms.
  async exit() {
    const { context, page, session, finger } = await open(1);
    const mine = hazardsOf(1)[0];
    const stop = await film(session);
    // The walk may come down on the mine's edge before its last stride: the frames follow the fall wherever.
    const gone = page.waitForFunction(() => window.zorvSnapshot().screens.Game_Screen === false, null,
                                      { timeout: 60000, polling: 'raf' });
    walkUpTo(page, finger, hazardsOf(1), mine.z).then(() => step(page, finger, mine.z, { wait: false }))
      .catch(() => {});
    await gone;
    const fell = Date.now();
    await page.waitForTimeout(800);
    const frames = await stop();
    // The screencast's clock is the wall clock: the fall was seen a moment after it was drawn.
    keep(frames, 'exit', fell - 80, 60, 8);
    await context.close();
  },
  // Level 1's finish, No thanks, and the change to level 2: from the press, a frame every 100 ms.
  async wipe() {
    const { context, page, session, finger } = await open(1);
    await page.evaluate(() => window.zorvBot('complete'));
    await page.waitForFunction(() => window.zorvSnapshot().screens.Level_Completed_Screen === true, null,
                               { timeout: 240000, polling: 100 });
    await page.evaluate(() => window.zorvBot(''));
    await closeTestAd(page, finger, 2500);
    const next = await page.waitForFunction(() => window.zorvFind('Level_Completed_Screen/No_Thanks_Button'), null,
                                            { timeout: 30000, polling: 100 }).then((h) => h.jsonValue());
    await page.waitForTimeout(600);
    await closeTestAd(page, finger, 10);
    const stop = await film(session);
    await page.waitForTimeout(300);
    const pressed = Date.now();
    await finger.tap(next.x, next.y);
    await page.waitForFunction(() => window.zorvSnapshot().playing === true, null, { timeout: 20000, polling: 100 });
    const playing = Date.now() - pressed;
    await page.waitForTimeout(900);
    const frames = await stop();
    console.log(`wipe: the next level plays ${playing} ms after the press`);
    const every = Math.ceil((playing + 800) / 12 / 10) * 10;
    keep(frames, 'wipe', pressed, every, 12);
    await context.close();
  },
  // Level 2's banana peel: the slip, then Revive, the video, Claim, and the frames after it.
  async slip() {
    const { context, page, finger } = await open(2);
    const peel = hazardsOf(2)[0];
    await walkUpTo(page, finger, hazardsOf(2), peel.z);
    await step(page, finger, peel.z, { wait: false });
    console.log('slip: stepping onto', peel.z, JSON.stringify((await snap(page)).player));
    await page.waitForTimeout(120);
    await shoot(page, 'slip_0');
    await page.waitForTimeout(250);
    await shoot(page, 'slip_1');
    // Revive as soon as the panel has come up, while the giant still sways from the slip; the video plays
    // a few seconds (the game's time stands still meanwhile) before its reward is claimed.
    await page.waitForFunction(() => window.zorvSnapshot().screens.Level_Failed_Screen === true, null,
                               { timeout: 10000, polling: 100 });
    await page.waitForTimeout(1100);
    const revive = await page.evaluate(() => window.zorvFind('Level_Failed_Screen/Revive_Button'));
    await finger.tap(revive.x, revive.y);
    await page.waitForFunction(() => window.zorvFind('Test_Ads_Panel/Panel/Ad_Claim_Button') !== null, null,
                               { timeout: 30000, polling: 100 });
    await page.waitForTimeout(4000);
    await shoot(page, 'slip_3');
    const claim = await page.evaluate(() => window.zorvFind('Test_Ads_Panel/Panel/Ad_Claim_Button'));
    await finger.tap(claim.x, claim.y);
    // Where the giant stands after the claim, every tenth of a second, and how it looks.
    const poses = [];
    for (let i = 0; i < 24; ++i) {
      const p = await snap(page);
      poses.push(`${p.time.toFixed(1)} s: ${p.player.pelvis.map((v) => v.toFixed(2)).join(' ')}`);
      if (i % 4 === 0) await shoot(page, `slip_${4 + i / 4}`);
      else await page.waitForTimeout(100);
    }
    console.log('the pelvis after the claim:', poses.join(' | '));
    await context.close();
  },
  // The foot carried forward over level 1's mine, and over bare road before it.
  async marker() {
    const { context, page, finger } = await open(1);
    const hazards = hazardsOf(1);
    const mine = hazards[0];
    await walkUpTo(page, finger, hazards, mine.z);
    await page.waitForTimeout(300);
    const p = (await snap(page)).player;
    const moving = 1 - p.selected_foot;
    await finger.down(touchPoint.x, touchPoint.y);
    await page.waitForFunction(([foot, z]) => window.zorvSnapshot().player.feet[foot][2] >= z - 0.45,
                               [moving, mine.z], { timeout: 10000, polling: 'raf' });
    await shoot(page, 'marker_0');
    await page.waitForFunction(([foot, z]) => window.zorvSnapshot().player.feet[foot][2] >= z - 0.02,
                               [moving, mine.z], { timeout: 10000, polling: 'raf' }).catch(() => {});
    await shoot(page, 'marker_1');
    await finger.up();
    await context.close();
  },
  // Level 1 walked to its finish, the level-complete screen's Continue, and the change to level 2.
  async continue() {
    const { context, page, finger } = await open(1);
    await page.evaluate(() => window.zorvBot('complete'));
    await page.waitForFunction(() => window.zorvSnapshot().screens.Level_Completed_Screen === true, null,
                               { timeout: 240000, polling: 100 });
    await page.evaluate(() => window.zorvBot(''));
    // An interstitial may come first.
    await page.waitForTimeout(800);
    const close = await page.evaluate(() => window.zorvFind('Test_Ads_Panel/Panel/Ad_Close_Button'));
    if (close) await finger.tap(close.x, close.y);
    const next = await page.waitForFunction(() => window.zorvFind('Level_Completed_Screen/No_Thanks_Button') ||
                                                  window.zorvFind('Level_Completed_Screen/Continue_Button'), null,
                                            { timeout: 30000, polling: 100 }).then((h) => h.jsonValue());
    await page.waitForTimeout(600);
    await finger.tap(next.x, next.y);
    for (let i = 0; i < 8; ++i) {
      await page.waitForTimeout(120);
      await shoot(page, `continue_${i}`);
    }
    await context.close();
  },
  // A beach level (level 5) two strides in: its road and its hazards' posts.
  async beach() {
    const { context, page, finger } = await open(5);
    const hazards = hazardsOf(5);
    await walkUpTo(page, finger, hazards, hazards[0].z - 0.6);
    await page.waitForTimeout(500);
    await shoot(page, 'beach_0');
    await context.close();
  },
  // A phone with a notch and a home bar: insets of 47 points above and 34 below.
  async notch() {
    const { context, page, finger } = await open(1, { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    await page.waitForTimeout(1200);
    await shoot(page, 'notch_0');
    await step(page, finger, 0.7);
    await page.waitForTimeout(300);
    await shoot(page, 'notch_1');
    await context.close();
  },
};

try {
  for (const name of only.length ? only : Object.keys(moments)) {
    try {
      await moments[name]();
    } catch (e) {
      console.log(`${name}: ${e.message}`);
    }
  }
} finally {
  await browser.close();
  server.close();
}
