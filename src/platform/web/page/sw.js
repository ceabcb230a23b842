// Keeps the served calculator usable offline: the page, its manifest and icons are cached on
// install and served from the cache first. The cache's name changes with every build that changes
// them, and activation drops the caches of older builds.
'use strict';

const CACHE = '@CACHE_NAME@';
const FILES = ['./', './index.html', './manifest.webmanifest', './icon.svg', './icon-256.png', './copyright.txt'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('toneria-anchor-') && n !== CACHE)
                                         .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
