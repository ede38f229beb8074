// Phone screenshots of the shops and the unlock screen for the README (docs/), taken on the built page
// at 390 x 844 CSS pixels, three device pixels each, with real touches: both shops open, scrolled, after
// a purchase and after wearing, and the unlock screen with a free, a video and a priced item.
//   node shop_screenshots.mjs SITE_DIR OUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import { Finger, PHONE, browserTools, elementCentre, launch, screenshotArgs, serve } from './harness.mjs';

const { site, out } = screenshotArgs('build/screenshots');
const { chromium, executablePath } = await browserTools(site);
const server = await serve(site);
const browser = await launch(chromium, executablePath);
let failed = 0;
const note = (ok, what) => { if (!ok) failed++; console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`); };

// A page whose store holds a valid save with `coins` at level `level`.
async function open(query, { coins = 0, level = 0 } = {}) {
  const context = await browser.newContext(PHONE);
  await context.addInitScript(([c, l]) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.setItem('zorv.Save_Data_Version', '3');
    localStorage.setItem('zorv.Coins', String(c));
    localStorage.setItem('zorv.Current_Level_Index', String(l));
  }, [coins, level]);
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  const finger = new Finger(session);
  await page.goto(server.base + '?trace=1' + query);
  await page.waitForFunction(() => window.zorvSnapshot && window.zorvSnapshot().playing === true, null,
                             { timeout: 120000, polling: 100 });
  await page.waitForTimeout(800);
  return { context, page, session, finger };
}
async function find(page, p, timeout = 10000) {
  try {
    await page.waitForFunction((q) => window.zorvFind(q) !== null, p, { timeout, polling: 100 });
  } catch (e) {
    return null;
  }
  return page.evaluate((q) => window.zorvFind(q), p);
}
async function tap(t, p) {
  const at = await find(t.page, p);
  note(!!at, `tap ${p}`);
  if (at) await t.finger.tap(at.x, at.y);
  await t.page.waitForTimeout(700);
  return !!at;
}
// A finger drawn sideways across a row, as a thumb scrolls it.
async function swipe(t, from, dx) {
  const steps = 8;
  await t.session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from.x, y: from.y, id: 1 }] });
  for (let i = 1; i <= steps; ++i) {
    await t.session.send('Input.dispatchTouchEvent',
                         { type: 'touchMove', touchPoints: [{ x: from.x + (dx * i) / steps, y: from.y, id: 1 }] });
    await t.page.waitForTimeout(30);
  }
  await t.finger.up();
  await t.page.waitForTimeout(1500);
}
async function shoot(t, name) {
  fs.writeFileSync(path.join(out, name), await t.page.screenshot({ scale: 'css' }));
  console.log(`     ${path.join(out, name)}`);
}
async function closeInterstitial(t) {
  const close = await elementCentre(t.page, '#test-ad-close', 4000);
  if (close) {
    await t.finger.tap(close.x, close.y);
    await t.page.waitForTimeout(500);
  }
}
try {
  // -- the list shop: enough coins for the Hawaiian shirt (2600) --
  {
    const t = await open('', { coins: 3000 });
    await shoot(t, 'game_screen.png');
    await tap(t, 'Game_Screen/Shop_Button');
    await t.page.waitForTimeout(600);
    await shoot(t, 'shop_list.png');
    await tap(t, 'Shop_Screen_v01/Panel/Slot_Buttons/Slot_Button_1');
    const row = await find(t.page, 'Shop_Screen_v01/Panel/Scroll');
    if (row) await swipe(t, { x: row.x + 120, y: row.y }, -220);
    await shoot(t, 'shop_list_scrolled.png');
    await tap(t, 'Shop_Screen_v01/Panel/Scroll/Content/Shirt_Hawaiian_Button');
    await shoot(t, 'shop_list_bought.png');
    await tap(t, 'Shop_Screen_v01/Panel/Slot_Buttons/Slot_Button_0');
    await tap(t, 'Shop_Screen_v01/Panel/Scroll/Content/Hair_Spiky_Button');
    await shoot(t, 'shop_list_worn.png');
    await t.context.close();
  }
  // -- the tiered shop --
  {
    const t = await open('&remote.shop_screen=1', { coins: 2500 });
    await tap(t, 'Game_Screen/Shop_Button');
    await t.page.waitForTimeout(600);
    await shoot(t, 'shop_tiered.png');
    await tap(t, 'Shop_Screen_v02/Panel/Unlock_Buttons/Coins_Only_Button');
    await t.page.waitForTimeout(350);  // the spin over the menu, after the unlock
    await shoot(t, 'shop_tiered_spin.png');
    await t.page.waitForTimeout(1700);  // the spin has landed and gone, the unlocked item's flash is over
    await shoot(t, 'shop_tiered_unlocked.png');
    await tap(t, 'Shop_Screen_v02/Panel/Shop_Menu_0/Scroll/Content/Hair_Spiky_Button');
    await shoot(t, 'shop_tiered_worn.png');
    await tap(t, 'Shop_Screen_v02/Panel/Category_Buttons/Category_Button_1');
    const row = await find(t.page, 'Shop_Screen_v02/Panel/Shop_Menu_0/Scroll');
    if (row) await swipe(t, { x: row.x + 120, y: row.y }, -200);
    await shoot(t, 'shop_tiered_scrolled.png');
    await t.context.close();
  }
  // -- the unlock screen after the levels that grant a free, a video and a priced item --
  // A level's pass shows every item due up to it, earliest first: the free one is claimed and the video
  // one skipped until the wanted kind is up.
  const kinds = { free: 'Free_Claim_Buttons/Claim_Button', video: 'RV_Claim_Buttons/Watch_Ad_Button',
                  priced: 'Buy_Now_Buttons/Buy_Now_Button' };
  for (const [level, kind] of [[1, 'free'], [3, 'video'], [5, 'priced']]) {
    const name = `unlock_${kind}.png`;
    const t = await open('', { coins: 120, level });
    await t.page.evaluate(() => window.zorvBot('complete'));
    let done = false;
    try {
      await t.page.waitForFunction(() => window.zorvSnapshot().screens.Level_Completed_Screen === true, null,
                                   { timeout: 240000, polling: 200 });
      done = true;
    } catch (e) { /* reported below */ }
    await t.page.evaluate(() => window.zorvBot(''));
    note(done, `level ${level} completed by the bot`);
    await closeInterstitial(t);
    if (kind === 'free') await shoot(t, 'level_complete.png');
    await tap(t, 'Level_Completed_Screen/No_Thanks_Button');
    for (let i = 0; i < 10; ++i) {
      if ((await t.page.evaluate(() => window.zorvSnapshot().screens.Achievement_Show_Screen)) === true) break;
      await closeInterstitial(t);
      await t.page.waitForTimeout(500);
    }
    for (let i = 0; i < 6; ++i) {
      await t.page.waitForTimeout(2000);  // the picture grows in, a video item's skip appears
      await closeInterstitial(t);
      if (await find(t.page, 'Achievement_Show_Screen/' + kinds[kind], 500)) break;
      if (await find(t.page, 'Achievement_Show_Screen/' + kinds.free, 500)) await tap(t, 'Achievement_Show_Screen/' + kinds.free);
      else if (await find(t.page, 'Achievement_Show_Screen/' + kinds.video, 500)) await tap(t, 'Achievement_Show_Screen/RV_Claim_Buttons/Skip_Button');
    }
    await t.page.waitForTimeout(2000);
    note(!!(await find(t.page, 'Achievement_Show_Screen/' + kinds[kind], 500)), `a ${kind} item on the unlock screen`);
    await shoot(t, name);
    await t.context.close();
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);
