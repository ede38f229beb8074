// The page around the game: the loading screen (index.html draws the game's own loading picture from the
// first paint; its bar fills while the wasm and the content download and the game starts, then follows the
// game's bar until the game's loading screen fades and the canvas shows), the messages when
// the game cannot start, the save when the page is hidden or closed, the analytics transport, the ads
// bridge, the notice when progress cannot be saved, and the offline copy (sw.js) once the game has drawn.
// The page's configuration is written into <body data-config> when it is built.
//   ?scene=NAME   another scene of the content instead of the game      ?trace=1   the trace for tests
//   ?level=NAME   a designer's flag: that level alone, on a store in memory (the player's save untouched)
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var label = document.getElementById('loading-text');
  var message = document.getElementById('message');
  var params = new URLSearchParams(location.search);
  var scene = params.get('scene') || 'Game';
  var trace = params.get('trace') === '1';
  var level = params.get('level') || '';
  if (trace) window.zorvTrace = [];

  var config = {};
  try { config = JSON.parse(document.body.dataset.config || '{}'); } catch (e) { config = {}; }

  var failed = false;
  window.zorvFailed = function (why) {
    failed = true;
    message.textContent = why;
    message.hidden = false;
    loading.classList.add('done');
  };

  var NO_WEBGL2 = 'Zorv needs WebGL 2, which this browser does not offer (or has switched off). ' +
                  'Try an up-to-date Chrome, Firefox, Edge or Safari.';
  if (!window.WebGL2RenderingContext) {
    window.zorvFailed(NO_WEBGL2);
    return;
  }
  if (!window.WebAssembly) {
    window.zorvFailed('This browser is too old for Zorv. Try an up-to-date Chrome, Firefox, Edge or Safari.');
    return;
  }

  // Downloads with their progress on the bar: bytes as they arrive (unpacked, when the server sends
  // them compressed) over the sizes the build wrote into the page, else the sizes the server announces.
  // They fill the bar's first DOWNLOAD_SHARE (about their part of the time to the first level on a phone);
  // the game's loading fills the rest.
  // The game's start (a slice a task, before its first frame) fills the next START_SHARE.
  var DOWNLOAD_SHARE = 0.3, START_SHARE = 0.15;
  var sizes = {};
  try { sizes = JSON.parse(document.body.dataset.sizes || '{}'); } catch (e) { sizes = {}; }
  var parts = {};
  var shown = 0;
  // The bar's fill is scaled, not sized: the page lays nothing out again while the bar moves.
  function showBar() {
    fill.style.transform = 'scaleX(' + shown.toFixed(4) + ')';
  }
  function showProgress() {
    var loaded = 0, total = 0, known = true;
    for (var name in parts) {
      loaded += parts[name].loaded;
      total += parts[name].total;
      if (!parts[name].total) known = false;
    }
    // Sizes unknown: the bar creeps toward its share as bytes arrive.
    var share = known && total > 0 ? Math.min(1, loaded / total) : loaded / (loaded + 1048576);
    shown = Math.max(shown, share * DOWNLOAD_SHARE);
    showBar();
  }
  window.zorvStartProgress = function (share) {
    shown = Math.max(shown, DOWNLOAD_SHARE + Math.min(1, share) * START_SHARE);
    showBar();
  };
  // The overlay is the game's loading screen until that screen begins to fade (main.cpp tells): the bar
  // follows the game's own meanwhile, and the canvas, drawing the same picture under it, is then shown
  // and the overlay taken away at once.
  window.zorvLoadingFill = function (share) {
    if (!(share >= shown)) return;
    shown = Math.min(1, share);
    showBar();
  };
  window.zorvLoadingDone = function () {
    if (performance.mark) performance.mark('zorv-canvas-shown');
    canvas.classList.remove('starting');
    loading.classList.add('done', 'gone');
  };
  function download(url) {
    return fetch(url, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error(url + ': the server answered ' + response.status);
      var coded = response.headers.get('Content-Encoding');
      var part = parts[url] = { loaded: 0, total: sizes[url] || (!coded && +response.headers.get('Content-Length')) || 0 };
      showProgress();
      if (!response.body || !window.ReadableStream) return response;
      var reader = response.body.getReader();
      var counted = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (step) {
            if (step.done) { controller.close(); return; }
            part.loaded += step.value.length;
            showProgress();
            controller.enqueue(step.value);
          });
        }
      });
      return new Response(counted, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
    });
  }

  // The game's WebGL2 context, made on its canvas at its size with the attributes the game asks for (the
  // game's request then gets this one): making it is one long browser call, spent here while the wasm
  // compiles rather than in the game's start. The canvas stays hidden under the overlay while that shows
  // the game's loading screen, so the browser composites nothing of it before then.
  var MAX_PIXEL_RATIO = 1.5;  // the game's own cap (main.cpp): the game then keeps the drawing buffer's size
  var contextMade;
  var context = new Promise(function (resolve) { contextMade = resolve; });
  function makeContext() {
    var box = canvas.getBoundingClientRect();
    var ratio = Math.min(Math.max(window.devicePixelRatio || 1, 1), MAX_PIXEL_RATIO);
    canvas.width = Math.max(1, Math.round(box.width * ratio));
    canvas.height = Math.max(1, Math.round(box.height * ratio));
    var gl = canvas.getContext('webgl2', {
      alpha: false, depth: true, stencil: false, antialias: false, premultipliedAlpha: true,
      preserveDrawingBuffer: false, powerPreference: 'high-performance', failIfMajorPerformanceCaveat: false
    });
    if (!gl) window.zorvFailed(NO_WEBGL2);
    contextMade();
  }
  function nextTask(value) {
    return new Promise(function (resolve) { setTimeout(function () { resolve(value); }, 0); });
  }

  var pack = download('content.pack').then(function (response) { return response.arrayBuffer(); });
  // The wasm compiles while it streams in, from the page's start rather than once zorv.js has run; the
  // context is made meanwhile, in a task of its own.
  var compiled = download('zorv.wasm').then(function (response) {
    var compiling;
    if (WebAssembly.compileStreaming && /application\/wasm/.test(response.headers.get('Content-Type')))
      compiling = WebAssembly.compileStreaming(response);
    else
      compiling = response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
    setTimeout(makeContext, 0);
    return compiling;
  });
  var ready = new Promise(function (resolve, reject) {
    window.Module = {
      canvas: canvas,
      onRuntimeInitialized: resolve,
      onAbort: function (what) { reject(new Error('the game stopped: ' + what)); },
      instantiateWasm: function (imports, receive) {
        compiled.then(function (module) {
          return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
        }).catch(reject);
        return {};
      }
    };
  });
  var script = document.createElement('script');
  script.src = 'zorv.js';
  script.onerror = function () { window.zorvFailed('Zorv could not be downloaded. Check the connection and reload.'); };
  document.body.appendChild(script);

  // The start runs in a task after the wasm's instantiation (its static constructors), not in the same one.
  Promise.all([pack, ready, context]).then(nextTask).then(function (all) {
    if (failed) return;
    var M = window.Module;
    var bytes = new Uint8Array(all[0]);
    var data = M._malloc(bytes.length);
    M.HEAPU8.set(bytes, data);
    var name = new TextEncoder().encode(scene + '\0');
    var namePtr = M._malloc(name.length);
    M.HEAPU8.set(name, namePtr);
    var levelName = new TextEncoder().encode(level + '\0');
    var levelPtr = M._malloc(levelName.length);
    M.HEAPU8.set(levelName, levelPtr);
    shown = DOWNLOAD_SHARE;
    showBar();
    var started = M._zorv_start(data, bytes.length, namePtr, trace ? 1 : 0, DOWNLOAD_SHARE + START_SHARE, levelPtr);
    M._free(namePtr);
    M._free(levelPtr);
    M._free(data);
    if (!started) {
      if (!failed) window.zorvFailed('Zorv could not start. The browser console says why.');
      return;
    }
    // The offline copy of this build once the game has drawn its first frame, off the start's path, and a
    // look for a newer build (sw.js: it takes over at the next launch).
    (function waitForFrame() {
      if ((window.zorvFrames || 0) < 1) { requestAnimationFrame(waitForFrame); return; }
      if (performance.mark) performance.mark('zorv-first-frame');
      if ('serviceWorker' in navigator) {
        navigator.serviceWorker.register('sw.js').then(function (registration) {
          if (registration.active) return registration.update();
        }).catch(function (e) { console.warn('offline copy: ' + e.message); });
      }
    })();
  }).catch(function (e) {
    window.zorvFailed('Zorv could not start: ' + e.message);
  });

  // Nothing the player obtained is lost to a closed tab: a hidden page (closing one hides it first)
  // and a page being left both save, and send the analytics lines left.
  function save() {
    if (window.Module && window.Module._zorv_save) window.Module._zorv_save();
    events.flush();
  }
  document.addEventListener('visibilitychange', function () { if (document.hidden) save(); });
  window.addEventListener('pagehide', save);

  // The analytics transport. The game pushes one JSON line an event (window.zorvEvents.push); the lines go
  // in batches of at most BATCH_BYTES, as JSON lines, to the collector of the page's configuration (its
  // own origin's /events unless built with another), one request at a time, BATCH_MS after the line
  // that started the batch; a hidden page sends what is left with a keep-alive request (a beacon where
  // there is none). Lines the
  // collector did not take (offline, a server error) wait in localStorage under the transport's own key,
  // the newest KEPT of them, and go with the next batch; lines it refused as bad are dropped. Nothing of
  // this runs at start: the first line only sets the batch's timer.
  var events = (function () {
    var url = config.collector || '/events';
    var KEY = 'zorv-analytics.unsent', KEPT = 5000, BATCH_BYTES = 60000, BATCH_MS = 10000, RETRY_MS = 30000;
    var queue = window.zorvEvents || [];  // lines pushed before this ran
    var restored = false, sending = null, timer = 0, retry = RETRY_MS;
    function restore() {
      if (restored) return;
      restored = true;
      try {
        var kept = JSON.parse(localStorage.getItem(KEY) || '[]');
        if (Array.isArray(kept)) queue = kept.filter(function (l) { return typeof l === 'string'; }).concat(queue);
      } catch (e) {}
    }
    function keep() {
      var unsent = (sending || []).concat(queue).slice(-KEPT);
      try {
        if (unsent.length) localStorage.setItem(KEY, JSON.stringify(unsent));
        else localStorage.removeItem(KEY);
      } catch (e) {}
    }
    function later(ms) {
      if (!timer) timer = setTimeout(function () { timer = 0; send(false); }, ms);
    }
    function send(keepalive) {
      restore();
      if (sending || !queue.length) return;
      var bytes = 0, count = 0;
      while (count < queue.length && (count === 0 || bytes + queue[count].length + 1 <= BATCH_BYTES))
        bytes += queue[count++].length + 1;
      sending = queue.splice(0, count);
      var batch = sending;
      var done = function (delivered) {
        if (sending !== batch) return;
        sending = null;
        if (delivered) {
          retry = RETRY_MS;
          if (queue.length) later(0);
        } else {
          queue = batch.concat(queue).slice(-KEPT);
          later(retry);
          retry = Math.min(retry * 2, 600000);
        }
        // Thousands of kept lines take a while to write: while the game runs, between its frames.
        if (document.hidden || !window.requestIdleCallback) keep();
        else requestIdleCallback(keep, { timeout: 2000 });
      };
      var body = batch.join('\n') + '\n';
      // A browser without keep-alive requests has the beacon, which outlives the page too (no answer comes).
      if (keepalive && !('keepalive' in Request.prototype) && navigator.sendBeacon) {
        done(navigator.sendBeacon(url, new Blob([body], { type: 'text/plain;charset=UTF-8' })));
        return;
      }
      try {
        fetch(url, { method: 'POST', body: body, keepalive: keepalive, credentials: 'omit',
                     headers: { 'Content-Type': 'text/plain;charset=UTF-8' } })
          .then(function (response) {
            // A refusal of the lines themselves is not mended by sending them again.
            var bad = response.status >= 400 && response.status < 500 && response.status !== 408 && response.status !== 429;
            if (bad) console.warn('analytics: the collector refused ' + batch.length + ' lines (' + response.status + ')');
            done(response.ok || bad);
          }, function () { done(false); });
      } catch (e) { done(false); }
    }
    var transport = {
      push: function (line) {
        queue.push(line);
        if (queue.length > KEPT) queue.splice(0, queue.length - KEPT);
        later(BATCH_MS);
      },
      // The page is going: what is unsent is kept first, then sent with a request that outlives the page.
      flush: function () {
        restore();
        keep();
        clearTimeout(timer);
        timer = 0;
        send(true);
      }
    };
    window.zorvEvents = transport;
    if (queue.length) later(BATCH_MS);
    window.addEventListener('online', function () { if (!sending && queue.length) { clearTimeout(timer); timer = 0; later(0); } });
    return transport;
  })();

  // The ads bridge between the game (engine/services/web/bridge_ads.cpp) and the adapter the page was built
  // with (ads.js sets window.zorvAdapter; ads/template.js says how). An interstitial or a rewarded video
  // is answered once whatever the adapter does: its first status counts, a throw or no adapter is "fail".
  // The banner and the lifecycle calls made before the adapter has loaded are made once it has
  // (zorvAds.ready()).
  var early = [];
  function adapterCall(name, argument) {
    var adapter = window.zorvAdapter;
    if (!adapter || typeof adapter[name] !== 'function') return false;
    adapter[name](argument);
    return true;
  }
  window.zorvAds = {
    answers: [],
    show: function (kind, id) {
      var answers = this.answers, answered = false;
      function done(status) {
        if (answered) return;
        answered = true;
        answers.push([id, String(status)]);
      }
      try {
        if (!adapterCall(kind, done)) done('fail');
      } catch (e) {
        console.warn('ads: the adapter\'s ' + kind + ' failed: ' + e);
        done('fail');
      }
    },
    notify: function (name) {
      if (!window.zorvAdapter) { early.push(name); return; }
      try { adapterCall(name); } catch (e) { console.warn('ads: the adapter\'s ' + name + ' failed: ' + e); }
    },
    ready: function () {
      var names = early;
      early = [];
      names.forEach(this.notify, this);
    }
  };

  // Said once, outside the game's canvas, when the browser will not keep the player's progress.
  var notice = document.getElementById('notice');
  window.zorvStorageNotice = function () {
    if (!notice.hidden || notice.dataset.shown) return;
    notice.dataset.shown = '1';
    notice.hidden = false;
    var hide = function () { notice.hidden = true; };
    notice.addEventListener('click', hide);
    setTimeout(hide, 12000);
  };

  // No page zoom, selection, callout menu or double-tap zoom around the canvas.
  ['gesturestart', 'gesturechange', 'dblclick', 'contextmenu', 'selectstart'].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });
  document.addEventListener('touchmove', function (e) { if (e.touches.length > 1) e.preventDefault(); },
                            { passive: false });
})();
