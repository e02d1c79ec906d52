// The page as an app: kept by its service worker and opened with the network
// off, installable in Chromium's own judgement, within its size, a new version
// offered and brought in at the player's word, no worker from file://, and the
// check every browser test makes (site.mjs) catching a breach of the page's
// Content-Security-Policy.
import { test, before, after, beforeEach, afterEach } from "node:test";
import assert from "node:assert/strict";
import { copyFile, cp, mkdtemp, readdir, readFile, rm, stat, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { chromium as playwright } from "playwright-core";
import { launch, chromiumPath, flags } from "./browser.mjs";
import { serve, siteDir, fileUrl, oneFile, workedExample, shownValues, readResults, open } from "./site.mjs";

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

test("a new version: the notice, and its button brings the new version in", async () => {
  // The next version: another page title, and the worker's cache named anew,
  // as the build names it by the site's files.
  const next = await mkdtemp(path.join(tmpdir(), "veltrane-next-"));
  try {
    await cp(siteDir, next, { recursive: true });
    const page = await readFile(path.join(next, "index.html"), "utf8");
    assert.ok(page.includes("<title>Veltrane</title>"));
    await writeFile(path.join(next, "index.html"), page.replace("<title>Veltrane</title>", "<title>Veltrane next</title>"));
    const worker = await readFile(path.join(next, "sw.js"), "utf8");
    const renamed = worker.replace(/(\$\{PREFIX\})([0-9a-f]{16})/, "$1$2-next");
    assert.notEqual(renamed, worker, "sw.js names its cache ${PREFIX}<hash>");
    await writeFile(path.join(next, "sw.js"), renamed);

    const first = await open(browser, `${server.url}#${workedExample("sword")}`);
    await controlled(first);
    assert.equal(await first.isVisible("#update"), false, "a first visit has nothing newer to offer");

    // Put up the next version; the browser finds it when the page loads again,
    // and the page comes from the version it has until the player says so.
    server.use(next);
    await first.reload();
    await first.waitForSelector("html[data-ready]");
    await first.waitForSelector("#update", { state: "visible" });
    assert.equal(await first.innerText("#update p"), "새 버전이 있습니다");
    assert.equal(await first.title(), "Veltrane");

    const loaded = first.waitForEvent("load");
    await first.click("#update-reload");
    await loaded;
    await first.waitForSelector("html[data-ready]");
    assert.equal(await first.title(), "Veltrane next");
    assert.equal(await first.isVisible("#update"), false);
    assert.deepEqual(texts(await readResults(first)), expected.sword);
    // The old version's cache went when the new one took charge.
    const caches = await first.evaluate(() => caches.keys());
    assert.equal(caches.length, 1, caches.join(", "));
    assert.match(caches[0], /-next$/);
  } finally {
    await rm(next, { recursive: true, force: true });
  }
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
