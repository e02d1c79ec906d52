// The site's service worker: it keeps the site's files, so that after one visit
// over http(s) the page opens and calculates with no network. The build writes
// it into the site (web/offline.cmake) with the site's files and a hash of them
// in place of the placeholders below: a new build is a new worker, byte for
// byte, and a new cache.
//
// A new worker installs beside the one in charge and waits, as browsers have
// it, until no page of the site is open; the page offers to bring it in at once
// (web/offline.js), and then asks it to skip waiting.
"use strict";

const FILES = @VELTRANE_SITE_FILES@;
// Caches are the origin's, shared by every site on it: this site's names
// start with its scope, so that another copy of the page in another folder of
// the same host keeps its own.
const PREFIX = `veltrane ${self.registration.scope} `;
const CACHE = `${PREFIX}@VELTRANE_SITE_HASH@`;
const kept = new Set(FILES.map((file) => new URL(file, self.registration.scope).href));
const page = new URL("index.html", self.registration.scope).href;

self.addEventListener("install", (event) => {
  // Past the HTTP cache: a host's caching headers must not put the last
  // version's files into this version's cache.
  event.waitUntil(
    caches.open(CACHE).then((cache) => cache.addAll([...kept].map((url) => new Request(url, { cache: "reload" }))))
  );
});

// Once in charge: the caches of earlier versions go, and a page opened before
// there was any worker is taken into its care too.
self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim())
  );
});

self.addEventListener("message", (event) => {
  if (event.data === "skip-waiting") self.skipWaiting();
});

// Cache first for the site's own files; anything else goes to the network as
// if there were no worker. The folder's address is its index.html, and a share
// link's setup is after '#', which never reaches here; a query some other site
// added to the address is not part of the file.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const address = url.origin + url.pathname;
  const file = address === self.registration.scope ? page : address;
  if (!kept.has(file)) return;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(file))
      .then((response) => response || fetch(request))
  );
});
