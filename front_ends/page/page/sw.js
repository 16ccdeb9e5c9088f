// Keeps the page's files so that it starts without a network after one visit: the worker fetches
// them all when it installs and answers from its cache from then on. Each build has a cache name
// of its own, so a new build's worker replaces the old files when it takes over.
'use strict';

const kCache = '@CACHE_NAME@';
const kFiles = [@FILES@];
// The page, fetched as './' and kept under its other name too.
const kPage = './';
const kPageFile = 'index.html';
// The program's code as the page compiles it once the worker serves it (index.html): inflated
// from tenpaku.wasm.gz once, here, instead of on the page's main thread at every start.
const kCode = 'tenpaku.wasm';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    await cache.addAll(kFiles.map((file) => new Request(file, {cache: 'reload'})));
    await cache.put(kPageFile, await cache.match(kPage));
    const zipped = await cache.match('tenpaku.wasm.gz');
    await cache.put(kCode, new Response(
        zipped.body.pipeThrough(new DecompressionStream('gzip')),
        {headers: {'Content-Type': 'application/wasm'}}));
    await self.skipWaiting();
  })());
  // Where the browser takes routes, it reads the files and the page without options straight
  // from the cache, without starting the worker or running it.
  if (event.addRoutes) {
    const scope = new URL(self.registration.scope).pathname;
    const path = (file) => ({urlPattern: new URLPattern({pathname: scope + file})});
    const files = [...kFiles, kPageFile, kCode].filter((file) => file !== kPage);
    event.waitUntil(event.addRoutes([
      {condition: {or: files.map(path)}, source: {cacheName: kCache}},
      {condition: {requestMode: 'navigate',
                   urlPattern: new URLPattern({pathname: scope, search: ''})},
       source: {cacheName: kCache}},
    ]).catch(() => {}));  // without them the worker answers every request itself
  }
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names
          .filter((name) => name.startsWith('tenpaku-') && name !== kCache)
          .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The options of the page are in its query; every query gets the same page, and each file is
// looked up by its address without one. The cache is opened once for all the requests the worker
// answers.
let opened = null;
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const address = new URL(event.request.url);
  address.search = '';
  opened = opened || caches.open(kCache);
  event.respondWith(opened
      .then((cache) => cache.match(address.href))
      .then((cached) => cached || fetch(event.request)));
});
