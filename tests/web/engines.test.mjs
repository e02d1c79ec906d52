// The page's key paths in each engine players' phones run (engines.mjs):
// Chromium, Firefox and WebKit. A share link opens on its numbers, builds
// follow from tab to tab, the page opens and calculates offline after one
// visit, and a phone's screen shows one view at a time. Every test is written
// once and runs in each engine; a breach of the page's Content-Security-Policy
// or an uncaught error fails it in every engine.
import * as run from "node:test";
import assert from "node:assert/strict";
import { cp, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { atOnce, engines, launch, takeFaults } from "./engines.mjs";
import { serve, siteDir, fileUrl, oneFileUrl, openOneFile, workedExample, setUp, expected, texts } from "./site.mjs";
import { clickSaves, listenToStatus, names as listed, save, settled, stored } from "./shelf.mjs";
import {
  FIRST, NEXT, checkForUpdate, digests, foundAfter, keptCopies, makeNextVersion, putUp, uploads, version, waiting,
} from "./versions.mjs";

// Every test and hook has a time limit: a browser that stops answering fails
// the test it was in (engines.mjs's steps give up on it first) and the run
// goes on, where node's runner would otherwise wait for it for good.
const limit = { timeout: 300_000 };
const { describe } = run;
const test = (title, fn) => run.test(title, limit, fn);
const [before, after, beforeEach, afterEach] = [run.before, run.after, run.beforeEach, run.afterEach].map(
  (hook) => (fn) => hook(fn, limit)
);

const DESKTOP = { width: 1280, height: 900 };
const sword = { weapon: "sword", attack: 8000 };
const spear = { weapon: "spear", attack: 7000 };
const PHONE = { width: 360, height: 780 };

const controlled = () => navigator.serviceWorker.controller !== null;
const names = () => [...document.querySelectorAll("#build-list li")].map((li) => li.dataset.build).sort();
const build = (name, action) => `#build-list li[data-build="${name}"] button[data-action="${action}"]`;
const pressed = (page) =>
  page.evaluate(() => ({
    form: document.getElementById("show-form").getAttribute("aria-pressed"),
    results: document.getElementById("show-results").getAttribute("aria-pressed"),
  }));

// What each engine says to a service worker from file://: none lets a page
// from the disk register one, which is why the page never asks.
const fileWorker = {
  chromium: /^refused: TypeError: .*URL protocol of the current origin \('null'\) is not supported/,
  firefox: /^refused: TypeError: .*scheme is not 'http' or 'https'/,
  webkit: /^refused: TypeError: .*protocol is either HTTP or HTTPS/,
};

// Takes the profile's breaches until every pattern has a line, and a moment
// more for any that trail them, so that the check after the test finds none.
async function caught(browser, patterns) {
  let lines = "";
  const take = async () =>
    (lines += (await browser.faults()).violations.map((line) => `${line.replace(/^\w+: /, "")}\n`).join(""));
  for (const end = Date.now() + 10_000; Date.now() < end && !patterns.every((p) => p.test(lines)); ) {
    await take();
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  await new Promise((resolve) => setTimeout(resolve, 300));
  await take();
  for (const pattern of patterns) assert.match(lines, pattern);
}

// Each engine starts its own browser and server below.
setUp({ serve: false, chromium: false, shown: true });

for (const name of engines) {
  describe(name, () => {
    let engine;
    let server;
    let profile;
    const link = (query) => `${server.url}#${query}`;
    const browse = async (viewport = DESKTOP) => (profile = await engine.profile({ viewport }));

    before(async () => {
      engine = await launch(name);
    });
    after(() => engine?.close());
    beforeEach(async () => {
      server = await serve();
    });
    afterEach(async () => {
      await profile?.close();
      profile = undefined;
      await server.close();
      const { violations, errors } = await takeFaults();
      assert.deepEqual(violations, [], "no page may breach its Content-Security-Policy");
      assert.deepEqual(errors, [], "no page may throw");
    });

    test("share link: opens on its numbers, a bad value is marked, the address follows an edit", async () => {
      const browser = await browse();
      const spear = await browser.open(link(workedExample("spear")));
      assert.deepEqual(texts(await spear.readResults()), expected.spear);

      // Another link in another tab wins over the setup the first one kept.
      const page = await browser.open(link(workedExample("sword")));
      assert.deepEqual(texts(await page.readResults()), expected.sword);
      await page.fill("#attack", "8600");
      const edited = await page.waitForFunction(() => /[#&]attack=8600&/.test(location.hash) && location.href, undefined, {
        what: "attack=8600 in the address",
      });
      const numbers = texts(await page.readResults());
      assert.notDeepEqual(numbers, expected.sword, "the edit changed the numbers");
      const copy = await browser.open(edited);
      assert.deepEqual(texts(await copy.readResults()), numbers, "the address opens on the edited numbers");
      assert.equal(await copy.inputValue("#attack"), "8600");

      const bad = workedExample("sword").replace("attack=8000", "attack=12abc").replace("gut-stinger=A", "gut-stinger=Z");
      const marked = await browser.open(link(bad));
      assert.equal(await marked.inputValue("#attack"), "12abc", "the text stays as given");
      assert.equal(await marked.attribute("#attack", "aria-invalid"), "true");
      assert.match(await marked.innerText("#attack-note"), /정수만/);
      assert.equal(await marked.attribute("#gut-stinger", "aria-invalid"), "true");
      assert.match(await marked.innerText("#gut-stinger-note"), /Z/);
      assert.deepEqual(await marked.readResults(), []);
      // Typing a number clears its mark; the rank is still bad.
      await marked.fill("#attack", "8000");
      await marked.waitForFunction(() => !document.getElementById("attack").hasAttribute("aria-invalid"), undefined, {
        what: "the attack field unmarked",
      });
      assert.equal(await marked.attribute("#gut-stinger", "aria-invalid"), "true");
      assert.deepEqual(await marked.readResults(), []);

      // A target by its Korean label, as a chat shows a link: written out, or
      // percent-escaped and cut short in the middle of a character.
      const label = "에피소드1 보스 최대";
      const written = await browser.open(link(workedExample("sword").replace("target=4", `target=${label}`)));
      assert.equal(await written.inputValue("#target"), "4");
      assert.deepEqual(texts(await written.readResults()), expected.sword);
      const escaped = workedExample("sword").replace("target=4", `target=${encodeURIComponent(label)}`);
      const cut = await browser.open(link(escaped.slice(0, escaped.indexOf("target=") + "target=%EC%97%9".length)));
      assert.equal(await cut.inputValue("#attack"), "8000", "what the link holds is read");
      assert.equal(await cut.attribute("#target", "aria-invalid"), "true");
      assert.match(await cut.innerText("#target-note"), /읽을 수 없는 값/);
      assert.equal(await cut.inputValue("#windmill"), "", "what was cut off is empty");
      assert.deepEqual(await cut.readResults(), []);
    });

    test("builds: saved in one tab, they appear in the other; renamed, deleted and taken back", async () => {
      const browser = await browse();
      const one = await browser.open(link(workedExample("sword")));
      const two = await browser.open(link(workedExample("spear")));
      const save = async (page, name) => {
        await page.fill("#build-name", name);
        await page.click("#save-build");
        return page.waitForFunction(
          (name) => {
            const status = document.getElementById("builds-status").innerText;
            return status.includes(`"${name}"`) && status;
          },
          name,
          { what: `the shelf's word on "${name}"` }
        );
      };
      const list = (page, want) =>
        page.waitForFunction((want) => JSON.stringify(want) === JSON.stringify(
          [...document.querySelectorAll("#build-list li")].map((li) => li.dataset.build).sort()
        ), want, { what: `the builds ${want.join(", ") || "(none)"}` });

      assert.equal(await save(one, "소드"), '"소드" 빌드를 저장했습니다.');
      await list(two, ["소드"]);
      assert.equal(await save(two, "스피어"), '"스피어" 빌드를 저장했습니다.');
      await list(one, ["소드", "스피어"]);

      // Opened in the other tab: the form holds it and the numbers follow.
      await two.click(build("소드", "open"));
      await two.waitForFunction(() => document.getElementById("weapon-sword").checked, undefined, { what: "sword chosen" });
      assert.deepEqual(texts(await two.readResults()), expected.sword);

      await two.click(build("스피어", "rename"));
      await two.fill('#build-list input[type="text"]', "창");
      await two.press('#build-list input[type="text"]', "Enter");
      await list(one, ["소드", "창"]);
      await one.click(build("소드", "delete"));
      await list(two, ["창"]);
      await one.click("#builds-status button.undo");
      await list(two, ["소드", "창"]);
      assert.deepEqual(await one.evaluate(names), await two.evaluate(names));

      // With the first tab closed, a tab opened now lists them too, and opens
      // one on its numbers.
      await one.close();
      const three = await browser.open(server.url);
      await list(three, ["소드", "창"]);
      await three.click(build("창", "open"));
      await three.waitForFunction(() => document.getElementById("weapon-spear").checked, undefined, { what: "spear chosen" });
      assert.deepEqual(texts(await three.readResults()), expected.spear);
    });

    test("shelf: sixty saves fired at once in two tabs keep sixty builds, every status is true, both tabs list them", async () => {
      const browser = await browse();
      const one = await browser.open(link(workedExample("sword")));
      const two = await browser.open(link(workedExample("spear")));
      await Promise.all([settled(one), settled(two)]);
      await Promise.all([listenToStatus(one), listenToStatus(two)]);
      const ones = Array.from({ length: 30 }, (_, i) => `하나 ${i}`);
      const twos = Array.from({ length: 30 }, (_, i) => `둘 ${i}`);
      await atOnce([[one, clickSaves, ones], [two, clickSaves, twos]]);
      const saved = (all) => all.map((name) => `"${name}" 빌드를 저장했습니다.`);
      for (const [page, all] of [[one, ones], [two, twos]]) {
        await page.waitForFunction((count) => window.said.length >= count, all.length, { what: `${all.length} words` });
        await settled(page);
        // Each tab said "saved" once for each of its builds, and nothing else.
        assert.deepEqual(await page.evaluate(() => window.said), saved(all));
      }

      const kept = (await stored(one)).builds;
      assert.deepEqual(kept.map((b) => b.name).sort(), [...ones, ...twos].sort());
      assert.ok(kept.every((b) => b.setup.weapon === (b.name.startsWith("하나") ? "sword" : "spear")));
      // Both tabs list them all, in the store's order: each heard of the
      // other's builds from the other (BroadcastChannel, in every engine).
      for (const page of [one, two]) {
        await page.waitForFunction(() => document.querySelectorAll("#build-list li").length === 60, undefined, {
          what: "60 builds listed",
        });
        assert.deepEqual(await listed(page), kept.map((b) => b.name));
      }
    });

    test("shelf from file://: the builds are kept, and every tab lists those saved in another", async () => {
      const browser = await browse();
      const one = await browser.open(`${oneFileUrl}#${workedExample("sword")}`);
      const two = await browser.open(`${oneFileUrl}#${workedExample("spear")}`);
      const list = (page, want) =>
        page.waitForFunction((want) => JSON.stringify(want) === JSON.stringify(
          [...document.querySelectorAll("#build-list li")].map((li) => li.dataset.build)
        ), want, { what: `the builds ${want.join(", ")}` });
      for (const page of [one, two]) {
        await settled(page);
        assert.equal(await page.isVisible("#builds-storage"), false, "IndexedDB keeps the builds from file:// too");
      }
      assert.equal(await save(one, "소드"), '"소드" 빌드를 저장했습니다.');
      await list(two, ["소드"]);
      assert.equal(await save(two, "스피어"), '"스피어" 빌드를 저장했습니다.');
      await list(one, ["소드", "스피어"]);
      await one.reload();
      await list(one, ["소드", "스피어"]);

      // Any page from the disk shares that origin's storage: what another
      // page writes where the shelf's tabs tell each other what changed is
      // passed over, and none throws (the check after each test).
      const hostile = ["{ 망가진", JSON.stringify({ names: [{}, ["x"]] }), JSON.stringify({ names: "소드" }), "null"];
      await two.evaluate((hostile) => {
        for (const text of hostile) localStorage.setItem("veltrane.builds.news", text);
      }, hostile);
      assert.equal(await save(two, "창"), '"창" 빌드를 저장했습니다.');
      await list(one, ["소드", "스피어", "창"]);
    });

    test("shelf: the shelf an older page kept moves over once, with two tabs opening at once", async () => {
      const browser = await browse();
      // A file of the site, not the page: the origin's storage as an older
      // page left it, before the page opens.
      const old = await browser.open(`${server.url}icon-192.png`, { ready: false });
      const text = JSON.stringify({ builds: [{ name: "옛 소드", setup: sword }, { name: "옛 창", setup: spear }] });
      await old.evaluate((text) => {
        localStorage.setItem("veltrane.builds", text);
        localStorage.setItem("veltrane.builds.unreadable", "{ 전에 따로 둔 것");
      }, text);
      const tabs = [
        await browser.open(`${server.url}icon-192.png`, { ready: false }),
        await browser.open(`${server.url}icon-192.png`, { ready: false }),
      ];
      for (const tab of tabs) await tab.leave();
      const url = link(workedExample("sword"));
      await atOnce(tabs.map((tab) => [tab, (url) => location.assign(url), url]));
      for (const tab of tabs) await tab.arrived();
      await Promise.all(tabs.map((tab) => settled(tab)));
      const [one, two] = tabs;

      const { builds, aside } = await stored(one);
      assert.deepEqual(builds, [{ name: "옛 소드", setup: sword }, { name: "옛 창", setup: spear }]);
      assert.deepEqual(aside.map((entry) => entry.text), ["{ 전에 따로 둔 것"]);
      const oldKeys = () => ["veltrane.builds", "veltrane.builds.unreadable"].map((key) => localStorage.getItem(key));
      assert.deepEqual(await old.evaluate(oldKeys), [null, null]);
      for (const page of tabs) {
        await page.waitForFunction(() => document.querySelectorAll("#build-list li").length === 2, undefined, {
          what: "2 builds listed",
        });
        assert.deepEqual(await listed(page), ["옛 소드", "옛 창"]);
      }
      // The move takes turns under a Web Lock: every engine here has them, and
      // holds one for all the tabs of a profile.
      const held = await one.evaluate(
        () =>
          new Promise((granted) =>
            navigator.locks.request("veltrane.test", () => {
              granted(true);
              return new Promise((release) => (window.release = release));
            })
          )
      );
      assert.equal(held, true);
      const granted = await two.evaluate(() =>
        navigator.locks.request("veltrane.test", { ifAvailable: true }, (lock) => lock !== null)
      );
      await one.evaluate(() => window.release());
      assert.equal(granted, false, "a lock one tab holds is not granted in the other");

      // An older page still open in another tab saves the old way: its build
      // moves over too, and nothing twice.
      await old.evaluate(
        ({ text, spear }) => {
          const builds = JSON.parse(text).builds;
          builds.push({ name: "옛 탭의 새 빌드", setup: spear });
          localStorage.setItem("veltrane.builds", JSON.stringify({ builds }));
        },
        { text, spear }
      );
      for (const page of tabs)
        await page.waitForFunction(() => document.querySelectorAll("#build-list li").length === 3, undefined, {
          what: "3 builds listed",
        });
      assert.deepEqual((await stored(two)).builds.map((b) => b.name), ["옛 소드", "옛 창", "옛 탭의 새 빌드"]);
      assert.deepEqual(await old.evaluate(oldKeys), [null, null]);
    });

    test("shelf: an old shelf with a bad build moves the good ones; a database deleted elsewhere is named and made anew", async () => {
      const browser = await browse();
      const old = await browser.open(`${server.url}icon-192.png`, { ready: false });
      const good = [{ name: "하나", setup: sword }, { name: "둘", setup: spear }];
      const bad = { name: "글자 공격", setup: { weapon: "sword", attack: "abc" } };
      await old.evaluate((text) => localStorage.setItem("veltrane.builds", text), JSON.stringify({ builds: [good[0], bad, good[1]] }));
      const page = await browser.open(link(workedExample("sword")));
      await settled(page);
      assert.deepEqual((await stored(page)).builds, good);
      assert.deepEqual((await stored(page)).aside.map((entry) => JSON.parse(entry.text)), [bad]);
      assert.match(await page.innerText("#builds-status"), /^전에 저장한 빌드 2개를 옮겼습니다\. 읽지 못한 빌드 1개/);

      await old.evaluate(
        () =>
          new Promise((resolve, reject) => {
            const request = indexedDB.deleteDatabase("veltrane");
            request.onsuccess = resolve;
            request.onerror = () => reject(request.error);
          })
      );
      await page.waitForFunction(() => /지워졌습니다/.test(document.getElementById("builds-status").textContent), undefined, {
        what: "the deletion named",
      });
      await page.click("#builds-status button:last-child");
      await page.waitForFunction(() => /다시 저장했습니다/.test(document.getElementById("builds-status").textContent), undefined, {
        what: "the builds saved again",
      });
      assert.deepEqual((await stored(page)).builds, good);
      assert.equal(await save(page, "셋"), '"셋" 빌드를 저장했습니다.');
    });

    test("offline: after one visit over http, a reload and a new tab open and calculate from the service worker", async () => {
      const browser = await browse();
      const page = await browser.open(link(workedExample("spear")));
      await page.waitForFunction(controlled, undefined, { what: "the service worker in charge" });
      await server.close();

      await page.reload();
      assert.equal(await page.evaluate(controlled), true, "the reloaded page is the worker's");
      assert.deepEqual(texts(await page.readResults()), expected.spear);
      // With the server gone, only the worker can have given a new tab its page.
      const other = await browser.open(link(workedExample("sword")));
      assert.equal(await other.evaluate(controlled), true);
      assert.deepEqual(texts(await other.readResults()), expected.sword);
    });

    // A static host taking the next version a file at a time, in each order of
    // versions.mjs: every check for an update until the last file is up
    // leaves the open page, the page loaded again and the kept copy on the
    // first version, whole; then the next version installs whole, is offered,
    // and once taken is all that is kept.
    for (const order of uploads)
      test(`a new version put up file by file (${order.join(", ")}) is taken whole, only once it is all up`, async () => {
        const host = await mkdtemp(path.join(tmpdir(), "veltrane-host-"));
        const next = await mkdtemp(path.join(tmpdir(), "veltrane-next-"));
        try {
          await cp(siteDir, host, { recursive: true });
          await makeNextVersion(next);
          const [firstFiles, nextFiles] = [await digests(siteDir), await digests(next)];
          server.use(host);
          const browser = await browse();
          const page = await browser.open(link(workedExample("sword")));
          await page.waitForFunction(controlled, undefined, { what: "the service worker in charge" });
          const [firstCache] = Object.keys(await keptCopies(page));
          assert.deepEqual(await keptCopies(page), { [firstCache]: firstFiles });

          for (const [step, file] of order.entries()) {
            const after = `after ${order.slice(0, step + 1).join(", ")}`;
            await putUp(next, host, file);
            if (step === order.length - 1) break;
            // Once either of the worker's files is up, each check finds a new
            // worker, and its install fails on a file of the other version
            // (or one not there).
            const found = foundAfter(order, step);
            assert.equal(await checkForUpdate(page), found, after);
            assert.deepEqual(await keptCopies(page), { [firstCache]: firstFiles }, after);
            assert.equal(await waiting(page), null, after);
            assert.equal(await page.isVisible("#update"), false, after);
            assert.equal(await version(page), FIRST, after);
            await page.reload();
            assert.equal(await version(page), FIRST, `${after}: loaded again`);
            assert.deepEqual(texts(await page.readResults()), expected.sword, after);
          }

          // The upload is over: the page's own check, as it comes back into
          // view, finds the next version, which installs whole beside the first.
          // A page just loaded again listens for that only once it has
          // registered its worker, which under load WebKit may not have done
          // yet: so it comes back into view each second, as a player's may,
          // until the notice shows.
          await page.waitForFunction(
            () => {
              if (!document.getElementById("update").hidden) return true;
              if (!(Date.now() - (window.veltraneReturned || 0) < 1000)) {
                window.veltraneReturned = Date.now();
                document.dispatchEvent(new Event("visibilitychange"));
              }
              return false;
            },
            undefined,
            { what: "새 버전이 있습니다" }
          );
          assert.equal(await page.innerText("#update p"), "새 버전이 있습니다");
          assert.equal(await version(page), FIRST);
          const both = await keptCopies(page);
          const [nextCache] = Object.keys(both).filter((name) => name !== firstCache);
          assert.deepEqual(both, { [firstCache]: firstFiles, [nextCache]: nextFiles });

          await page.leave();
          await page.click("#update-reload");
          await page.arrived();
          assert.equal(await version(page), NEXT);
          assert.deepEqual(texts(await page.readResults()), expected.sword);
          assert.deepEqual(await keptCopies(page), { [nextCache]: nextFiles });
        } finally {
          await rm(host, { recursive: true, force: true });
          await rm(next, { recursive: true, force: true });
        }
      });

    test("offline: from file:// the page calculates with no worker, which the engine would refuse there", async () => {
      const browser = await browse();
      const page = await browser.open(`${oneFileUrl}#${workedExample("sword")}`);
      assert.deepEqual(texts(await page.readResults()), expected.sword);
      assert.equal(await page.evaluate(controlled), false);
      const asked = await page.evaluate(async () => {
        if (!("serviceWorker" in navigator)) return "no navigator.serviceWorker";
        try {
          await navigator.serviceWorker.register("sw.js");
          return "registered";
        } catch (error) {
          return `refused: ${error.name}: ${error.message}`;
        }
      });
      assert.match(asked, fileWorker[name]);
    });

    test("the site's page from file://, its module beside it, calculates or says in one line to open the one file", async () => {
      const browser = await browse();
      const page = await browser.open(`${fileUrl}#${workedExample("sword")}`, { ready: false });
      const outcome = await page.waitForFunction(
        () => {
          const status = document.getElementById("status");
          if (document.documentElement.hasAttribute("data-ready")) return "ready";
          return !status.hidden && status.textContent;
        },
        undefined,
        { what: "the page ready or its status line" }
      );
      if (outcome === "ready") assert.deepEqual(texts(await page.readResults()), expected.sword);
      else assert.equal(outcome, openOneFile);
    });

    test("phone: at 360 × 780 a share link opens on its numbers, and the bar switches views", async () => {
      const browser = await browse(PHONE);
      const page = await browser.open(link(workedExample("sword")));
      assert.deepEqual(await page.viewport(), PHONE);
      assert.deepEqual(texts(await page.readResults()), expected.sword);
      assert.deepEqual(await pressed(page), { form: "false", results: "true" });
      assert.equal(await page.isVisible("#setup"), false, "the form waits behind its tap");
      const onScreen = () => {
        const box = document.querySelector('#results tr[data-row="1"]').getBoundingClientRect();
        return window.scrollY === 0 && box.top >= 0 && box.bottom <= window.innerHeight && box.right <= window.innerWidth;
      };
      assert.equal(await page.evaluate(onScreen), true, "row 1 on screen without scrolling");
      assert.equal(await page.innerText("#show-form"), "입력");
      assert.equal(await page.innerText("#show-results"), "결과");

      await page.click("#show-form");
      assert.deepEqual(await pressed(page), { form: "true", results: "false" });
      assert.equal(await page.isVisible("#output"), false);
      assert.equal(await page.isVisible("#attack"), true);
      const width = () => document.documentElement.scrollWidth <= window.innerWidth;
      assert.equal(await page.evaluate(width), true, "no sideways scrolling");
      await page.fill("#attack", "8600");
      assert.deepEqual(await pressed(page), { form: "true", results: "false" }, "an edit keeps the form");

      await page.click("#show-results");
      assert.deepEqual(await pressed(page), { form: "false", results: "true" });
      assert.equal(await page.isVisible("#setup"), false);
      assert.notDeepEqual(texts(await page.readResults()), expected.sword, "the edit's numbers");
    });

    test("a breach of the page's Content-Security-Policy is blocked and recorded", async () => {
      const browser = await browse();
      const page = await browser.open(server.url);
      const blocked = await page.evaluate(() => {
        const script = document.createElement("script");
        script.textContent = "window.injected = true";
        document.body.append(script);
        document.body.setAttribute("style", "color: red");
        return { ran: window.injected === true, colour: document.body.style.color };
      });
      assert.deepEqual(blocked, { ran: false, colour: "" });
      const patterns = [/^script-src-elem refused inline/m, /^style-src-attr refused inline/m];
      // Chromium and Firefox also write a breach to the console; WebKit's
      // console is out of WebDriver's reach.
      if (name !== "webkit") patterns.push(/^console: .*Content[ -]Security[ -]Policy/m);
      await caught(browser, patterns);
    });

    test("a breach while the page loads is caught too: a style sheet that is not the one its policy allows", async () => {
      const altered = await mkdtemp(path.join(tmpdir(), "veltrane-altered-"));
      try {
        await cp(siteDir, altered, { recursive: true });
        const page = await readFile(path.join(altered, "index.html"), "utf8");
        const changed = page.replace(/<style>\n/, "<style>\n/* not the built style sheet */\n");
        assert.notEqual(changed, page, "index.html has its style sheet inside");
        await writeFile(path.join(altered, "index.html"), changed);
        const elsewhere = await serve(altered);
        try {
          const browser = await browse();
          await browser.open(`${elsewhere.url}#${workedExample("sword")}`);
          await caught(
            browser,
            name === "webkit"
              ? [/^style-src: an inline style sheet was not applied/m]
              : [/^style-src-elem refused inline/m, /^console: .*Content[ -]Security[ -]Policy/m]
          );
        } finally {
          await elsewhere.close();
        }
      } finally {
        await rm(altered, { recursive: true, force: true });
      }
    });
  });
}
