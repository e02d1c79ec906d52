// The site's service worker: it keeps the site's files, so that after one visit
// over http(s) the page opens and calculates with no network. It is the same
// in every build that leaves it alone; what a build changes comes in beside
// it, in sw-files.js (web/offline.cmake writes it): each other file the worker
// keeps with the SHA-256 of its bytes, this one among them, and the name of
// this version. Browsers compare a worker's imported scripts byte for
// byte too when they look for a new version, so a new build is a new worker
// and a new cache.
//
// A new worker installs beside the one in charge and waits, as browsers have
// it, until no page of the site is open; the page offers to bring it in at once
// (web/offline.js), and then asks it to skip waiting.
"use strict";

// Sets self.veltraneSite: { files: [[name, SHA-256], ...], version }.
importScripts("sw-files.js");
const site = self.veltraneSite;

// sw-files.js as the build writes it, from what it set: the worker keeps and
// checks it like any other file, and it cannot carry its own digest.
const listSource = `self.veltraneSite=${JSON.stringify(site)};\n`;

// Caches are the origin's, shared by every site on it: this site's names
// start with its scope, so that another copy of the page in another folder of
// the same host keeps its own.
const PREFIX = `veltrane ${self.registration.scope} `;
const CACHE = `${PREFIX}${site.version}`;
const hex = (bytes) => Array.from(new Uint8Array(bytes), (byte) => byte.toString(16).padStart(2, "0")).join("");
const sha256 = async (bytes) => hex(await crypto.subtle.digest("SHA-256", bytes));

// Each file kept, by its address, with its digest (for sw-files.js, one to come).
const kept = new Map(site.files.map(([file, digest]) => [new URL(file, self.registration.scope).href, digest]));
const worker = self.location.href;
const list = new URL("sw-files.js", worker).href;
kept.set(list, sha256(new TextEncoder().encode(listSource)));
const page = new URL("index.html", self.registration.scope).href;

// A file as this version has it, or a refusal. A host takes a new version a
// file at a time: until the upload is over it serves some of the last
// version's files beside this one's, and a worker that kept what it was served
// would keep both versions at once, the old model among them, for good.
async function fetchOwn(url, wanted) {
  const digest = await wanted;
  // Past the HTTP cache: a host's caching headers must not hand over the last
  // version's file either.
  const response = await fetch(new Request(url, { cache: "reload" }));
  if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
  const bytes = await response.arrayBuffer();
  const found = await sha256(bytes);
  if (found !== digest) throw new Error(`${url} is not this version's file (SHA-256 ${found}, not ${digest})`);
  // A response of its own, made from the bytes checked: a host's redirect
  // (index.html to the folder's address) is not kept with it, which a
  // navigation would refuse.
  return new Response(bytes, { status: response.status, statusText: response.statusText, headers: response.headers });
}

// This worker and its list first: until both are one version's, the list's
// version may be the one in charge (a new sw.js up before its sw-files.js),
// whose cache is not this worker's to touch. Then every file is fetched and
// checked before the cache is made, so a failed install (a file not yet put
// up, a failed fetch) makes no cache: the worker in charge, if any, keeps its
// own whole, and the browser tries this version again on its next update
// check. Whatever this version's cache holds goes with a failure too: what a
// fault in filling it put there, or an install the browser cut short before.
async function install() {
  try {
    const own = await Promise.all([worker, list].map(async (url) => [url, await fetchOwn(url, kept.get(url))]));
    try {
      const others = [...kept].filter(([url]) => url !== worker && url !== list);
      const files = [...own, ...(await Promise.all(others.map(async ([url, digest]) => [url, await fetchOwn(url, digest)])))];
      const cache = await caches.open(CACHE);
      await Promise.all(files.map(([url, response]) => cache.put(url, response)));
    } catch (error) {
      await caches.delete(CACHE);
      throw error;
    }
  } catch (error) {
    // For whoever puts the site up: a file still to come, or one the host changes.
    console.warn(`Veltrane: this version of the site is not kept: ${error.message}`);
    throw error;
  }
}
self.addEventListener("install", (event) => event.waitUntil(install()));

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
