// The page as an app: kept by its service worker and opened with the network
// off, installable in Chromium's own judgement, within its size, a new version
// offered and brought in at the player's word and taken only whole however it
// is put up, no worker from file://, and the check every browser test makes
// (site.mjs) catching a breach of the page's Content-Security-Policy.
import { test } from "node:test";
import assert from "node:assert/strict";
import { copyFile, cp, mkdtemp, readdir, readFile, rm, stat } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import vm from "node:vm";
import { chromium as playwright } from "playwright-core";
import { chromiumPath, flags } from "./browser.mjs";
import {
  root, serve, siteDir, oneFile, workedExample, readResults, open, setUp, serveAnew, server, browser,
  expected, texts,
} from "./site.mjs";
import {
  FIRST, NEXT, checkForUpdate, digests, foundAfter, keptCopies, makeNextVersion, putUp, uploads, version, waiting,
} from "./versions.mjs";

setUp({ serve: "test", context: {}, shown: true });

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
  await serveAnew(siteDir, { prettyAddresses: true });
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

test("Chromium finds the page installable, every icon is the size the manifest says, and the page describes itself to search engines and link previews", async () => {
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
    // What a search engine lists and a link preview shows: the page's own words.
    const described = await page.evaluate(() =>
      ['name="description"', 'property="og:title"', 'property="og:description"'].map(
        (key) => document.querySelector(`meta[${key}]`)?.content ?? ""
      )
    );
    assert.equal(described[1], "Veltrane");
    for (const text of [described[0], described[2]]) assert.match(text, /^듀얼소드.*데미지.*계산합니다\./);
  } finally {
    await installing.close();
    await rm(profile, { recursive: true, force: true });
  }
});

// Compiled as a classic script, as a browser takes a worker and what it
// imports, without running it.
const script = async (file) => new vm.Script(await readFile(file, "utf8"), { filename: file });

test("the worker is JavaScript as it stands in the tree; the site's list names every other file with its digest", async () => {
  await script(path.join(root, "web/sw.js"));
  await script(path.join(siteDir, "sw.js"));
  const context = { self: {} };
  (await script(path.join(siteDir, "sw-files.js"))).runInNewContext(context);
  const { files, version } = context.self.veltraneSite;
  const { "sw-files.js": _, ...others } = await digests(siteDir);
  assert.deepEqual(Object.fromEntries(files), others);
  assert.match(version, /^[0-9a-f]{16}$/);
});

test("the whole site, every file a phone keeps, stays under 300 KB", async () => {
  const files = await readdir(siteDir);
  let bytes = 0;
  for (const file of files) bytes += (await stat(path.join(siteDir, file))).size;
  assert.ok(bytes < 300 * 1000, `${files.join(", ")}: ${bytes} bytes`);
});

test("the page as one file, its script and module inside, stays under 360 KB", async () => {
  const { size } = await stat(oneFile);
  assert.ok(size < 360 * 1000, `${oneFile}: ${size} bytes`);
});

test("a new version: the notice, and its button brings the new version in", async () => {
  const next = await mkdtemp(path.join(tmpdir(), "veltrane-next-"));
  try {
    // The worker as it was: browsers find the new version by its list alone.
    await makeNextVersion(next, { worker: false });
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

// A static host taking the next version a file at a time, in each of the
// orders of versions.mjs. Until the upload is over, every check for an update
// leaves the page that is open, a tab opened now (online and offline) and the
// kept copy all on the first version, whole, and a new worker found fails to
// install; after it, the next version installs whole, is offered, and once
// taken is all that is kept.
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

        const found = foundAfter(order, step);
        assert.equal(await checkForUpdate(first), found, after);
        assert.deepEqual(await keptCopies(first), { [firstCache]: firstFiles }, after);
        assert.equal(await waiting(first), null, after);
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

// A first visit while the next version is half up, with the worker's files
// (sw.js, sw-files.js) put up before the visit or after it: the page is
// whatever the host serves, but its worker keeps nothing, takes no charge and
// says which file was not its version's; the visit after the upload keeps the
// next version whole.
for (const [before, rest, named] of [
  [["index.html"], ["veltrane.js", "sw.js", "sw-files.js"], "index.html"],
  [["sw.js", "sw-files.js", "index.html"], ["veltrane.js"], "veltrane.js"],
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

test("from file:// the page as one file calculates and registers no worker; over http the page does", async () => {
  await browser.addInitScript(() => {
    window.registered = [];
    const register = ServiceWorkerContainer.prototype.register;
    ServiceWorkerContainer.prototype.register = function (...args) {
      window.registered.push(String(args[0]));
      return register.apply(this, args);
    };
  });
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
