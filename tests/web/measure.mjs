// Measures the page in headless chromium on this machine (not a test: it
// asserts nothing, it prints figures for the README):
//   - the site's size;
//   - a share link: from navigation to the numbers in the page, to the first
//     frame drawn with them (the base-damage line's paint, by the browser's
//     element timing), and to the next frame after that, each load in a new
//     context (nothing cached);
//   - one edit: from changing a field to every number rewritten and the page
//     laid out again (style and layout included; painting follows in the next
//     frame), for an edit of the attack and for a change of weapon, which
//     rebuilds the table.
// Medians, 90th percentiles and maxima. The machine is shared and other work on
// it slows every wall-clock figure, so a blank page is loaded the same way in
// the same run, one load of it after each load of the site (the difference of
// the medians is the page's own time), the machine's load is printed, and the
// page's main-thread CPU time is taken from chromium's trace as well: what the
// page costs, whatever else the machine is doing. The edits are timed without
// the trace, which slows them, and their CPU time in a traced run after.
//
// The share link is also loaded with no devtools connection at all, as in a
// player's browser: Playwright's connection takes part of the browser's time
// during every load (see loadsWithoutDevtools).
//
// With --against DIR, another build of the site (an older one, say) is measured
// in the same run, its loads taking turns with this one's, so that the two are
// compared under the same load. --viewport WIDTHxHEIGHT loads the pages on a
// screen of that size (a phone's, 360x780, say) instead of 1280x720.
//
// --cpu-only measures nothing but the main-thread CPU to the first frame, for
// quick comparisons while working on it.
//
// --builds N measures the shelf of builds instead, with N builds on it and
// with none, in one run, the loads of the two taking turns (each in a browser
// profile of its own that keeps its shelf, the page's files cached in both):
// the import that fills it, from navigation to the first frame with the
// results and to the shelf listed, and, LOADS times each, from a click to the
// shelf drawn and the status written (layout included) for a save, a rename, a
// delete and its undo. With --against, the other site's shelves take turns too.
//
//   node tests/web/measure.mjs [--against DIR] [--viewport WxH] [--cpu-only | --builds N] [LOADS [EDITS]]
import { spawn } from "node:child_process";
import { mkdtemp, readdir, readFile, rm, stat, writeFile } from "node:fs/promises";
import { createServer } from "node:http";
import { gzipSync } from "node:zlib";
import { loadavg, tmpdir } from "node:os";
import path from "node:path";
import { chromium as chromiumTypes } from "playwright-core";
import { chromiumPath, flags, launch } from "./browser.mjs";
import { serve, siteDir, types, workedExample } from "./site.mjs";

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  return at < 0 ? null : args.splice(at, 2)[1];
};
const against = option("--against");
const [width, height] = (option("--viewport") || "1280x720").split("x").map(Number);
const cpuOnly = args.includes("--cpu-only") && args.splice(args.indexOf("--cpu-only"), 1);
const shelfSize = option("--builds");
const viewport = { width, height };
const loads = Number(args[0] || 30);
const edits = Number(args[1] || 200);

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(1)} ms, 90% ${at(0.9).toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms (${values.length} runs)`;
}

async function siteSize(dir) {
  let bytes = 0;
  let gzipped = 0;
  const files = await readdir(dir);
  for (const file of files) {
    const full = path.join(dir, file);
    if (!(await stat(full)).isFile()) continue;
    const content = await readFile(full);
    bytes += content.length;
    gzipped += gzipSync(content, { level: 9 }).length;
  }
  return { files, bytes, gzipped };
}

// Watches for the first frame drawn with the results, which the browser
// reports by element timing for the base-damage line. Under Playwright (post
// false) it marks that frame and the frame after it, two animation frames on,
// and says so on the console then, so that the measuring side waits without
// running anything in the page (Playwright's own scripts would take the page's
// main thread while it is timed). With nothing attached (post true) it posts
// the times to the server of the page and closes the page's tab.
// (Set up before the page's own scripts, when the document has no element yet.)
function watchFirstFrame(post) {
  new MutationObserver((_, observer) => {
    const line = document.getElementById("base-line");
    if (!line) return;
    observer.disconnect();
    line.setAttribute("elementtiming", "results");
    new PerformanceObserver((list, painted) => {
      const entry = list.getEntries().find((e) => e.identifier === "results");
      if (!entry) return;
      painted.disconnect();
      if (post) {
        const inPage = performance.getEntriesByName("veltrane-first-results")[0].startTime;
        const body = JSON.stringify({ page: location.pathname, inPage, drawn: entry.renderTime });
        fetch("/report", { method: "POST", body }).then(() => window.close());
        return;
      }
      performance.mark("measure-first-frame", { startTime: entry.renderTime });
      requestAnimationFrame(() =>
        requestAnimationFrame(() => {
          performance.mark("measure-next-frame");
          console.info("measure-next-frame");
        })
      );
    }).observe({ type: "element", buffered: true });
  }).observe(document, { childList: true, subtree: true });
}

function nextFrame(page) {
  return page.waitForEvent("console", { predicate: (m) => m.text() === "measure-next-frame", timeout: 60000 });
}

// A page with nothing to do, marked as the site marks its results.
const blankPage = `<!doctype html><html lang="ko"><head><meta charset="utf-8"><link rel="icon" href="data:,"></head>
<body><p id="base-line">Veltrane</p><script>performance.mark("veltrane-first-results");
document.documentElement.dataset.ready = "true";</script></body></html>`;

// From navigation to the results mark and to the frame after it; a new
// context for each load, so nothing is cached.
async function loadTimes(chromium, url) {
  const context = await chromium.newContext({ viewport });
  const page = await context.newPage();
  await page.addInitScript(watchFirstFrame, false);
  const drawn = nextFrame(page);
  await page.goto(url, { waitUntil: "commit" });
  await drawn;
  const times = await page.evaluate(() =>
    ["veltrane-first-results", "measure-first-frame", "measure-next-frame"].map(
      (n) => performance.getEntriesByName(n)[0].startTime
    )
  );
  await context.close();
  return times;
}

async function shareLink(chromium, urls, count) {
  const runs = urls.map(() => ({ inPage: [], drawn: [], framed: [] }));
  for (let i = 0; i < count; i++)
    for (const [k, url] of urls.entries()) {
      const [results, drawn, next] = await loadTimes(chromium, url);
      runs[k].inPage.push(results);
      runs[k].drawn.push(drawn);
      runs[k].framed.push(next);
    }
  return runs;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// CPU time of the renderer's main thread between two trace events, in ms: its
// top-level tasks' thread durations, the task of the end event included. The
// end is the first event isEnd takes after the first that after takes.
function mainThreadCpu(trace, isStart, isEnd, after = () => true) {
  const events = JSON.parse(trace.toString()).traceEvents.sort((a, b) => a.ts - b.ts);
  const mains = new Set(
    events.filter((e) => e.name === "thread_name" && e.args.name === "CrRendererMain").map((e) => `${e.pid}:${e.tid}`)
  );
  const onMain = (e) => mains.has(`${e.pid}:${e.tid}`);
  const start = events.find((e) => onMain(e) && isStart(e));
  const from = events.find((e) => onMain(e) && after(e));
  const end = from && events.find((e) => onMain(e) && e.ts >= from.ts && isEnd(e));
  if (!start || !end) throw new Error("the trace lacks the events to measure between");
  const tasks = events
    .filter((e) => e.ph === "X" && e.name === "ThreadControllerImpl::RunTask" && onMain(e))
    .sort((a, b) => a.ts - b.ts);
  let cpu = 0;
  let until = 0;
  for (const task of tasks) {
    if (task.ts < until || task.ts + task.dur < start.ts || task.ts > end.ts) continue;
    cpu += task.tdur || 0;
    until = task.ts + task.dur;
  }
  return cpu / 1000;
}

// Loads with nothing attached to the browser: chromium is started on its own
// (the tests' flags, the viewport's size) on a resting page of a small
// server, which opens each load in a new tab on a loopback address of its own
// (127.0.0.2 and on, a site of its own: a new renderer, nothing cached), with
// no opener, as a link from another program opens. watchFirstFrame, put at the
// top of the loaded page, posts its times to the server and closes the tab; a
// moment later the resting page opens the next.
function restingPage() {
  (async () => {
    for (;;) {
      const url = await (await fetch("/next")).text(); // once the last load has reported
      if (!url) return;
      await new Promise((resolve) => setTimeout(resolve, 300));
      window.open(url, "_blank", "noopener");
    }
  })();
}

// dirs: the sites to load in turn, count times each (after one round that is
// not counted), each index.html at /page/K/ with the rest of its folder beside
// it; returns per site { inPage, drawn }.
async function loadsWithoutDevtools(dirs, fragment, count) {
  const pages = await Promise.all(
    dirs.map(async (dir) =>
      (await readFile(path.join(dir, "index.html"), "utf8")).replace(
        /<head>/i,
        `<head><script>(${watchFirstFrame})(true);</script>`
      )
    )
  );
  const runs = pages.map(() => ({ inPage: [], drawn: [] }));
  const queue = [];
  for (let i = 0; i <= count; i++) for (let k = 0; k < pages.length; k++) queue.push({ k, counted: i > 0 });
  let started = 0; // loads opened
  let reported = false; // the last load opened has reported
  let answer = null; // the resting page's request for the next load, held until then
  let finish;
  let fail;
  const finished = new Promise((resolve, reject) => {
    finish = resolve;
    fail = reject;
  });
  const watchdog = setTimeout(() => fail(new Error("a load without devtools did not report")), 60000);
  const servers = [];
  const port = () => servers[0].address().port;
  const next = () => {
    watchdog.refresh();
    const response = answer;
    answer = null;
    reported = false;
    if (started === queue.length) {
      finish();
      return response.end("");
    }
    const address = `127.0.0.${2 + (started % 32)}`;
    response.end(`http://${address}:${port()}/page/${queue[started++].k}/#${fragment}`);
  };
  const handle = (request, response) => {
    const { pathname } = new URL(request.url, "http://127.0.0.1");
    const page = pathname.match(/^\/page\/(\d+)\/([\w.-]*)$/);
    if (page && page[2] === "") {
      response.writeHead(200, { "content-type": "text/html; charset=utf-8" });
      return response.end(pages[Number(page[1])]);
    }
    if (page) {
      const type = types[path.extname(page[2])] || "application/octet-stream";
      return readFile(path.join(dirs[Number(page[1])], page[2])).then(
        (content) => response.writeHead(200, { "content-type": type }).end(content),
        () => response.writeHead(404).end()
      );
    }
    if (pathname === "/rest") {
      response.writeHead(200, { "content-type": "text/html; charset=utf-8" });
      return response.end(`<!doctype html><link rel="icon" href="data:,"><script>(${restingPage})();</script>`);
    }
    if (pathname === "/next") {
      answer = response;
      if (started === 0 || reported) next();
      return;
    }
    if (pathname === "/report" && request.method === "POST") {
      let body = "";
      request.on("data", (chunk) => (body += chunk));
      request.on("end", () => {
        response.end();
        const report = JSON.parse(body);
        const { k, counted } = queue[started - 1];
        if (report.page !== `/page/${k}/`) return fail(new Error(`a report from ${report.page} while page ${k} loads`));
        if (counted) {
          runs[k].inPage.push(report.inPage);
          runs[k].drawn.push(report.drawn);
        }
        reported = true;
        if (answer) next();
      });
      return;
    }
    response.writeHead(404).end();
  };
  for (let i = 1; i <= 33; i++) {
    const server = createServer(handle);
    await new Promise((resolve, reject) =>
      server.once("error", reject).listen(servers.length ? port() : 0, `127.0.0.${i}`, resolve)
    );
    servers.push(server);
  }
  const profile = await mkdtemp(path.join(tmpdir(), "veltrane-measure-"));
  const browser = spawn(
    chromiumPath,
    // The resting page opens the tabs by itself, with no click to allow it.
    [...flags, "--disable-popup-blocking", `--window-size=${width},${height}`, `--user-data-dir=${profile}`, `http://127.0.0.1:${port()}/rest`],
    { stdio: "ignore" }
  );
  const exited = new Promise((resolve) => browser.once("exit", resolve));
  try {
    await Promise.race([finished, exited.then((code) => Promise.reject(new Error(`chromium stopped (${code})`)))]);
  } finally {
    clearTimeout(watchdog);
    browser.kill();
    await exited;
    for (const server of servers) server.close();
    await rm(profile, { recursive: true, force: true, maxRetries: 5 });
  }
  return runs;
}

