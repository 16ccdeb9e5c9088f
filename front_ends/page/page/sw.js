// Keeps the page's files so that it starts without a network after one visit: the worker fetches
// them all when it installs and answers from its cache from then on. Each build has a cache name
// of its own, so a new build's worker replaces the old files when it takes over.
'use strict';

const kCache = '@CACHE_NAME@';
const kFiles = [@FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache)
      .then((cache) => cache.addAll(kFiles.map((file) => new Request(file, {cache: 'reload'}))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names
          .filter((name) => name.startsWith('tenpaku-') && name !== kCache)
          .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The options of the page are in its query; every query gets the same files. The cache is
// opened once for all the requests the worker answers.
let opened = null;
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  opened = opened || caches.open(kCache);
  event.respondWith(opened
      .then((cache) => cache.match(event.request, {ignoreSearch: true}))
      .then((cached) => cached || fetch(event.request)));
});
