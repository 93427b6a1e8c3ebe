// Keeps the game's files, so the page starts with no network. The build writes the list and its version
// into sw-files.js; a new build's version replaces the old cache when the new worker takes over.
"use strict";
importScripts("sw-files.js");  // defines BUILD_VERSION and BUILD_FILES

var CACHE = "skyrung-" + BUILD_VERSION;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(BUILD_FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf("skyrung-") === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// The build's files from the cache; the time service and anything else from the network only, so an
// offline gift fails as it does without a connection.
self.addEventListener("fetch", function (event) {
  var url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== location.origin || url.pathname.indexOf("/api/") === 0) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(event.request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(event.request);
    });
  }));
});