const categories = ["toplevel", "blink.user_timing", "loading", "devtools.timeline"];

// Up to the painting of the first frame with the results, so that laying out
// and drawing them count.
async function loadCpu(chromium, url) {
  const context = await chromium.newContext({ viewport });
  const page = await context.newPage();
  await page.addInitScript(watchFirstFrame, false);
  await chromium.startTracing(page, { categories });
  const drawn = nextFrame(page);
  await page.goto(url, { waitUntil: "commit" });
  await drawn;
  const trace = await chromium.stopTracing();
  await context.close();
  return mainThreadCpu(
    trace,
    (e) => e.name === "navigationStart" && e.args?.data?.isLoadingMainFrame && e.args.data.documentLoaderURL?.startsWith("http"),
    (e) => e.name === "Paint",
    (e) => e.name === "veltrane-first-results"
  );
}

// The goal of the plan that editTimes opens: the worked example with five parts changed.
const planGoal = workedExample("sword")
  .replace("attack=8000", "attack=9000")
  .replace("will=300", "will=350")
  .replace("agility=200", "agility=260")
  .replace("combat-mastery=6", "combat-mastery=9")
  .replace("windmill=6", "windmill=B");

async function editTimes(chromium, url, traced) {
  const context = await chromium.newContext({ viewport });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector("html[data-ready]");
  if (traced) await chromium.startTracing(page, { categories });
  const times = await page.evaluate(({ count, goalQuery, traced }) => {
    performance.mark("measure-edits-start");
    const attack = document.getElementById("attack");
    const radios = [document.getElementById("weapon-sword"), document.getElementById("weapon-spear")];
    const timed = (change) => {
      const start = performance.now();
      change();
      void document.body.offsetHeight; // style and layout, now
      return performance.now() - start;
    };
    const attackEdits = [];
    const weaponChanges = [];
    for (let i = 0; i < count; i++) {
      attackEdits.push(
        timed(() => {
          attack.value = String(8000 + (i % 97));
          attack.dispatchEvent(new Event("input", { bubbles: true }));
        })
      );
      const radio = radios[i % 2];
      weaponChanges.push(
        timed(() => {
          radio.checked = true;
          radio.dispatchEvent(new Event("input", { bubbles: true }));
        })
      );
    }
    performance.mark("measure-edits-end");
    // From the tap to the breakdown (of the largest row) or the plan (to a goal
    // that differs in five parts) drawn and laid out; not in the traced run,
    // whose CPU figure is the edits'. Pages without them (an older build) give none.
    const breakdowns = [];
    const plans = [];
    const dialog = document.getElementById("explain");
    const goal = document.getElementById("plan-goal");
    radios[0].checked = true; // the Dual Sword's table, as the goal's
    radios[0].dispatchEvent(new Event("input", { bubbles: true }));
    for (let i = 0; !traced && dialog && goal && i < Math.min(count, 50); i++) {
      breakdowns.push(timed(() => document.querySelector('#results button[data-explain="18"]').click()));
      dialog.close();
      document.getElementById("plan-link").value = goalQuery;
      plans.push(
        timed(() => {
          goal.value = "link";
          goal.dispatchEvent(new Event("input", { bubbles: true }));
        })
      );
      goal.value = "";
      goal.dispatchEvent(new Event("input", { bubbles: true }));
    }
    return { attackEdits, weaponChanges, breakdowns, plans };
  }, { count: edits, goalQuery: planGoal, traced });
  const cpu = traced
    ? mainThreadCpu(
        await chromium.stopTracing(),
        (e) => e.name === "measure-edits-start",
        (e) => e.name === "measure-edits-end"
      ) / (2 * edits)
    : null;
  await context.close();
  return { ...times, cpuPerEdit: cpu };
}

