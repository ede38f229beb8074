// The test ads: the page's default ad adapter, for builds without an ad network (template.js says what an
// adapter does). A banner strip along the bottom of the game, an interstitial panel closed by its close
// button ("success"), and a rewarded panel that counts down REWARD_SECONDS before its claim button shows:
// claiming, or closing after the countdown, is "success"; closing before it is "fail". One panel at a
// time: a request while one is up is "fail" at once. The lifecycle calls show nothing.
(function () {
  'use strict';
  var REWARD_SECONDS = 5;
  var BOX = 'position:fixed;left:0;right:0;margin:0 auto;width:min(100vw,calc(var(--ch)*9/16));box-sizing:border-box;' +
            'font:bold calc(48*var(--u)) system-ui,-apple-system,"Segoe UI",Roboto,sans-serif;color:#fff;text-align:center;';
  var panel = null;

  function element(tag, id, css, text) {
    var e = document.createElement(tag);
    if (id) e.id = id;
    e.style.cssText = css;
    if (text) e.textContent = text;
    return e;
  }

  function open(rewarded, done) {
    if (panel) { done('fail'); return; }
    var shown = Date.now();
    var box = panel = element('div', 'test-ad', BOX + 'top:env(safe-area-inset-top,0px);bottom:env(safe-area-inset-bottom,0px);' +
                              'z-index:4;background:rgba(5,5,13,.96);display:flex;flex-direction:column;' +
                              'align-items:center;justify-content:center;gap:calc(60*var(--u));');
    box.dataset.kind = rewarded ? 'rewarded' : 'interstitial';
    box.appendChild(element('div', '', 'font-size:calc(110*var(--u))', rewarded ? 'TEST VIDEO AD' : 'TEST AD'));
    var countdown = element('div', 'test-ad-countdown', 'color:#ffc83d;font-size:calc(64*var(--u));min-height:1.2em', '');
    var claim = element('button', 'test-ad-claim', 'font:inherit;color:#fff;background:#35c25a;border:0;' +
                        'border-radius:calc(40*var(--u));padding:calc(50*var(--u)) calc(90*var(--u));visibility:hidden',
                        'CLAIM REWARD');
    var close = element('button', 'test-ad-close', 'position:absolute;top:calc(35*var(--u));right:calc(35*var(--u));' +
                        'width:calc(150*var(--u));height:calc(150*var(--u));border-radius:50%;border:0;' +
                        'font:inherit;font-size:calc(70*var(--u));color:#fff;background:rgba(255,255,255,.25)', '\u2715');
    box.appendChild(countdown);
    if (rewarded) box.appendChild(claim);
    box.appendChild(close);
    document.body.appendChild(box);

    var earned = !rewarded;
    var tick = rewarded ? setInterval(function () {
      var left = Math.ceil(REWARD_SECONDS - (Date.now() - shown) / 1000);
      earned = left <= 0;
      countdown.textContent = earned ? 'Reward earned!' : 'Reward in ' + left;
      claim.style.visibility = earned ? 'visible' : 'hidden';
      if (earned) clearInterval(tick);
    }, 100) : 0;
    if (rewarded) countdown.textContent = 'Reward in ' + REWARD_SECONDS;
    function finish(status) {
      clearInterval(tick);
      box.remove();
      panel = null;
      done(status);
    }
    close.addEventListener('click', function () { finish(earned ? 'success' : 'fail'); });
    claim.addEventListener('click', function () { if (earned) finish('success'); });
  }

  window.zorvAdapter = {
    interstitial: function (done) { open(false, done); },
    rewarded: function (done) { open(true, done); },
    showBanner: function () {
      if (document.getElementById('test-ad-banner')) return;
      document.body.appendChild(element('div', 'test-ad-banner', BOX + 'bottom:env(safe-area-inset-bottom,0px);' +
                                        'height:calc(160*var(--u));line-height:calc(160*var(--u));z-index:1;' +
                                        'background:rgba(26,26,26,.92);pointer-events:none', 'TEST BANNER'));
    },
    hideBanner: function () {
      var banner = document.getElementById('test-ad-banner');
      if (banner) banner.remove();
    },
    loadingFinished: function () {},
    gameplayStarted: function () {},
    gameplayStopped: function () {}
  };
  if (window.zorvAds) window.zorvAds.ready();
})();
