// The page around the game: the first part of the loading bar while the wasm and the content download (the
// game's own loading screen draws the bar in the same place and fills the rest), the messages when
// the game cannot start, the save when the page is hidden or closed. Everything comes from this origin.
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
  // The game's start (a slice an animation frame, before its first frame) fills the next START_SHARE.
  var DOWNLOAD_SHARE = 0.3, START_SHARE = 0.15;
  var sizes = {};
  try { sizes = JSON.parse(document.body.dataset.sizes || '{}'); } catch (e) { sizes = {}; }
  var parts = {};
  var shown = 0;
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
    fill.style.width = (shown * 100).toFixed(2) + '%';
  }
  window.zorvStartProgress = function (share) {
    shown = Math.max(shown, DOWNLOAD_SHARE + Math.min(1, share) * START_SHARE);
    fill.style.width = (shown * 100).toFixed(2) + '%';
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
  // compiles rather than in the game's start. The canvas stays hidden under the overlay until the game
  // draws, so the browser composites nothing of it before then.
  var MAX_PIXEL_RATIO = 2;  // the game's own cap (main.cpp): the game then keeps the drawing buffer's size
  var contextMade;
  var context = new Promise(function (resolve) { contextMade = resolve; });
  function makeContext() {
    var box = canvas.getBoundingClientRect();
    var ratio = Math.min(Math.max(window.devicePixelRatio || 1, 1), MAX_PIXEL_RATIO);
    canvas.width = Math.max(1, Math.round(box.width * ratio));
    canvas.height = Math.max(1, Math.round(box.height * ratio));
    var gl = canvas.getContext('webgl2', {
      alpha: false, depth: true, stencil: false, antialias: true, premultipliedAlpha: true,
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
    fill.style.width = (shown * 100) + '%';
    var started = M._zorv_start(data, bytes.length, namePtr, trace ? 1 : 0, DOWNLOAD_SHARE + START_SHARE, levelPtr);
    M._free(namePtr);
    M._free(levelPtr);
    M._free(data);
    if (!started) {
      if (!failed) window.zorvFailed('Zorv could not start. The browser console says why.');
      return;
    }
    // The overlay goes once the game has drawn its first frame (its own loading screen).
    (function waitForFrame() {
      if ((window.zorvFrames || 0) < 1) { requestAnimationFrame(waitForFrame); return; }
      if (performance.mark) performance.mark('zorv-first-frame');
      canvas.classList.remove('starting');
      loading.classList.add('done');
    })();
  }).catch(function (e) {
    window.zorvFailed('Zorv could not start: ' + e.message);
  });

  // Nothing the player obtained is lost to a closed tab: a hidden page (closing one hides it first)
  // and a page being left both save.
  function save() { if (window.Module && window.Module._zorv_save) window.Module._zorv_save(); }
  document.addEventListener('visibilitychange', function () { if (document.hidden) save(); });
  window.addEventListener('pagehide', save);

  // No page zoom, selection, callout menu or double-tap zoom around the canvas.
  ['gesturestart', 'gesturechange', 'dblclick', 'contextmenu', 'selectstart'].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });
  document.addEventListener('touchmove', function (e) { if (e.touches.length > 1) e.preventDefault(); },
                            { passive: false });
})();
