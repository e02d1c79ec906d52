// The page as an app: kept by its service worker and opened with the network
// off, installable in Chromium's own judgement, within its size, a new version
// offered and brought in at the player's word and taken only whole however it
// is put up, no worker from file://, and the check every browser test makes
// (site.mjs) catching a breach of the page's Content-Security-Policy.
import { test, before, after, beforeEach, afterEach } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { createHash } from "node:crypto";
import { copyFile, cp, mkdtemp, readdir, readFile, rename, rm, stat, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { promisify } from "node:util";
import { chromium as playwright } from "playwright-core";
import { launch, chromiumPath, flags } from "./browser.mjs";
import { serve, root, siteDir, fileUrl, oneFile, workedExample, shownValues, readResults, open } from "./site.mjs";

let server;
let expected;
let chromium;
let browser; // this test's context: its own storage, caches and workers

before(async () => {
  expected = await shownValues();
  chromium = await launch();
});
after(() => chromium.close());
beforeEach(async () => {
  server = await serve();
  browser = await chromium.newContext();
});
afterEach(async () => {
  await browser.close();
  await server.close();
});

const texts = (rows) => rows.map((r) => r.values);
const controlled = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null);

test("after one visit over http, the page opens and calculates with the network off", async () => {
  const page = await open(browser, `${server.url}#${workedExample("spear")}`);
  await controlled(page);
  await browser.setOffline(true);
  await server.close();

  const reloaded = await page.reload();
  assert.equal(reloaded.fromServiceWorker(), true, "the page came from the worker's cache");
  await page.waitForSelector("html[data-ready]");
  assert.deepEqual(texts(await readResults(page)), expected.spear);

  // A new tab at the folder's address, with another setup in its link.
  const other = await open(browser, `${server.url}#${workedExample("sword")}`);
  assert.deepEqual(texts(await readResults(other)), expected.sword);
  assert.deepEqual([...page.errors, ...other.errors], []);
});

test("a host that redirects index.html to its folder: the page still opens with the network off", async () => {
  await server.close();
  server = await serve(siteDir, { prettyAddresses: true });
  const page = await open(browser, `${server.url}#${workedExample("sword")}`);
  await controlled(page);
  await browser.setOffline(true);
  await server.close();

  const reloaded = await page.reload();
  assert.equal(reloaded.fromServiceWorker(), true, "the page came from the worker's cache");
  await page.waitForSelector("html[data-ready]");
  assert.deepEqual(texts(await readResults(page)), expected.sword);
});

// The PNG's width and height, from its header.
async function pngSize(file) {
  const bytes = await readFile(file);
  assert.equal(bytes.subarray(1, 4).toString(), "PNG", file);
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test("Chromium finds the page installable, and every icon is the size the manifest says", async () => {
  const manifest = JSON.parse(await readFile(path.join(siteDir, "manifest.webmanifest"), "utf8"));
  for (const icon of manifest.icons) assert.equal(await pngSize(path.join(siteDir, icon.src)), icon.sizes, icon.src);
  assert.deepEqual(manifest.icons.filter((i) => i.purpose.includes("any")).map((i) => i.sizes), ["192x192", "512x512"]);

  // A browser of its own: Chromium will not install from an incognito
  // context, which is what every other context Playwright makes is.
  const profile = await mkdtemp(path.join(tmpdir(), "veltrane-install-"));
  const installing = await playwright.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: flags,
  });
  try {
    const page = await open(installing, server.url);
    await controlled(page);
    const devtools = await installing.newCDPSession(page);
    const { installabilityErrors } = await devtools.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const { errors } = await devtools.send("Page.getAppManifest");
    assert.deepEqual(errors, []);
  } finally {
    await installing.close();
    await rm(profile, { recursive: true, force: true });
  }
});

test("the whole site, every file a phone keeps, stays under 300 KB", async () => {
  const files = await readdir(siteDir);
  let bytes = 0;
  for (const file of files) bytes += (await stat(path.join(siteDir, file))).size;
  assert.ok(bytes < 300 * 1000, `${files.join(", ")}: ${bytes} bytes`);
});

