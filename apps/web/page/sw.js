// The page's offline copy. The first visit keeps every file of this build in a cache named after the
// build; from then on the page starts from that cache, with or without a network. A new build (another
// BUILD, so another sw.js) is fetched in the background and takes over at the next launch, once no page of
// the old one is open: a running page never mixes the files of two builds. Everything else (the remote
// values, the analytics collector) goes to the network as it would without this.
// BUILD and FILES are written when the page is built (precompress.mjs).
'use strict';
var BUILD = '';
var FILES = [];
var CACHE = 'zorv-' + BUILD;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (name) { return new Request(name, { cache: 'no-cache' }); }));
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) { return name.indexOf('zorv-') === 0 && name !== CACHE; })
                            .map(function (name) { return caches.delete(name); }));
  }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== location.origin) return;
  var scope = new URL(self.registration.scope);
  var name = url.pathname.indexOf(scope.pathname) === 0 ? url.pathname.slice(scope.pathname.length) : null;
  if (name === '') name = 'index.html';
  if (name === null || FILES.indexOf(name) < 0) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(name).then(function (kept) { return kept || fetch(request); });
  }));
});
