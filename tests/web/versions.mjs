// What the tests of a new version of the site share: the next version made
// from this build, which version a page is, the copies the worker keeps, an
// update check, and a file put up as a static host takes it. The functions
// that look into the page take anything with Playwright's page.evaluate(fn,
// arg), so that engines.mjs's tabs use them too.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { createHash } from "node:crypto";
import { copyFile, cp, readdir, readFile, rename, rm, writeFile } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";
import { root, siteDir } from "./site.mjs";

// The next version of the site in dir: a copy of this build with another page
// title, a script that marks the page as the next version's when it runs and,
// unless worker is false, a worker changed too, with the sw-files.js the build
// would write for them (web/offline.cmake, as web/CMakeLists.txt runs it,
// listing every other file of the site).
export async function makeNextVersion(dir, { worker = true } = {}) {
  await cp(siteDir, dir, { recursive: true });
  const page = await readFile(path.join(dir, "index.html"), "utf8");
  assert.ok(page.includes("<title>Veltrane</title>"));
  const renamed = page.replace("<title>Veltrane</title>", "<title>Veltrane next</title>");
  await writeFile(path.join(dir, "index.html"), renamed);
  const script = await readFile(path.join(dir, "veltrane.js"), "utf8");
  await writeFile(path.join(dir, "veltrane.js"), `${script}\ndocument.documentElement.dataset.version = "next";\n`);
  if (worker) {
    const source = await readFile(path.join(dir, "sw.js"), "utf8");
    await writeFile(path.join(dir, "sw.js"), `${source}\n// The next version's worker.\n`);
  }
  const kept = (await readdir(dir)).filter((file) => file !== "sw-files.js");
  await promisify(execFile)("cmake", [
    `-DSITE=${dir}`,
    `-DFILES=${kept.join(",")}`,
    `-DOUTPUT=${path.join(dir, "sw-files.js")}`,
    "-P",
    path.join(root, "web/offline.cmake"),
  ]);
}

// Which version a page is, by its page and by the script that ran in it: a
// page of one version with the other's script is neither.
export const version = (page) =>
  page.evaluate(() => `${document.title} / ${document.documentElement.dataset.version || "first"}`);
export const FIRST = "Veltrane / first";
export const NEXT = "Veltrane next / next";

// The SHA-256 of every file of a site folder: the worker keeps them all.
export async function digests(dir) {
  const files = {};
  for (const file of (await readdir(dir)).sort())
    files[file] = createHash("sha256").update(await readFile(path.join(dir, file))).digest("hex");
  return files;
}

// Every cache of the origin, as its files' names and the SHA-256 of their bytes.
export const keptCopies = (page) =>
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
// and waits until what it found has installed or failed to: "none" when the
// worker and its list (sw.js, sw-files.js) are the ones in charge, else the
// new worker's last state ("redundant": its install failed).
export const checkForUpdate = (page) =>
  page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing;
    if (!worker) return "none";
    while (worker.state === "installing")
      await new Promise((resolve) => worker.addEventListener("statechange", resolve, { once: true }));
    return worker.state;
  });

// The worker waiting to take charge, if any: its state, else null.
export const waiting = (page) =>
  page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting?.state ?? null);

// Puts one file of the site in dir up on the host's folder, whole at once, as
// a host serves it once its upload is over; "-file" removes the host's file.
export async function putUp(dir, host, file) {
  if (file.startsWith("-")) return rm(path.join(host, file.slice(1)));
  await copyFile(path.join(dir, file), path.join(host, `.${file}.part`));
  await rename(path.join(host, `.${file}.part`), path.join(host, file));
}

// Orders a static host may take the next version in, a file at a time
// ("-file": an old file removed before its new one is put up, as some upload
// tools do). The next version differs from this build in sw.js, sw-files.js,
// index.html and veltrane.js alone, so its upload is over with the last file
// of each order. Among them: the new worker up before its list, which runs
// under the name of the version in charge, and the new list up before its
// worker, which browsers find by its bytes alone.
export const uploads = [
  ["sw.js", "manifest.webmanifest", "icon-192.png", "icon-512.png", "icon-maskable-192.png", "index.html",
   "veltrane.js", "sw-files.js"],
  ["index.html", "-veltrane.js", "sw-files.js", "veltrane.js", "sw.js"],
  ["veltrane.js", "index.html", "sw-files.js", "sw.js"],
];

// What a check for an update finds after the order's files up to step are
// up: once either of the worker's files is new, a new worker, whose install
// fails ("redundant") until the upload is over; before, nothing.
export const foundAfter = (order, step) =>
  order.findIndex((file) => file === "sw.js" || file === "sw-files.js") <= step ? "redundant" : "none";
