// The page in each engine players' phones run: Chromium (Chrome on Android),
// Gecko (Firefox) and WebKit (every browser on an iPhone). A test written once
// against the small page API below runs in each:
//   chromium  Debian's chromium, driven by Playwright (browser.mjs);
//   firefox   Debian's firefox-esr, driven by puppeteer-core over WebDriver BiDi;
//   webkit    WebKitGTK's MiniBrowser, driven by WebKitWebDriver (Debian's
//             webkit2gtk-driver) over the W3C WebDriver protocol, with
//             selenium-webdriver as its client. MiniBrowser has no headless
//             mode: its windows go to an X server of its own (Xvfb).
// All three come from Debian and none is ever downloaded. VELTRANE_ENGINES
// (for example "firefox,webkit") picks some of them.
//
// A profile is a browser's storage with tabs in it: tabs of one profile share
// local storage, IndexedDB and the service worker, and two profiles share
// nothing; atOnce() has tabs act at one moment, for the races between them.
// Every tab records its uncaught errors and every breach of the page's
// Content-Security-Policy, as site.mjs's open() does in Chromium; takeFaults()
// hands them to the test file's check after each test.
import { spawn } from "node:child_process";
import { rmSync } from "node:fs";
import { mkdir, mkdtemp, writeFile } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { Capabilities, Key, WebDriver } from "selenium-webdriver";
import { Executor, HttpClient } from "selenium-webdriver/http/index.js";
import { launch as launchPlaywrightChromium } from "./browser.mjs";
import { valueNames } from "./site.mjs";

export const firefoxPath = process.env.VELTRANE_FIREFOX || "/usr/bin/firefox-esr";
export const webkitDriverPath = process.env.VELTRANE_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
// Debian ships MiniBrowser, WebKitGTK's test browser, inside the library's package.
export const miniBrowserPath =
  process.env.VELTRANE_MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

const allEngines = ["chromium", "firefox", "webkit"];
export const engines = (process.env.VELTRANE_ENGINES || allEngines.join(","))
  .split(",")
  .map((name) => name.trim())
  .filter(Boolean);
for (const name of engines)
  if (!allEngines.includes(name)) throw new Error(`VELTRANE_ENGINES: no engine "${name}" (${allEngines.join(", ")})`);

// How long a wait for the page may take before the test fails: long, since
// the machine is shared and a browser's start may be slow.
const patience = 20_000;
// Longer than any step's own waiting (patience, a navigation, a new session).
const stepLimit = 120_000;

// Every tab opened since the last takeFaults().
const opened = [];

// Takes the uncaught errors and policy breaches the tabs have recorded so far,
// each line prefixed with the engine.
async function collect(records) {
  for (const record of records) await record.flush?.();
  const take = (kind) => records.flatMap((r) => r[kind].splice(0).map((line) => `${r.engine}: ${line}`));
  return { violations: take("violations"), errors: take("errors") };
}

// The faults of every page opened since the last call; for the check after
// each test.
export function takeFaults() {
  return collect(opened.splice(0));
}

// Starts the named engine's browser; close() ends it.
export async function launch(name) {
  if (name === "chromium") return launchChromium();
  if (name === "firefox") return launchFirefox();
  if (name === "webkit") return launchWebKit();
  throw new Error(`no engine "${name}"`);
}