// A shelf of count builds, brought in as a file through the page's own import:
// the time from choosing the file to the status written, and the longest the
// page went without drawing a frame meanwhile.
async function fillShelf(page, count) {
  if (count === 0) return null;
  const file = path.join(await mkdtemp(path.join(tmpdir(), "veltrane-shelf-")), "builds.json");
  const setups = [workedExample("sword"), workedExample("spear")].map((query) => Object.fromEntries(new URLSearchParams(query)));
  const setup = (i) => {
    const { weapon, attack, target } = setups[i % 2];
    return { weapon, attack: Number(attack) + (i % 500), target: Number(target) };
  };
  const builds = Array.from({ length: count }, (_, i) => ({ name: `빌드 ${i}`, setup: setup(i) }));
  await writeFile(file, JSON.stringify({ builds }));
  await page.evaluate(() => {
    window.measureFrames = { last: performance.now(), longest: 0, start: performance.now(), end: 0 };
    const frame = (now) => {
      const frames = window.measureFrames;
      frames.longest = Math.max(frames.longest, now - frames.last);
      frames.last = now;
      if (!frames.end) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    new MutationObserver((_, observer) => {
      if (!/가져왔습니다/.test(document.getElementById("builds-status").textContent)) return;
      observer.disconnect();
      window.measureFrames.end = performance.now();
    }).observe(document.getElementById("builds-status"), { childList: true, subtree: true, characterData: true });
  });
  await page.setInputFiles("#builds-file", file);
  await page.waitForFunction(() => window.measureFrames.end > 0, null, { timeout: 600000, polling: 100 });
  await rm(path.dirname(file), { recursive: true, force: true });
  return page.evaluate(() => {
    const { start, end, last, longest } = window.measureFrames;
    return { took: end - start, longest: Math.max(longest, end - last) };
  });
}

// The shelf listed and no action waiting: a page that reads its shelf at
// once (an older one) has no #builds-more nor data-ready on it.
function shelfListed() {
  const shelf = document.getElementById("builds");
  const listed = shelf.dataset.ready || !document.getElementById("builds-more");
  return Boolean(document.documentElement.dataset.ready && listed && !shelf.hasAttribute("aria-busy"));
}
// Marks the time the shelf is listed. (Set up before the page's own scripts.)
function markShelfListed(listed) {
  new MutationObserver((_, observer) => {
    if (!document.getElementById("builds") || !listed()) return;
    observer.disconnect();
    performance.mark("measure-shelf-listed");
  }).observe(document, { subtree: true, attributes: true, childList: true });
}
const shelfReady = (page) => page.waitForFunction(shelfListed, null, { timeout: 600000, polling: 20 });

// From navigation to the first frame with the results, to the frame after it,
// and to the shelf listed, in a new page of the context (which keeps its shelf).
async function shelfLoad(context, url) {
  const page = await context.newPage();
  await page.addInitScript(watchFirstFrame, false);
  await page.addInitScript(`(${markShelfListed})(${shelfListed});`);
  const drawn = nextFrame(page);
  await page.goto(url, { waitUntil: "commit" });
  await drawn;
  await shelfReady(page);
  const times = await page.evaluate(() =>
    ["measure-first-frame", "measure-next-frame", "measure-shelf-listed"].map((n) => performance.getEntriesByName(n)[0].startTime)
  );
  await page.close();
  return times;
}

// Times one shelf action in the page: from its start to the status written
// and the page laid out.
function timeShelfAction(page, action) {
  return page.evaluate(
    (action) =>
      new Promise((resolve) => {
        const status = document.getElementById("builds-status");
        const first = document.querySelector("#build-list li");
        const button = (name) => first.querySelector(`button[data-action="${name}"]`);
        let start = 0;
        const observer = new MutationObserver(() => {
          observer.disconnect();
          void document.body.offsetHeight; // style and layout, now
          resolve(performance.now() - start);
        });
        if (action === "rename") {
          button("rename").click();
          const field = first.querySelector("input");
          field.value = first.dataset.build.endsWith(" r") ? first.dataset.build.slice(0, -2) : `${first.dataset.build} r`;
          observer.observe(status, { childList: true, subtree: true, characterData: true });
          start = performance.now();
          field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
          return;
        }
        observer.observe(status, { childList: true, subtree: true, characterData: true });
        start = performance.now();
        if (action === "save") {
          document.getElementById("build-name").value = `측정 ${Math.random()}`;
          document.getElementById("save-build").click();
        } else if (action === "delete") button("delete").click();
        else status.querySelector("button.undo").click();
      }),
    action
  );
}

async function measureShelf(count) {
  const actions = ["save", "rename", "delete", "undo"];
  const shelves = [];
  for (const site of sites)
    for (const size of [0, count]) {
      const profile = await mkdtemp(path.join(tmpdir(), "veltrane-measure-shelf-"));
      const context = await chromiumTypes.launchPersistentContext(profile, { executablePath: chromiumPath, args: flags, viewport });
      const url = site.server.url + `#${workedExample("sword")}`;
      const page = await context.newPage();
      await page.goto(url);
      await shelfReady(page);
      const filled = await fillShelf(page, size);
      await page.close();
      const name = `${site.name}, shelf of ${size} builds`;
      shelves.push({ name, url, filled, profile, context, first: [], next: [], listed: [], ...Object.fromEntries(actions.map((a) => [a, []])) });
    }
  for (const shelf of shelves) await shelfLoad(shelf.context, shelf.url); // the browser's own start-up
  for (let i = 0; i < loads; i++)
    for (const shelf of shelves) {
      const [first, next, listed] = await shelfLoad(shelf.context, shelf.url);
      shelf.first.push(first);
      shelf.next.push(next);
      shelf.listed.push(listed);
    }
  const pages = [];
  for (const shelf of shelves) {
    const page = await shelf.context.newPage();
    await page.goto(shelf.url);
    await shelfReady(page);
    // Rows to act on, on the empty shelf as on the full one.
    for (let i = 0; i < 3; i++) {
      await page.fill("#build-name", `첫 빌드 ${i}`);
      await page.click("#save-build");
      await shelfReady(page);
    }
    pages.push(page);
  }
  for (let i = 0; i < loads; i++)
    for (const [k, shelf] of shelves.entries())
      for (const action of actions) {
        shelf[action].push(await timeShelfAction(pages[k], action));
        await shelfReady(pages[k]);
      }
  console.log(`machine load average (1 min): ${loadavg()[0].toFixed(2)}`);
  for (const shelf of shelves) {
    console.log(`\n${shelf.name}`);
    if (shelf.filled)
      console.log(`import of the builds: ${shelf.filled.took.toFixed(0)} ms, the longest without a frame ${shelf.filled.longest.toFixed(0)} ms`);
    console.log(`share link, navigation to the first frame:     ${summary(shelf.first)}`);
    console.log(`share link, navigation to the next frame:      ${summary(shelf.next)}`);
    console.log(`share link, navigation to the shelf listed:    ${summary(shelf.listed)}`);
    for (const action of actions) console.log(`${`${action}, click to status written and layout:`.padEnd(47)} ${summary(shelf[action])}`);
    await shelf.context.close();
    await rm(shelf.profile, { recursive: true, force: true });
  }
}

const blankDir = await mkdtemp(path.join(tmpdir(), "veltrane-blank-"));
await writeFile(path.join(blankDir, "index.html"), blankPage);
const sites = [{ name: "this site", dir: siteDir }];
if (against) sites.push({ name: `against ${against}`, dir: path.resolve(against) });
for (const site of sites) site.server = await serve(site.dir);
const blank = await serve(blankDir);
const before = loadavg()[0].toFixed(2);
let chromium = null;
try {
  if (shelfSize !== null) {
    await measureShelf(Number(shelfSize));
    process.exit(0);
  }
  if (cpuOnly) {
    chromium = await launch();
    const query = `#${workedExample("sword")}`;
    const urls = sites.map((site) => site.server.url + query);
    for (const url of urls) await loadCpu(chromium, url); // the browser's own start-up
    for (const site of sites) site.cpu = [];
    for (let i = 0; i < loads; i++) for (const [k, site] of sites.entries()) site.cpu.push(await loadCpu(chromium, urls[k]));
    for (const site of sites) console.log(`${site.name}: share link, main-thread CPU to the first frame: ${summary(site.cpu)}`);
    process.exit(0);
  }
  const untouched = await loadsWithoutDevtools(
    [...sites.map((site) => site.dir), blankDir],
    workedExample("sword"),
    loads
  );
  const untouchedBlank = untouched.pop();
  for (const [k, site] of sites.entries()) site.untouched = untouched[k];
  chromium = await launch();
  const query = `#${workedExample("sword")}`;
  const urls = [...sites.map((site) => site.server.url + query), blank.url];
  // One load of each first, so that the browser's own start-up is not in the figures.
  await shareLink(chromium, urls, 1);
  const runs = await shareLink(chromium, urls, loads);
  const empty = runs.pop();
  for (const [k, site] of sites.entries()) {
    site.size = await siteSize(site.dir);
    site.load = runs[k];
    site.cpu = [];
  }
  for (let i = 0; i < Math.min(loads, 15); i++)
    for (const [k, site] of sites.entries()) site.cpu.push(await loadCpu(chromium, urls[k]));
  for (const [k, site] of sites.entries()) {
    site.edit = await editTimes(chromium, urls[k], false);
    site.editCpu = (await editTimes(chromium, urls[k], true)).cpuPerEdit;
  }
  const after = loadavg()[0].toFixed(2);

  console.log(`machine load average (1 min) before and after the runs: ${before}, ${after}`);
  console.log(`viewport: ${width} x ${height}`);
  console.log(`blank page, navigation to its mark:             ${summary(empty.inPage)}`);
  console.log(`blank page, navigation to its first frame:      ${summary(empty.drawn)}`);
  console.log(`blank page, navigation to the next frame:       ${summary(empty.framed)}`);
  console.log(`blank page, no devtools, to its mark:           ${summary(untouchedBlank.inPage)}`);
  console.log(`blank page, no devtools, to its first frame:    ${summary(untouchedBlank.drawn)}`);
  for (const site of sites) {
    const { size, load, cpu, edit } = site;
    console.log(`\n${site.name}`);
    console.log(`site: ${size.files.join(", ")}: ${size.bytes} bytes (${(size.bytes / 1024).toFixed(1)} KiB), ${size.gzipped} bytes gzipped`);
    console.log(`share link, navigation to numbers in the page: ${summary(load.inPage)}`);
    console.log(`share link, navigation to the first frame with them: ${summary(load.drawn)}`);
    console.log(`share link, navigation to the next frame:       ${summary(load.framed)}`);
    console.log(
      `the page's own share-link time (difference of medians): ${(median(load.inPage) - median(empty.inPage)).toFixed(1)} ms ` +
        `to the numbers, ${(median(load.drawn) - median(empty.drawn)).toFixed(1)} ms to the first frame`
    );
    console.log(`share link, main-thread CPU to the first frame: ${summary(cpu)}`);
    console.log(`share link, no devtools, to numbers in the page: ${summary(site.untouched.inPage)}`);
    console.log(`share link, no devtools, to the first frame:    ${summary(site.untouched.drawn)}`);
    console.log(`edit of the attack, every number and layout:    ${summary(edit.attackEdits)}`);
    console.log(`change of weapon, table rebuilt and layout:     ${summary(edit.weaponChanges)}`);
    console.log(`edits, main-thread CPU per edit (mean of both): ${site.editCpu.toFixed(2)} ms`);
    if (edit.breakdowns.length) {
      console.log(`a row's breakdown opened, drawn and laid out:   ${summary(edit.breakdowns)}`);
      console.log(`a plan to a goal opened and laid out:           ${summary(edit.plans)}`);
    }
  }
} finally {
  if (chromium) await chromium.close();
  for (const site of sites) await site.server.close();
  await blank.close();
  await rm(blankDir, { recursive: true, force: true });
}