// The next version of the site in dir: a copy of this build with another page
// title, and a script that marks the page as the next version's when it runs,
// with the sw.js the build would write for them (web/offline.cmake, as
// web/CMakeLists.txt runs it, keeping every other file of the site).
async function makeNextVersion(dir) {
  await cp(siteDir, dir, { recursive: true });
  const page = await readFile(path.join(dir, "index.html"), "utf8");
  assert.ok(page.includes("<title>Veltrane</title>"));
  const renamed = page.replace("<title>Veltrane</title>", "<title>Veltrane next</title>");
  await writeFile(path.join(dir, "index.html"), renamed);
  const script = await readFile(path.join(dir, "veltrane.js"), "utf8");
  await writeFile(path.join(dir, "veltrane.js"), `${script}\ndocument.documentElement.dataset.version = "next";\n`);
  const kept = (await readdir(dir)).filter((file) => file !== "sw.js");
  await promisify(execFile)("cmake", [
    `-DSOURCE=${path.join(root, "web/sw.js")}`,
    `-DSITE=${dir}`,
    `-DFILES=${kept.join(",")}`,
    `-DOUTPUT=${path.join(dir, "sw.js")}`,
    "-P",
    path.join(root, "web/offline.cmake"),
  ]);
}

// Which version a page is, by its page and by the script that ran in it: a
// page of one version with the other's script is neither.
const version = (page) =>
  page.evaluate(() => `${document.title} / ${document.documentElement.dataset.version || "first"}`);
const FIRST = "Veltrane / first";
const NEXT = "Veltrane next / next";

test("a new version: the notice, and its button brings the new version in", async () => {
  const next = await mkdtemp(path.join(tmpdir(), "veltrane-next-"));
  try {
    await makeNextVersion(next);
    const first = await open(browser, `${server.url}#${workedExample("sword")}`);
    await controlled(first);
    assert.equal(await first.isVisible("#update"), false, "a first visit has nothing newer to offer");
    const [firstCache] = await first.evaluate(() => caches.keys());

    // Put up the next version; the browser finds it when the page loads again,
    // and the page comes from the version it has until the player says so.
    server.use(next);
    await first.reload();
    await first.waitForSelector("html[data-ready]");
    await first.waitForSelector("#update", { state: "visible" });
    assert.equal(await first.innerText("#update p"), "새 버전이 있습니다");
    assert.equal(await version(first), FIRST);

    const loaded = first.waitForEvent("load");
    await first.click("#update-reload");
    await loaded;
    await first.waitForSelector("html[data-ready]");
    assert.equal(await version(first), NEXT);
    assert.equal(await first.isVisible("#update"), false);
    assert.deepEqual(texts(await readResults(first)), expected.sword);
    // The old version's cache went when the new one took charge.
    const caches = await first.evaluate(() => caches.keys());
    assert.equal(caches.length, 1, caches.join(", "));
    assert.notEqual(caches[0], firstCache);
  } finally {
    await rm(next, { recursive: true, force: true });
  }
});

// The SHA-256 of every file of a site folder the worker keeps.
async function digests(dir) {
  const files = {};
  for (const file of (await readdir(dir)).filter((f) => f !== "sw.js").sort())
    files[file] = createHash("sha256").update(await readFile(path.join(dir, file))).digest("hex");
  return files;
}

// Every cache of the origin, as its files' names and the SHA-256 of their bytes.
const keptCopies = (page) =>
  page.evaluate(async () => {
    const hex = (bytes) => Array.from(new Uint8Array(bytes), (b) => b.toString(16).padStart(2, "0")).join("");
    const copies = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      const files = {};
      for (const request of await cache.keys()) {
        const bytes = await (await cache.match(request)).arrayBuffer();
        files[new URL(request.url).pathname.slice(1)] = hex(await crypto.subtle.digest("SHA-256", bytes));
      }
      copies[name] = Object.fromEntries(Object.entries(files).sort());
    }
    return copies;
  });

// Asks the browser to look for a new version now, as it does on a navigation,
// and waits until what it found has installed or failed to: "none" when sw.js
// is the one in charge, else the new worker's last state ("redundant": its
// install failed).
const checkForUpdate = (page) =>
  page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing;
    if (!worker) return "none";
    while (worker.state === "installing")
      await new Promise((resolve) => worker.addEventListener("statechange", resolve, { once: true }));
    return worker.state;
  });

// Puts one file of the site in dir up on the host's folder, whole at once, as
// a host serves it once its upload is over; "-file" removes the host's file.
async function putUp(dir, host, file) {
  if (file.startsWith("-")) return rm(path.join(host, file.slice(1)));
  await copyFile(path.join(dir, file), path.join(host, `.${file}.part`));
  await rename(path.join(host, `.${file}.part`), path.join(host, file));
}

