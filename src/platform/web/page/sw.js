// Keeps the served calculator usable offline: every file of the page is cached on install and served
// from the cache first. Each build has a version of its own (from what its files hold), so the
// browser, which always asks the server for this script, finds a new build on the first visit after
// it was put up and shows it from the next one on.
//
// Several copies may be installed under different paths of one origin: each worker's caches are
// named after its scope, and it deletes only older caches of its own scope.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const PREFIX = `toneria-anchor ${self.registration.scope} `;
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache: behind a server that sends only Last-Modified, that cache may
  // still hold the files of the build before, and they would be stored under this build's name.
  event.waitUntil(caches.open(CACHE)
                      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: 'reload'}))))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  // The browser asks for the icon of its own accord, also offline.
  const request = url.pathname.endsWith('/favicon.ico') ? new URL('favicon.ico', self.registration.scope).href
                                                        : event.request;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