// A failure names the engine and the steps, so a red test says where it broke:
// "webkit: open URL: wait for html[data-ready]: not true after 20000 ms".
// A step that gets no answer at all (a browser that died under its driver,
// which then never replies) fails after stepLimit rather than holding the run.
async function step(engine, what, action) {
  let timer;
  const stalled = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no answer after ${stepLimit} ms`)), stepLimit);
  });
  try {
    return await Promise.race([action(), stalled]);
  } catch (error) {
    const inner = error.message || error.name;
    const said = inner.startsWith(`${engine}: `) ? inner.slice(engine.length + 2) : inner;
    throw new Error(`${engine}: ${what}: ${said}`, { cause: error });
  } finally {
    clearTimeout(timer);
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Time enough for every driver to reach every tab before the moment atOnce sets.
const lead = 2000;

// Runs each [tab, fn, arg] of runs, fn(arg) in its tab's page, at one moment:
// what a driver does one tab at a time (WebKit's acts on one window at a
// time) then starts in every tab at once, as two players' clicks may. It
// returns once every tab has it in hand, before the moment; the test waits
// for what fn does. fn runs as an event of the page, outside the driver's call.
export async function atOnce(runs) {
  const at = Date.now() + lead;
  for (const [tab, fn, arg] of runs) {
    const what = `run ${fn.name || "a function"} at once`;
    const left = await step(tab.engine, what, () => tab.evaluate(scheduled(fn), { at, arg }));
    if (!(left > 0)) throw new Error(`${tab.engine}: ${what}: told ${-left} ms after the moment`);
  }
}

// fn(arg) wrapped to wait for the moment: the page runs no code given as text
// (its policy forbids eval), but a driver sends a function as its text, so the
// wrapper is made here, outside the page.
function scheduled(fn) {
  return new Function("{ at, arg }", `const left = at - Date.now();\nsetTimeout(() => (${fn})(arg), left);\nreturn left;`);
}

// What a test does with a tab, in terms of the few things each driver does:
// navigate, run a function in the page, click, type and press keys.
class Tab {
  constructor(engine) {
    this.engine = engine;
    this.errors = [];
    this.violations = [];
    opened.push(this);
  }

  // ready: false for a document that is not the page (a file of the site,
  // to set its origin's storage before the page opens).
  goto(url, { ready = true } = {}) {
    return step(this.engine, `goto ${url}`, async () => {
      await this.navigate(url);
      if (ready) await this.ready();
    });
  }

  // For a navigation the page makes itself (a click, a script): leave() marks
  // the document open now, and arrived() waits until the next one is ready.
  leave() {
    return step(this.engine, "leave the page", async () => {
      await this.flush();
      await this.evaluate(() => (window.veltraneLeft = true));
    });
  }

  arrived() {
    return step(this.engine, "the next page", async () => {
      await this.waitForFunction(
        () => !window.veltraneLeft && document.documentElement.hasAttribute("data-ready"),
        undefined,
        { what: "the next page ready" }
      );
      await this.watch();
    });
  }

  // What a driver does once a document has loaded, and before it goes: the
  // WebKit tab's record of the page's faults (Chromium's and Firefox's
  // drivers hear them by themselves).
  watch() {}
  flush() {}

  reload() {
    return step(this.engine, "reload", async () => {
      await this.refresh();
      await this.ready();
    });
  }

  // Ready: main.js marks the page once its form is built and wired.
  ready() {
    return this.waitForSelector("html[data-ready]");
  }

  // Waits until fn(arg), run in the page, is truthy, and returns its value.
  waitForFunction(fn, arg, { timeout = patience, what = String(fn) } = {}) {
    return step(this.engine, `wait for ${what}`, async () => {
      const end = Date.now() + timeout;
      for (;;) {
        // A navigation under way may destroy the context the check runs in.
        const value = await this.evaluate(fn, arg).catch((error) => {
          if (Date.now() > end) throw error;
          return undefined;
        });
        if (value) return value;
        if (Date.now() > end) throw new Error(`not true after ${timeout} ms`);
        await sleep(50);
      }
    });
  }

  waitForSelector(selector) {
    return this.waitForFunction((selector) => document.querySelector(selector) !== null, selector, { what: selector });
  }

  // A field's value and an element's text, or a failure naming the selector
  // if there is none. (No code goes into the page as text: its policy forbids
  // eval, and a driver's evaluation would be one of its breaches.)
  inputValue(selector) {
    return this.read(selector, "value");
  }

  innerText(selector) {
    return this.read(selector, "innerText");
  }

  read(selector, property) {
    return step(this.engine, `${property} of ${selector}`, async () => {
      const found = await this.evaluate(
        ({ selector, property }) => {
          const element = document.querySelector(selector);
          return element ? { value: element[property] } : null;
        },
        { selector, property }
      );
      if (!found) throw new Error("no such element");
      return found.value;
    });
  }

  attribute(selector, name) {
    return this.evaluate(({ selector, name }) => document.querySelector(selector)?.getAttribute(name) ?? null, {
      selector,
      name,
    });
  }

  // Drawn with a size, as Playwright's isVisible has it; false if not there.
  isVisible(selector) {
    return this.evaluate((selector) => {
      const element = document.querySelector(selector);
      if (!element) return false;
      const box = element.getBoundingClientRect();
      return box.width > 0 && box.height > 0 && getComputedStyle(element).visibility !== "hidden";
    }, selector);
  }

  // Every results row's four texts, in table order, with each row's number.
  readResults() {
    return this.evaluate(
      (names) =>
        [...document.querySelectorAll("#results tr[data-row]")].map((r) => ({
          row: Number(r.dataset.row),
          values: names.map((n) => r.querySelector(`td[data-value="${n}"]`).textContent),
        })),
      valueNames
    );
  }

  // The size the page is laid out in.
  viewport() {
    return this.evaluate(() => ({ width: window.innerWidth, height: window.innerHeight }));
  }

  click(selector) {
    return step(this.engine, `click ${selector}`, () => this.clickOn(selector));
  }

  // The field's text replaced by typing, as a player does it.
  fill(selector, text) {
    return step(this.engine, `fill ${selector} with "${text}"`, () => this.typeInto(selector, text));
  }

  press(selector, key) {
    return step(this.engine, `press ${key} in ${selector}`, () => this.pressIn(selector, key));
  }
}

// Selects the field's whole text, so that what is typed next replaces it.
function selectAll(selector) {
  const field = document.querySelector(selector);
  if (!field) throw new Error("no such element");
  field.focus();
  field.select();
}

// ---- Chromium and Firefox: a Playwright or a Puppeteer page, whose calls
// for these steps are the same.

class PageTab extends Tab {
  navigate(url) {
    return this.page.goto(url);
  }

  refresh() {
    return this.page.reload();
  }

  evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }

  clickOn(selector) {
    return this.page.click(selector);
  }

  async typeInto(selector, text) {
    await this.page.evaluate(selectAll, selector);
    if (text === "") await this.page.keyboard.press("Backspace");
    else await this.page.keyboard.type(text);
  }

  async pressIn(selector, key) {
    await this.page.focus(selector);
    await this.page.keyboard.press(key);
  }

  close() {
    return this.page.close();
  }
}

// A profile whose tabs open(context) makes.
function pageProfile(engine, context, open) {
  const tabs = [];
  return {
    open: (url, options) =>
      step(engine, `open ${url}`, async () => {
        const tab = new PageTab(engine);
        tab.page = await open(tab);
        tabs.push(tab);
        await tab.goto(url, options);
        return tab;
      }),
    faults: () => collect(tabs),
    close: () => context.close(),
  };
}

// Before any of the page's own scripts, in every document the tab holds: the
// page's own report of a breach, passed to the test through a binding.
function reportViolations() {
  document.addEventListener("securitypolicyviolation", (event) =>
    window.veltraneViolation(
      `${event.effectiveDirective} refused ${event.blockedURI || "inline"} (${event.sourceFile}:${event.lineNumber})`
    )
  );
}

const policyWord = /Content[ -]Security[ -]Policy/i;

// Chromium: Playwright, as the other browser tests drive it (browser.mjs).
async function launchChromium() {
  const browser = await launchPlaywrightChromium();
  return {
    name: "chromium",
    async profile({ viewport }) {
      const context = await browser.newContext({ viewport });
      return pageProfile("chromium", context, async (tab) => {
        const page = await context.newPage();
        page.on("pageerror", (error) => tab.errors.push(error.message));
        page.on("console", (message) => {
          if (policyWord.test(message.text())) tab.violations.push(`console: ${message.text()}`);
        });
        await page.exposeBinding("veltraneViolation", (_, line) => tab.violations.push(line));
        await page.addInitScript(reportViolations);
        return page;
      });
    },
    close: () => browser.close(),
  };
}

// Firefox: puppeteer-core over WebDriver BiDi, with Debian's firefox-esr.
async function launchFirefox() {
  const browser = await puppeteer.launch({
    browser: "firefox",
    protocol: "webDriverBiDi",
    executablePath: firefoxPath,
    headless: true,
  });
  return {
    name: "firefox",
    async profile({ viewport }) {
      // A browser context is a Firefox user context: storage of its own.
      const context = await browser.createBrowserContext();
      return pageProfile("firefox", context, async (tab) => {
        const page = await context.newPage();
        page.setDefaultTimeout(patience);
        await page.setViewport(viewport);
        // Firefox reports a blocked script or style as an error of the page.
        page.on("pageerror", (error) => {
          const message = error.message || String(error);
          if (policyWord.test(message)) tab.violations.push(`console: ${message}`);
          else tab.errors.push(message);
        });
        page.on("console", (message) => {
          if (policyWord.test(message.text())) tab.violations.push(`console: ${message.text()}`);
        });
        await page.exposeFunction("veltraneViolation", (line) => tab.violations.push(line));
        await page.evaluateOnNewDocument(reportViolations);
        return page;
      });
    },
    close: () => browser.close(),
  };
}

// ---- WebKit: WebKitGTK's MiniBrowser, driven by WebKitWebDriver.

// MiniBrowser's toolbar keeps its window at least 447 px wide, too wide for a
// phone: without the theme's padding and minimum sizes it narrows to 360 px.
// The page's own controls are drawn by WebKit, not by this theme.
const narrowTheme = "* { padding: 0; margin: 0; min-width: 0; min-height: 0; }\n";

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// An X server of this engine's own for MiniBrowser's windows. Xvfb picks a
// free display itself and says which (-displayfd), as scripts/screenshot has
// it: `xvfb-run -a` tries a number and then starts the server, so two runs on
// a shared machine can pick the same one.
async function startXvfb() {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  const kill = () => xvfb.kill();
  process.once("exit", kill);
  let said = "";
  xvfb.stderr.on("data", (data) => (said += data));
  const display = await new Promise((resolve, reject) => {
    let number = "";
    xvfb.stdio[3].on("data", (data) => {
      number += data;
      if (number.includes("\n")) resolve(`:${number.trim()}`);
    });
    xvfb.once("error", reject);
    xvfb.once("exit", () => reject(new Error(`webkit: Xvfb did not start: ${said.trim()}`)));
  });
  const exited = new Promise((resolve) => xvfb.once("exit", resolve));
  return {
    display,
    async close() {
      kill();
      process.removeListener("exit", kill);
      await exited;
    },
  };
}

async function launchWebKit() {
  const xvfb = await startXvfb();
  const home = await mkdtemp(path.join(tmpdir(), "veltrane-webkit-"));
  await mkdir(path.join(home, "gtk-3.0"));
  await writeFile(path.join(home, "gtk-3.0", "gtk.css"), narrowTheme);

  const port = await freePort();
  const output = [];
  const driver = spawn(webkitDriverPath, [`--port=${port}`, "--host=local"], {
    stdio: ["ignore", "pipe", "pipe"],
    env: { ...process.env, DISPLAY: xvfb.display, XDG_CONFIG_HOME: home },
  });
  for (const stream of [driver.stdout, driver.stderr]) stream.on("data", (data) => output.push(String(data)));
  const exited = new Promise((resolve) => driver.once("exit", resolve));
  // The driver, and with it every MiniBrowser, goes when the tests end,
  // however they end, and so does the folder.
  const kill = () => {
    driver.kill();
    rmSync(home, { recursive: true, force: true });
  };
  process.once("exit", kill);

  const url = `http://127.0.0.1:${port}`;
  const end = Date.now() + patience;
  for (;;) {
    const status = await fetch(`${url}/status`).then((response) => response.json(), () => null);
    if (status?.value?.ready) break;
    if (driver.exitCode !== null || Date.now() > end)
      throw new Error(`webkit: ${webkitDriverPath} did not start: ${output.join("").trim()}`);
    await sleep(100);
  }

  return {
    name: "webkit",
    async profile({ viewport }) {
      // Each WebDriver session is a MiniBrowser of its own, with storage of its own.
      const capabilities = new Capabilities({
        "webkitgtk:browserOptions": { binary: miniBrowserPath, args: ["--automation"] },
      });
      const session = await step("webkit", "new session", async () => {
        const session = WebDriver.createSession(new Executor(new HttpClient(url)), capabilities);
        await session.getSession();
        return session;
      });
      return new WebKitProfile(session, viewport);
    },
    async close() {
      kill();
      process.removeListener("exit", kill);
      await exited;
      await xvfb.close();
    },
  };
}