// A static host taking the next version a file at a time, in each of these
// orders ("-file": an old file removed before its new one is put up, as some
// upload tools do). The next version differs from this build in sw.js,
// index.html and veltrane.js alone, so its upload is over with the last file
// of each order. Until then, every check for an update leaves the page that is
// open, a tab opened now (online and offline) and the kept copy all on the
// first version, whole, and a new worker found fails to install; after it, the
// next version installs whole, is offered, and once taken is all that is kept.
const uploads = [
  ["sw.js", "manifest.webmanifest", "icon-192.png", "icon-512.png", "icon-maskable-512.png", "index.html",
   "veltrane.js"],
  ["index.html", "-veltrane.js", "sw.js", "veltrane.js"],
  ["veltrane.js", "index.html", "sw.js"],
];
for (const order of uploads)
  test(`a new version put up file by file (${order.join(", ")}) is taken whole, only once it is all up`, async () => {
    const host = await mkdtemp(path.join(tmpdir(), "veltrane-host-"));
    const next = await mkdtemp(path.join(tmpdir(), "veltrane-next-"));
    try {
      await cp(siteDir, host, { recursive: true });
      await makeNextVersion(next);
      const [firstFiles, nextFiles] = [await digests(siteDir), await digests(next)];
      server.use(host);

      const first = await open(browser, `${server.url}#${workedExample("sword")}`);
      await controlled(first);
      const copies = await keptCopies(first);
      const [firstCache] = Object.keys(copies);
      assert.deepEqual(copies, { [firstCache]: firstFiles });

      for (const [step, file] of order.entries()) {
        const after = `after ${order.slice(0, step + 1).join(", ")}`;
        await putUp(next, host, file);
        if (step === order.length - 1) break;

        const found = order.indexOf("sw.js") <= step ? "redundant" : "none";
        assert.equal(await checkForUpdate(first), found, after);
        assert.deepEqual(await keptCopies(first), { [firstCache]: firstFiles }, after);
        const waiting = await first.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting);
        assert.equal(waiting, null, after);
        assert.equal(await first.isVisible("#update"), false, after);
        assert.equal(await version(first), FIRST, after);
        for (const offline of step === 1 ? [false, true] : [false]) {
          await browser.setOffline(offline);
          const tab = await open(browser, `${server.url}#${workedExample("spear")}`);
          assert.equal(await version(tab), FIRST, `${after}: a tab opened ${offline ? "offline" : "now"}`);
          assert.deepEqual(texts(await readResults(tab)), expected.spear, after);
          await tab.close();
        }
        await browser.setOffline(false);
      }

      // The upload is over: the page's own check, as it comes back into view,
      // finds the next version, which installs whole beside the first.
      await first.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
      await first.waitForSelector("#update", { state: "visible" });
      assert.equal(await version(first), FIRST);
      const both = await keptCopies(first);
      const [nextCache] = Object.keys(both).filter((name) => name !== firstCache);
      assert.deepEqual(both, { [firstCache]: firstFiles, [nextCache]: nextFiles });

      const loaded = first.waitForEvent("load");
      await first.click("#update-reload");
      await loaded;
      await first.waitForSelector("html[data-ready]");
      assert.equal(await version(first), NEXT);
      assert.deepEqual(texts(await readResults(first)), expected.sword);
      assert.deepEqual(await keptCopies(first), { [nextCache]: nextFiles });
      assert.deepEqual(first.errors, []);
    } finally {
      await browser.setOffline(false);
      await rm(host, { recursive: true, force: true });
      await rm(next, { recursive: true, force: true });
    }
  });

