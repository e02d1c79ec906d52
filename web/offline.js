// The page's side of working offline (docs/offline.md). Over http(s) it
// registers the site's service worker (sw.js), which keeps the site's files;
// when a new version of the site has installed and waits for this one to be
// closed, it says so ("새 버전이 있습니다") and brings it in at the player's word.
// From file:// there is no worker: the page's files are the whole page.
const notice = document.getElementById("update");
const reloadButton = document.getElementById("update-reload");

// Called once the page is ready: a worker's start-up and its first fetches of
// the site's files are no part of the page's first frame.
export function start() {
  if (!/^https?:$/.test(location.protocol) || !("serviceWorker" in navigator)) return;
  let asked = false;
  // The new version is in charge: the page reloads from it. A first visit's
  // worker also takes charge of the page, which then has nothing to reload.
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (asked) location.reload();
  });
  reloadButton.addEventListener("click", () => {
    asked = true;
    reloadButton.disabled = true;
    navigator.serviceWorker.getRegistration().then((registration) => {
      // Another tab of the site may have brought it in already.
      if (registration && registration.waiting) registration.waiting.postMessage("skip-waiting");
      else location.reload();
    });
  });
  // A new version is a new sw-files.js beside the same sw.js: the browser's
  // checks fetch the worker's imported scripts past the HTTP cache too, so that
  // a host's caching headers never hide one.
  navigator.serviceWorker.register("sw.js", { updateViaCache: "none" }).then(watch, (error) =>
    // A host that serves index.html alone: the page works as it is, online.
    console.warn("Veltrane: no offline copy of the page:", error)
  );
}

// Offers a version that has installed while one was already in charge; the
// browser may have found it before the page registered, while loading it.
//
// The browser looks for a new version when a page of the site is opened; a
// page kept open (an app on a phone's home screen, for days) asks again each
// time it comes back into view. A version whose files are not all up yet fails
// to install (sw.js), and one of these checks takes it once the upload is over.
function watch(registration) {
  document.addEventListener("visibilitychange", () => {
    // Offline, or the host gone: the version in charge stays, as it would.
    if (document.visibilityState === "visible") registration.update().catch(() => {});
  });
  const offerOnceInstalled = (worker) => {
    if (!worker) return;
    if (worker.state === "installed") return offer();
    worker.addEventListener("statechange", () => {
      if (worker.state === "installed") offer();
    });
  };
  offerOnceInstalled(registration.waiting || registration.installing);
  registration.addEventListener("updatefound", () => offerOnceInstalled(registration.installing));
}

function offer() {
  if (navigator.serviceWorker.controller) notice.hidden = false;
}