// One MiniBrowser: its windows are the profile's tabs. A WebDriver session
// acts on one window at a time, so every step switches to its tab's window
// first, one step at a time.
class WebKitProfile {
  constructor(session, viewport) {
    this.session = session;
    this.viewport = viewport;
    this.tabs = [];
    this.current = null;
    this.queue = Promise.resolve();
  }

  // Runs action on the tab's window once the steps before it are done.
  on(tab, action) {
    const run = this.queue.then(async () => {
      if (this.current !== tab.handle) {
        await this.session.switchTo().window(tab.handle);
        this.current = tab.handle;
      }
      return action(this.session);
    });
    this.queue = run.catch(() => {});
    return run;
  }

  open(url, options) {
    return step("webkit", `open ${url}`, async () => {
      const tab = new WebKitTab("webkit", this);
      // MiniBrowser opens an automation tab in the background, where the page
      // waits for a frame that never comes: a second tab is a second window
      // of the same browser, storage and worker shared as between tabs.
      await this.queue;
      if (this.tabs.length > 0) {
        // A new window opens from an open one: the last one used may be closed.
        await this.session.switchTo().window(this.tabs[0].handle);
        await this.session.switchTo().newWindow("window");
      }
      tab.handle = await this.session.getWindowHandle();
      this.current = tab.handle;
      this.tabs.push(tab);
      await this.resize(tab);
      await tab.goto(url, options);
      return tab;
    });
  }