// A first visit while the next version is half up, with sw.js put up before
// the visit or after it: the page is whatever the host serves, but its worker
// keeps nothing, takes no charge and says which file was not its version's; the
// visit after the upload keeps the next version whole.
for (const [before, rest, named] of [
  [["index.html"], ["veltrane.js", "sw.js"], "index.html"],
  [["sw.js", "index.html"], ["veltrane.js"], "veltrane.js"],
])
  test(`a first visit with ${before.join(", ")} up keeps nothing until the upload is over`, async () => {
    const host = await mkdtemp(path.join(tmpdir(), "veltrane-host-"));
    const next = await mkdtemp(path.join(tmpdir(), "veltrane-next-"));
    try {
      await cp(siteDir, host, { recursive: true });
      await makeNextVersion(next);
      for (const file of before) await putUp(next, host, file);
      server.use(host);
      const said = [];
      browser.on("console", (message) => said.push(message.text()));

      const page = await open(browser, server.url);
      const installed = await page.evaluate(async () => {
        // The page's own registration, or a new one if it has failed already.
        const registration = await navigator.serviceWorker.register("sw.js");
        const worker = registration.installing || registration.waiting || registration.active;
        while (worker.state === "installing")
          await new Promise((resolve) => worker.addEventListener("statechange", resolve, { once: true }));
        return worker.state;
      });
      assert.equal(installed, "redundant");
      const refusal = `Veltrane: this version of the site is not kept: ${server.url}${named} is not this version's`;
      assert.ok(said.some((line) => line.startsWith(refusal)), said.join("\n"));
      assert.deepEqual(await keptCopies(page), {});
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller), null);

      for (const file of rest) await putUp(next, host, file);
      await page.reload();
      await controlled(page);
      assert.equal(await version(page), NEXT);
      assert.deepEqual(Object.values(await keptCopies(page)), [await digests(next)]);
    } finally {
      await rm(host, { recursive: true, force: true });
      await rm(next, { recursive: true, force: true });
    }
  });

test("a page kept open looks for a new version each time it comes back into view", async () => {
  await browser.addInitScript(() => {
    window.updates = 0;
    const update = ServiceWorkerRegistration.prototype.update;
    ServiceWorkerRegistration.prototype.update = function (...args) {
      window.updates++;
      return update.apply(this, args);
    };
  });
  const page = await open(browser, server.url);
  await controlled(page);
  const shown = (state) =>
    page.evaluate((state) => {
      Object.defineProperty(document, "visibilityState", { value: state, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
      return window.updates;
    }, state);
  assert.equal(await shown("hidden"), 0);
  assert.equal(await shown("visible"), 1);
  assert.equal(await shown("visible"), 2);
});

test("from file:// the page, and the page as one file, calculate and register no worker; over http it does", async () => {
  await browser.addInitScript(() => {
    window.registered = [];
    const register = ServiceWorkerContainer.prototype.register;
    ServiceWorkerContainer.prototype.register = function (...args) {
      window.registered.push(String(args[0]));
      return register.apply(this, args);
    };
  });
  const local = await open(browser, `${fileUrl}#${workedExample("sword")}`);
  assert.deepEqual(texts(await readResults(local)), expected.sword);
  assert.deepEqual(await local.evaluate(() => window.registered), []);

  // The release zip's page, alone in a folder: everything it needs is inside.
  const alone = await mkdtemp(path.join(tmpdir(), "veltrane-one-file-"));
  try {
    await copyFile(oneFile, path.join(alone, "Veltrane-web.html"));
    const url = pathToFileURL(path.join(alone, "Veltrane-web.html")).href;
    const single = await open(browser, `${url}#${workedExample("spear")}`);
    assert.deepEqual(texts(await readResults(single)), expected.spear);
    assert.deepEqual(await single.evaluate(() => window.registered), []);
  } finally {
    await rm(alone, { recursive: true, force: true });
  }

  // The page registers once it is ready, in the same task: by now over http.
  const served = await open(browser, server.url);
  assert.deepEqual(await served.evaluate(() => window.registered), ["sw.js"]);
});

test("a breach of the page's Content-Security-Policy is caught and blocked", async () => {
  const page = await open(browser, server.url);
  const blocked = await page.evaluate(
    () =>
      new Promise((resolve) => {
        let seen = 0;
        document.addEventListener("securitypolicyviolation", () => {
          if (++seen === 2) setTimeout(() => resolve({ ran: window.injected === true, colour: document.body.style.color }));
        });
        const script = document.createElement("script");
        script.textContent = "window.injected = true";
        document.body.append(script);
        document.body.setAttribute("style", "color: red");
      })
  );
  assert.deepEqual(blocked, { ran: false, colour: "" });
  // Taken from the page, so that the check after this test finds none left.
  const caught = page.violations.splice(0);
  assert.ok(caught.some((line) => line.startsWith("script-src-elem refused inline")), caught.join("\n"));
  assert.ok(caught.some((line) => line.startsWith("style-src-attr refused inline")), caught.join("\n"));
  assert.ok(caught.some((line) => line.startsWith("console: ")), caught.join("\n"));
});
