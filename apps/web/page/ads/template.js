// An ad adapter: copy this file, fill each call from your portal's ad SDK and build the page with it:
//   cmake --preset web -DZORV_WEB_ADS=/path/to/my_portal.js -DZORV_WEB_ORIGINS="https://sdk.portal.example"
//   make web
// The file is served as ads.js and loads after the page (async). The game calls only what is below,
// through the page's bridge (page.js, window.zorvAds), on its own schedule: the banner once before its first
// frame, an interstitial at a level's end no more often than every 30 s, a rewarded video when the player
// asks for one. The bridge stops the game's time and sound from a request until its answer.
//
// The rules an adapter keeps:
// - interstitial(done): show one, or do nothing; call done(status) exactly once, when it has closed, or at
//   once with "fail" when none can be shown. The game waits (paused) until then.
// - rewarded(done): call done("success") (exactly that text) only when the player has earned the reward;
//   anything else ("fail" for not ready, failed or closed early) pays nothing. Exactly once.
// - showBanner() shows the banner where the portal puts it; the game never hides it (hideBanner is for the
//   page's own use, if ever).
// - loadingFinished(), gameplayStarted(), gameplayStopped() tell the portal where the game is (loading over,
//   play on, play off) and show no ad.
// A throw in any of them, or a call before the adapter has loaded, answers "fail" (the banner and the
// lifecycle calls wait for it instead). The origins the SDK loads from go in ZORV_WEB_ORIGINS: the page's
// content security policy allows them for scripts, connections, images, media and frames.
(function () {
  'use strict';
  // var sdk = window.PortalSdk;  // loaded by a <script> this file adds, from an origin in ZORV_WEB_ORIGINS

  window.zorvAdapter = {
    interstitial: function (done) {
      // sdk.showInterstitial().then(function () { done('success'); }, function () { done('fail'); });
      done('fail');
    },
    rewarded: function (done) {
      // sdk.showRewarded().then(function (earned) { done(earned ? 'success' : 'fail'); },
      //                         function () { done('fail'); });
      done('fail');
    },
    showBanner: function () {},
    hideBanner: function () {},
    loadingFinished: function () {},
    gameplayStarted: function () {},
    gameplayStopped: function () {}
  };
  // Tells the bridge the adapter is there: the calls that came before it are made now.
  if (window.zorvAds) window.zorvAds.ready();
})();