  // Sizes the window so that the page inside it has the viewport's size: the
  // window's size counts MiniBrowser's toolbar.
  async resize(tab) {
    const { width, height } = this.viewport;
    let rect = { x: 0, y: 0, width, height };
    let inner;
    for (let attempt = 0; attempt < 5; attempt++) {
      await this.on(tab, (session) => session.manage().window().setRect(rect));
      // The page learns its new size a moment after the window has it (and
      // a new window's toolbar may come later still): read until it settles.
      let last = await tab.viewport();
      for (let reads = 0; reads < 20; reads++) {
        await sleep(100);
        inner = await tab.viewport();
        if (inner.width === last.width && inner.height === last.height) break;
        last = inner;
      }
      if (inner.width === width && inner.height === height) return;
      rect = { x: 0, y: 0, width: rect.width + width - inner.width, height: rect.height + height - inner.height };
    }
    throw new Error(`the page is ${inner.width}x${inner.height} in a window of ${rect.width}x${rect.height}`);
  }

  faults() {
    return collect(this.tabs);
  }

  async closeTab(tab) {
    await tab.flush();
    await this.on(tab, (session) => session.close());
    this.tabs = this.tabs.filter((other) => other !== tab);
    tab.closed = true;
    this.current = null;
  }

  async close() {
    for (const tab of this.tabs) await tab.flush();
    for (const tab of this.tabs) tab.closed = true;
    await this.queue;
    await this.session.quit();
  }
}

