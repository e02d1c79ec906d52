// What the web tests share: the built site, a static server for it on the
// loopback address, the worked example as a share link, the shown numbers the
// players check against, reading the page's results, opening a page that
// records any breach of its Content-Security-Policy, which fails the test, and
// the start every test file makes (setUp).
import { after, afterEach, before, beforeEach } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { gzipSync } from "node:zlib";
import { fileURLToPath, pathToFileURL } from "node:url";
import path from "node:path";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
// The native veltrane-calc the web tests compare with.
export const calc = path.join(process.env.VELTRANE_NATIVE_BUILD || path.join(root, "build/native"), "cli/veltrane-calc");
// The JavaScript package the module tests load.
export const packageDir = process.env.VELTRANE_PACKAGE || path.join(root, "build/web/package");
export const siteDir = process.env.VELTRANE_SITE || path.join(root, "build/web/site");
// The site's page opened from the disk, where it cannot fetch its module.
export const fileUrl = pathToFileURL(path.join(siteDir, "index.html")).href;
// The page as one file (its script and module inside), as the release zip
// carries it: the page a player opens from file://.
export const oneFile = process.env.VELTRANE_ONE_FILE || path.join(siteDir, "../Veltrane-web.html");
export const oneFileUrl = pathToFileURL(oneFile).href;
// What the site's page says, opened from the disk, where it cannot run.
export const openOneFile = "파일에서 연 이 페이지는 계산기를 불러올 수 없습니다. 한 파일로 된 Veltrane-web.html을 열어 주세요.";

export const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".wasm": "application/wasm",
};

// Serves the site folder (or another) as any static host would; close() stops
// it, and use(dir) serves another folder at the same address from then on, as
// a host does once a new version is put up. With prettyAddresses, index.html
// redirects to its folder's address, as some hosts have it; with compressed,
// every file is sent gzipped, as most hosts send them; with plainWasm, the
// module is sent as application/octet-stream, as hosts that do not know it do.
export async function serve(dir = siteDir, { prettyAddresses = false, compressed = false, plainWasm = false } = {}) {
  const server = createServer(async (request, response) => {
    const pathname = new URL(request.url, "http://127.0.0.1").pathname;
    if (prettyAddresses && pathname.endsWith("/index.html"))
      return response.writeHead(301, { location: pathname.slice(0, -"index.html".length) }).end();
    const name = pathname.replace(/^\/$/, "/index.html");
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir + path.sep)) return response.writeHead(403).end();
    try {
      const body = await readFile(file);
      const type = plainWasm && path.extname(file) === ".wasm" ? undefined : types[path.extname(file)];
      const headers = { "content-type": type || "application/octet-stream" };
      if (compressed) headers["content-encoding"] = "gzip";
      response.writeHead(200, headers);
      response.end(compressed ? gzipSync(body) : body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    use: (other) => {
      dir = other;
    },
    // The browser may keep a connection open as long as it runs.
    close: () =>
      new Promise((resolve) => {
        server.close(resolve);
        server.closeAllConnections();
      }),
  };
}

export const skills = [
  "gut-stinger", "bear-blower", "thousand-needle", "moon-splitter", "double-crescent", "combat-mastery",
  "smash-mastery", "critical-hit", "windmill", "gliding-fury", "lightning-fury", "sp-fury-no7",
];
export const sixRankSkills = ["gut-stinger", "moon-splitter", "sp-fury-no7"];

// The worked example: attack 8000, balance 80, will 300, agility 200, extra 40,
// target 4 ("에피소드1 보스 최대"), every skill at its highest rank.
export function workedExample(weapon, liberate = false) {
  const pairs = [
    ["weapon", weapon], ["attack", "8000"], ["balance", "80"], ["will", "300"], ["agility", "200"],
    ["extra", "40"], ["target", "4"], ["liberate", liberate ? "1" : "0"],
    ...skills.map((s) => [s, sixRankSkills.includes(s) ? "A" : "6"]),
  ];
  return new URLSearchParams(pairs).toString();
}

// The shown numbers of the worked example from tests/shown_values.h, the table
// the model and command-line tests use: per row, four texts ("" where none).
export async function shownValues() {
  const header = await readFile(path.join(root, "tests/shown_values.h"), "utf8");
  const block = (name) => {
    const match = header.match(new RegExp(`auto ${name} = std::to_array<[^>]+>\\(\\{([\\s\\S]*?)\\n\\}\\);`));
    if (!match) throw new Error(`no table ${name} in shown_values.h`);
    return match[1];
  };
  const texts = (row) => row.split(",").map((v) => (v.trim() === "no" ? "" : v.trim()));
  const rows = (name) => [...block(name).matchAll(/^\s*\{([^{}]+)\},/gm)].map((m) => texts(m[1]));
  const liberated = [...block("Spear_Liberated").matchAll(/\{(\d+),\s*\{([^{}]+)\}\}/g)].map((m) => ({
    row: Number(m[1]),
    values: texts(m[2]),
  }));
  return { sword: rows("Sword"), spear: rows("Spear"), spearLiberated: liberated };
}

export const valueNames = ["normal_min", "critical_min", "normal_max", "critical_max"];

// Every results row's four texts, in table order, with each row's number.
export function readResults(page) {
  return page.$$eval(
    "#results tr[data-row]",
    (rows, names) => rows.map((r) => ({
      row: Number(r.dataset.row),
      values: names.map((n) => r.querySelector(`td[data-value="${n}"]`).textContent),
    })),
    valueNames
  );
}

// Pages that open() opened during the test now running.
const opened = [];

// A new page of the context at the url, once ready. page.errors collects its
// uncaught errors, page.violations every breach of its Content-Security-Policy
// (in this page and whatever it is navigated to after): the event the page
// fires and the message the browser writes to the console, each as a line.
export async function open(context, url) {
  const page = await context.newPage();
  const errors = [];
  const violations = [];
  page.errors = errors;
  page.violations = violations;
  opened.push(page);
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (/Content[ -]Security[ -]Policy/i.test(message.text())) violations.push(`console: ${message.text()}`);
  });
  await page.exposeBinding("veltraneViolation", (_, line) => violations.push(line));
  // Before any of the page's own scripts, in every document the page holds.
  await page.addInitScript(() =>
    document.addEventListener("securitypolicyviolation", (event) =>
      window.veltraneViolation(`${event.effectiveDirective} refused ${event.blockedURI || "inline"} (${event.sourceFile}:${event.lineNumber})`)
    )
  );
  await page.goto(url);
  await page.waitForSelector("html[data-ready]");
  return page;
}