// Classic WebDriver runs no script of its own before the page's, so a WebKit
// tab listens for the page's faults from the moment its load is done, and then
// checks what a breach while loading would have cost: every inline style sheet
// applied (a blocked script leaves the page never ready, which every test
// waits for).
function watchPage() {
  if (window.veltraneFaults) return;
  const faults = (window.veltraneFaults = []);
  document.addEventListener("securitypolicyviolation", (event) =>
    faults.push({
      kind: "violations",
      line: `${event.effectiveDirective} refused ${event.blockedURI || "inline"} (${event.sourceFile}:${event.lineNumber})`,
    })
  );
  window.addEventListener("error", (event) => faults.push({ kind: "errors", line: event.message }));
  window.addEventListener("unhandledrejection", (event) => faults.push({ kind: "errors", line: String(event.reason) }));
  for (const style of document.querySelectorAll("style"))
    if (!style.sheet) faults.push({ kind: "violations", line: "style-src: an inline style sheet was not applied" });
}

const webDriverKeys = { Enter: Key.ENTER, Tab: Key.TAB, Backspace: Key.BACK_SPACE, Escape: Key.ESCAPE };

class WebKitTab extends Tab {
  constructor(engine, profile) {
    super(engine);
    this.profile = profile;
  }

  // Takes what the page recorded, before its document goes.
  async flush() {
    if (this.closed || !this.handle) return;
    const faults = await this.evaluate(() => (window.veltraneFaults ? window.veltraneFaults.splice(0) : []));
    for (const { kind, line } of faults) this[kind].push(line);
  }

  watch() {
    return this.evaluate(watchPage);
  }

  async navigate(url) {
    await this.flush().catch(() => {});
    await this.profile.on(this, (session) => session.get(url));
    await this.watch();
  }

  async refresh() {
    await this.flush().catch(() => {});
    await this.profile.on(this, (session) => session.navigate().refresh());
    await this.watch();
  }

  evaluate(fn, arg) {
    return this.profile.on(this, (session) => session.executeScript(`return (${fn}).apply(null, arguments)`, arg));
  }

  find(session, selector) {
    return session.findElement({ css: selector });
  }

  clickOn(selector) {
    return this.profile.on(this, async (session) => {
      const element = await this.find(session, selector);
      try {
        return await element.click();
      } catch (error) {
        if (error.name !== "ElementClickInterceptedError") throw error;
        // The driver scrolls an element just to the viewport's edge, where the
        // page's bar or the notice of a new version may lie over it; a player
        // sees a button whole before pressing it. Once more, from the middle of
        // the screen: a button that something truly covers fails again.
        await session.executeScript("arguments[0].scrollIntoView({ block: 'center' })", element);
        return element.click();
      }
    });
  }

  async typeInto(selector, text) {
    await this.evaluate(selectAll, selector);
    await this.profile.on(this, (session) => session.actions().sendKeys(text === "" ? Key.BACK_SPACE : text).perform());
  }

  pressIn(selector, key) {
    return this.profile.on(this, async (session) =>
      (await this.find(session, selector)).sendKeys(webDriverKeys[key] ?? key)
    );
  }

  close() {
    return this.profile.closeTab(this);
  }
}