// After every test of a test file (not in scripts such as measure.mjs, where a
// hook would start node's test runner): no page it opened breached its policy.
// A test that breaches one on purpose takes the page's violations away itself.
if (/\.test\.mjs$/.test(process.argv[1] || ""))
  afterEach(() => {
    const found = opened.splice(0).flatMap((page) => page.violations);
    assert.deepEqual(found, [], "no page may breach its Content-Security-Policy");
  });

// Every results row's four texts, without the row numbers.
export const texts = (rows) => rows.map((r) => r.values);

// What setUp() starts for the test file that calls it. Bindings that follow
// it: a file imports them by name and sees each as it is when its tests run.
export let server; // the site served on the loopback address
export let chromium; // the browser, one for the whole file
export let browser; // this test's context of it: storage, caches and workers of its own
export let dir; // a scratch folder of the file's, removed after its tests
export let expected; // shownValues()
export let v; // the JavaScript module, loaded
// The site's address with a share link's setup.
export const link = (query) => `${server.url}#${query}`;

const DESKTOP = { width: 1280, height: 900 };
// Contexts made by contextFor() during the test now running.
const made = [];

// A new context of the browser with these options, closed after the test.
export async function contextFor(options = {}) {
  const context = await chromium.newContext(options);
  made.push(context);
  return context;
}

// The server again, on a new address, as serve(...args) has it: for a test
// that needs another kind of host than its file's.
export async function serveAnew(...args) {
  await server?.close();
  server = await serve(...args);
  return server;
}

// The start of a test file, as hooks of node's test runner, each piece on
// request:
//   serve    "file": the site served for all the file's tests; "test": a new
//            server for each test, for tests that take the host away or put
//            another version up on it; false: none.
//   chromium whether to start the browser, once for the file.
//   context  the options of each test's context of it (browser); null for none.
//   scratch  the prefix of the scratch folder's name; none without it.
//   shown    whether to read the shown numbers into expected.
//   module   whether to load the JavaScript module into v.
export function setUp({
  serve: serving = "file", chromium: browsing = true, context = DESKTOP, scratch, shown = false, module = false,
} = {}) {
  before(async () => {
    if (serving === "file") server = await serve();
    if (shown) expected = await shownValues();
    if (module) v = await (await import(path.join(packageDir, "veltrane.mjs"))).load();
    // Loaded only here: a file without the browser needs no Playwright.
    if (browsing) chromium = await (await import("./browser.mjs")).launch();
    if (scratch) dir = await mkdtemp(path.join(tmpdir(), scratch));
  });
  after(async () => {
    await chromium?.close();
    if (serving === "file") await server?.close();
    if (dir) await rm(dir, { recursive: true, force: true });
  });
  if (serving === "test") beforeEach(async () => (server = await serve()));
  if (browsing && context !== null) beforeEach(async () => (browser = await contextFor(context)));
  afterEach(async () => {
    for (const context of made.splice(0)) await context.close();
    if (serving === "test") await server.close();
  });
}
