// The shelf of builds as players with many tabs, old shelves and strange
// names meet it, in chromium: tabs saving at once, the shelf kept by an older
// page moved over, texts and records that are no builds set aside, an undo
// the storage refuses, a browser without IndexedDB, and hostile names.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { workedExample, open, readResults, setUp, server, chromium, browser, dir, link } from "./site.mjs";
import { build, clickSaves, listenToStatus, names, save, settled, status, stored } from "./shelf.mjs";

setUp({ scratch: "veltrane-shelf-" });

const sword = { weapon: "sword", attack: 8000 };
const spear = { weapon: "spear", attack: 7000 };

// A page of the site's origin that runs none of its code: storage set there is
// what the page finds when it opens.
async function origin() {
  const page = await browser.newPage();
  await page.goto(`${server.url}icon-192.png`);
  return page;
}

// A browser that refuses the page IndexedDB, as storage turned off does: the
// shelf keeps its builds in the tab's memory.
const withoutIndexedDB = (context) =>
  context.addInitScript(() =>
    Object.defineProperty(window, "indexedDB", {
      get() {
        throw new DOMException("The user denied permission to access the database.", "SecurityError");
      },
    })
  );

// Clicks "지금 설정 저장" for each name, one after another without waiting.
const saveAll = (page, all) => page.evaluate(clickSaves, all);

// A file of builds named prefix 0, prefix 1, ..., imported with no name taken.
async function importMany(page, prefix, count) {
  const file = path.join(dir, `${prefix}.json`);
  const builds = Array.from({ length: count }, (_, i) => ({ name: `${prefix} ${i}`, setup: i % 2 ? spear : sword }));
  await writeFile(file, JSON.stringify({ builds }));
  await page.setInputFiles("#builds-file", file);
  return status(page);
}

test("shelf: sixty saves fired at once in two tabs keep sixty builds, and every status is true", async () => {
  const one = await open(browser, link(workedExample("sword")));
  const two = await open(browser, link(workedExample("spear")));
  await Promise.all([settled(one), settled(two)]);
  await Promise.all([listenToStatus(one), listenToStatus(two)]);
  const ones = Array.from({ length: 30 }, (_, i) => `하나 ${i}`);
  const twos = Array.from({ length: 30 }, (_, i) => `둘 ${i}`);
  await Promise.all([saveAll(one, ones), saveAll(two, twos)]);
  await Promise.all([settled(one), settled(two)]);

  const kept = (await stored(one)).builds;
  assert.deepEqual(kept.map((b) => b.name).sort(), [...ones, ...twos].sort());
  assert.ok(kept.every((b) => b.setup.weapon === (b.name.startsWith("하나") ? "sword" : "spear")));
  // Each tab said "saved" once for each of its builds, and nothing else.
  const saved = (all) => all.map((name) => `"${name}" 빌드를 저장했습니다.`);
  assert.deepEqual(await one.evaluate(() => window.said), saved(ones));
  assert.deepEqual(await two.evaluate(() => window.said), saved(twos));
  // Both tabs list them all, in the store's order.
  for (const page of [one, two]) {
    await page.waitForFunction(() => document.querySelectorAll("#build-list li").length === 60);
    assert.deepEqual(await names(page), kept.map((b) => b.name));
  }
  assert.deepEqual(one.errors.concat(two.errors), []);
});

test("shelf: a fault in drawing after a save is said beside the save, which stands", async () => {
  const page = await open(browser, link(workedExample("sword")));
  await page.evaluate(() => {
    document.getElementById("build-list").insertBefore = () => {
      throw new Error("그리기 실패");
    };
  });
  await page.fill("#build-name", "하나");
  await page.click("#save-build");
  assert.match(
    await status(page),
    /^"하나" 빌드를 저장했습니다\. 다만 목록을 그리지 못했습니다 \(페이지 오류입니다: .*그리기 실패.*\)\. 새로 고침하면 보입니다\.$/
  );
  assert.deepEqual((await stored(page)).builds.map((b) => b.name), ["하나"]);
  await page.reload();
  await page.waitForFunction(() => document.getElementById("builds").dataset.ready === "true");
  assert.deepEqual(await names(page), ["하나"]);
});

test("shelf: with thousands of builds, a save 300 ms after another tab's keeps both", async () => {
  const one = await open(browser, link(workedExample("sword")));
  const two = await open(browser, link(workedExample("spear")));
  assert.equal(await importMany(one, "빌드", 3000), '빌드 3000개를 가져왔습니다 ("빌드.json").');
  // Fifty rows are drawn, and the next fifty as the end of the list scrolls into view.
  await two.waitForFunction(() => document.getElementById("builds-more").textContent === "빌드 2950개 더 보기");
  assert.equal((await names(two)).length, 50);
  await two.locator("#builds-more").scrollIntoViewIfNeeded();
  await two.waitForFunction(() => document.querySelectorAll("#build-list li").length === 100);
  assert.deepEqual((await names(two)).slice(48, 52), ["빌드 48", "빌드 49", "빌드 50", "빌드 51"]);
  await one.fill("#build-name", "첫째");
  await two.fill("#build-name", "둘째");
  await one.click("#save-build");
  await new Promise((resolve) => setTimeout(resolve, 300));
  await two.click("#save-build");
  assert.equal(await status(one), '"첫째" 빌드를 저장했습니다.');
  assert.equal(await status(two), '"둘째" 빌드를 저장했습니다.');
  const kept = (await stored(two)).builds.map((b) => b.name);
  assert.equal(kept.length, 3002);
  assert.deepEqual(kept.slice(-2), ["첫째", "둘째"]);
  for (const page of [one, two])
    await page.waitForFunction(() => /^빌드 (2952|2902)개 더 보기$/.test(document.getElementById("builds-more").textContent));
  assert.deepEqual(one.errors.concat(two.errors), []);
});

test("shelf: the shelf an older page kept moves over once, with two tabs opening at once", async () => {
  const old = await origin();
  const text = JSON.stringify({ builds: [{ name: "옛 소드", setup: sword }, { name: "옛 창", setup: spear }] });
  await old.evaluate((text) => {
    localStorage.setItem("veltrane.builds", text);
    localStorage.setItem("veltrane.builds.unreadable", "{ 전에 따로 둔 것");
  }, text);
  const [one, two] = await Promise.all([open(browser, link(workedExample("sword"))), open(browser, link(workedExample("sword")))]);
  await Promise.all([settled(one), settled(two)]);
  const { builds, aside } = await stored(one);
  assert.deepEqual(builds, [{ name: "옛 소드", setup: sword }, { name: "옛 창", setup: spear }]);
  assert.deepEqual(aside.map((entry) => entry.text), ["{ 전에 따로 둔 것"]);
  assert.deepEqual(await old.evaluate(() => [localStorage.getItem("veltrane.builds"), localStorage.getItem("veltrane.builds.unreadable")]), [null, null]);
  for (const page of [one, two]) {
    await page.waitForFunction(() => document.querySelectorAll("#build-list li").length === 2);
    assert.deepEqual(await names(page), ["옛 소드", "옛 창"]);
  }

  // An older page still open in a third tab saves the old way: its builds move over too, no copies.
  await old.evaluate(
    ({ text, spear }) => {
      const builds = JSON.parse(text).builds;
      builds.push({ name: "옛 탭의 새 빌드", setup: spear });
      localStorage.setItem("veltrane.builds", JSON.stringify({ builds }));
    },
    { text, spear }
  );
  await one.waitForFunction(() => document.querySelectorAll("#build-list li").length === 3);
  await two.waitForFunction(() => document.querySelectorAll("#build-list li").length === 3);
  assert.deepEqual((await stored(one)).builds.map((b) => b.name), ["옛 소드", "옛 창", "옛 탭의 새 빌드"]);
  assert.deepEqual(one.errors.concat(two.errors), []);
});

test("shelf: an unreadable old shelf is set aside, a second one beside it, and the player is told", async () => {
  const old = await origin();
  await old.evaluate(() => localStorage.setItem("veltrane.builds", "{ 첫 번째 망가진 글"));
  const page = await open(browser, link(workedExample("sword")));
  assert.match(await status(page), /^전에 저장한 빌드를 읽지 못해 그 내용을 따로 보관했습니다\./);
  // An older page in another tab writes a second text the model cannot read.
  await page.evaluate(() => (document.getElementById("builds-status").textContent = ""));
  await old.evaluate(() => localStorage.setItem("veltrane.builds", '{"builds": [{"name": "둘째"}]}'));
  await page.waitForFunction(() => /따로 보관했습니다/.test(document.getElementById("builds-status").textContent));
  const { builds, aside } = await stored(page);
  assert.deepEqual(builds, []);
  // The second holds a list of builds: its one bad build is set aside alone, with why.
  assert.deepEqual(aside.map((entry) => entry.text), ["{ 첫 번째 망가진 글", '{"name":"둘째"}']);
  assert.match(aside[1].why, /builds\[0\].*no setup/);

  // Both can be taken away as a file.
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#builds-status button")]);
  const file = path.join(dir, "unreadable.json");
  await download.saveAs(file);
  assert.deepEqual(JSON.parse(await readFile(file, "utf8")).unreadable.map((entry) => entry.text), aside.map((e) => e.text));
  assert.deepEqual(page.errors, []);
});

test("shelf: a stored record that is no build is set aside, and the rest are listed", async () => {
  const page = await open(browser, link(workedExample("sword")));
  await save(page, "좋은 빌드");
  await page.evaluate(
    () =>
      new Promise((resolve) => {
        indexedDB.open("veltrane", 1).onsuccess = (event) => {
          const db = event.target.result;
          const tx = db.transaction("builds", "readwrite");
          tx.objectStore("builds").put({ name: "도끼", order: [7], setup: { weapon: "axe" } });
          tx.objectStore("builds").put({ name: "자리 없음", setup: { weapon: "sword" } });
          tx.oncomplete = () => resolve(db.close());
        };
      })
  );
  await page.reload();
  assert.match(await status(page), /^빌드가 아닌 기록 2개를 목록에서 빼 따로 보관했습니다\./);
  assert.deepEqual(await names(page), ["좋은 빌드"]);
  const { builds, aside } = await stored(page);
  assert.deepEqual(builds.map((b) => b.name), ["좋은 빌드"]);
  assert.deepEqual(aside.map((entry) => JSON.parse(entry.text).name).sort(), ["도끼", "자리 없음"]);
  assert.deepEqual(page.errors, []);
});

test("shelf: an undo the storage refuses keeps its button, offers the build as a file and says why", async () => {
  const page = await open(browser, link(workedExample("spear")));
  for (const name of ["앞", "지울 빌드", "뒤"]) await save(page, name);
  await build(page, "지울 빌드", "delete");
  assert.equal(await status(page), '"지울 빌드" 빌드를 지웠습니다. 되돌리기');
  await page.evaluate(() => {
    window.add = IDBObjectStore.prototype.add;
    IDBObjectStore.prototype.add = () => {
      throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    };
  });
  await page.click("#builds-status button.undo");
  assert.match(await status(page), /^"지울 빌드" 빌드를 되살리지 못했습니다 \(브라우저 저장소가 가득 찼습니다\)\./);
  assert.deepEqual((await stored(page)).builds.map((b) => b.name), ["앞", "뒤"]);

  // The build as a file of its own, which the page reads back.
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#builds-status button:not(.undo)")]);
  const file = path.join(dir, "undo.json");
  await download.saveAs(file);
  const { builds } = JSON.parse(await readFile(file, "utf8"));
  assert.deepEqual(builds.map((b) => [b.name, b.setup.weapon]), [["지울 빌드", "spear"]]);

  // Once the storage takes it, the same button brings it back at its place.
  await page.evaluate(() => (IDBObjectStore.prototype.add = window.add));
  await page.click("#builds-status button.undo");
  assert.equal(await status(page), '"지울 빌드" 빌드를 되살렸습니다.');
  assert.deepEqual(await names(page), ["앞", "지울 빌드", "뒤"]);
  assert.deepEqual((await stored(page)).builds.map((b) => b.name), ["앞", "지울 빌드", "뒤"]);
  assert.deepEqual(page.errors, []);
});

test("shelf: without IndexedDB the builds stay in the tab, and the shelf says so", async () => {
  const old = await origin();
  await old.evaluate(() => localStorage.setItem("veltrane.builds", JSON.stringify({ builds: [{ name: "옛 빌드", setup: { weapon: "sword" } }] })));
  await withoutIndexedDB(browser);
  const page = await open(browser, link(workedExample("sword")));
  await settled(page);
  assert.match(await page.innerText("#builds-storage"), /빌드를 보관할 저장소를 쓸 수 없습니다.*탭을 닫으면 사라집니다/);
  assert.deepEqual(await names(page), ["옛 빌드"]);
  assert.equal(await save(page, "여기만"), '"여기만" 빌드를 저장했습니다. 이 탭을 닫으면 사라집니다.');
  assert.deepEqual(await names(page), ["옛 빌드", "여기만"]);
  // The old shelf is left where it was.
  assert.match(await old.evaluate(() => localStorage.getItem("veltrane.builds")), /옛 빌드/);
  assert.deepEqual(page.errors, []);
});

test("shelf: a name typed with half a character is kept whole, and a dialog lists a few taken names and how many more", async () => {
  const page = await open(browser, link(workedExample("sword")));
  await settled(page);
  await page.evaluate(() => {
    document.getElementById("build-name").value = "반쪽 \ud800 글자";
    document.getElementById("save-build").click();
  });
  assert.equal(await status(page), '"반쪽 \ufffd 글자" 빌드를 저장했습니다.');
  await build(page, "반쪽 \ufffd 글자", "rename");
  await page.evaluate(() => {
    const field = document.querySelector("#build-list input");
    field.value = "\udc00끝";
    field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
  });
  assert.equal(await status(page), '"반쪽 \ufffd 글자" 빌드의 이름을 "\ufffd끝"(으)로 바꿨습니다.');
  assert.deepEqual((await stored(page)).builds.map((b) => b.name), ["\ufffd끝"]);

  // Eight names taken at once: five are named, and the rest counted.
  const all = Array.from({ length: 8 }, (_, i) => `같은 이름 ${i}`);
  await importMany(page, "같은 이름", 8);
  const file = path.join(dir, "taken.json");
  await writeFile(file, JSON.stringify({ builds: all.map((name) => ({ name, setup: sword })) }));
  await page.setInputFiles("#builds-file", file);
  await page.waitForSelector("#import-choice[open]");
  assert.equal(
    await page.innerText("#import-choice-names"),
    '"같은 이름 0", "같은 이름 1", "같은 이름 2", "같은 이름 3", "같은 이름 4" 외 3개'
  );
  await page.click("#import-cancel");
  assert.equal(await status(page), "빌드를 가져오지 않았습니다.");
  assert.deepEqual(page.errors, []);
});

test("shelf: a setup file brought in as builds is named so and kept as one build; a builds file opened as a setup is offered as builds", async () => {
  const page = await open(browser, link(workedExample("spear")));
  await settled(page);
  // The setup file the page itself downloads.
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save-setup")]);
  const setupFile = path.join(dir, "내 설정.json");
  await download.saveAs(setupFile);
  const setup = JSON.parse(await readFile(setupFile, "utf8"));
  for (const name of ["내 설정", "내 설정 (2)"]) {
    await page.setInputFiles("#builds-file", setupFile);
    assert.equal(
      await status(page),
      '"내 설정.json"은(는) 빌드 파일이 아니라 설정 파일입니다. 한 빌드로 저장할 수 있습니다. 파일 이름으로 저장'
    );
    await page.click("#builds-status button");
    assert.equal(await status(page), `"내 설정.json"의 설정을 "${name}" 빌드로 저장했습니다.`);
  }
  assert.deepEqual((await stored(page)).builds, [
    { name: "내 설정", setup },
    { name: "내 설정 (2)", setup },
  ]);

  // A file of builds given to "설정 파일 불러오기": the form stays, and its builds can come in.
  const buildsFile = path.join(dir, "친구 빌드.json");
  await writeFile(buildsFile, JSON.stringify({ builds: [{ name: "친구 소드", setup: sword }, { name: "친구 창", setup: spear }] }));
  const before = await page.inputValue("#attack");
  await page.setInputFiles("#setup-file", buildsFile);
  await page.waitForSelector("#file-status button");
  assert.equal(
    await page.innerText("#file-status p"),
    '설정 파일을 불러오지 못했습니다 ("친구 빌드.json"): 설정 파일이 아니라 빌드 2개가 든 빌드 파일입니다. 저장한 빌드로 가져올 수 있습니다.'
  );
  assert.equal(await page.inputValue("#attack"), before);
  await page.click("#file-status button");
  assert.equal(await status(page), '빌드 2개를 가져왔습니다 ("친구 빌드.json").');
  assert.deepEqual(await names(page), ["내 설정", "내 설정 (2)", "친구 소드", "친구 창"]);
  assert.deepEqual(page.errors, []);
});

test("shelf: a 100 KB name takes a line or two, and stays whole in its title and its rename field", async () => {
  const page = await open(browser, link(workedExample("sword")));
  const long = "아주 긴 이름 ".repeat(12500);
  const file = path.join(dir, "long.json");
  await writeFile(file, JSON.stringify({ builds: [{ name: long, setup: sword }, { name: "짧은 이름", setup: spear }] }));
  await page.setInputFiles("#builds-file", file);
  assert.match(await status(page), /^빌드 2개를 가져왔습니다/);
  const shown = await page.evaluate(() => {
    const li = document.querySelector("#build-list li");
    const name = li.querySelector(".build-name");
    return { height: li.getBoundingClientRect().height, title: name.title.length, shelf: document.getElementById("builds").getBoundingClientRect().height };
  });
  assert.ok(shown.height < 120, `the row is ${shown.height} px tall`);
  assert.ok(shown.shelf < 600, `the shelf is ${shown.shelf} px tall`);
  assert.equal(shown.title, long.length);
  await page.click("#build-list li:first-child button[data-action='rename']");
  assert.equal((await page.inputValue("#build-list li:first-child input")).length, long.length);
  assert.deepEqual(page.errors, []);
});

test("shelf: a storage that never answers is named on the shelf, and the page works on", async () => {
  await browser.addInitScript(() => {
    IDBFactory.prototype.open = () => ({}); // a request whose events never come
  });
  const page = await open(browser, link(workedExample("sword")));
  await page.waitForFunction(() => /브라우저 저장소가 답하지 않아/.test(document.getElementById("builds-status").textContent));
  const before = await readResults(page);
  await page.fill("#attack", "8100");
  assert.notDeepEqual(await readResults(page), before, "the numbers follow the edit");
  assert.equal(await page.getAttribute("#builds", "aria-busy"), "true");
  assert.deepEqual(page.errors, []);
});

test("shelf: names with direction and control characters are quoted by the model's rule, and a number past 2^53 counts on", async () => {
  const page = await open(browser, link(workedExample("sword")));
  const bidi = "\u202e거꾸로\u0007";
  const big = "x (9007199254740992)";
  const file = path.join(dir, "hostile.json");
  await writeFile(file, JSON.stringify({ builds: [{ name: bidi, setup: sword }, { name: big, setup: spear }] }));
  await page.setInputFiles("#builds-file", file);
  assert.match(await status(page), /^빌드 2개를 가져왔습니다/);
  const model = await page.evaluate((bidi) => {
    const name = document.querySelector("#build-list li .build-name");
    return { shown: name.textContent, title: name.title };
  }, bidi);
  assert.equal(model.title, "\\u202E거꾸로\\u0007", "the whole name in the title, its characters made visible too");
  assert.doesNotMatch(model.shown, /[\u202e\u0007]/, "shown with its direction and control characters made visible");

  // The status line keeps its direction: the name in it is quoted and escaped.
  await build(page, bidi, "duplicate");
  const said = await status(page);
  assert.doesNotMatch(said, /[\u202e\u0007]/);
  assert.match(said, /빌드를 ".*"\(으\)로 복제했습니다\.$/);
  assert.equal((await stored(page)).builds[1].name, `${bidi} (2)`);

  // "x (9007199254740992)" is duplicated as "x (9007199254740993)", at once.
  await build(page, big, "duplicate");
  assert.equal(await status(page), '"x (9007199254740992)" 빌드를 "x (9007199254740993)"(으)로 복제했습니다.');
  assert.deepEqual((await stored(page)).builds.map((b) => b.name).slice(2), [big, "x (9007199254740993)"]);
  assert.deepEqual(page.errors, []);
});

test("shelf: an old shelf with bad builds among good ones moves every good one and sets aside only the bad, each with why", async () => {
  const good = [
    { name: "하나", setup: sword },
    { name: "둘", setup: spear },
    { name: "셋", setup: sword },
  ];
  const cases = [
    { bad: { name: "글자 공격", setup: { weapon: "sword", attack: "abc" } }, why: /attack/, why2: "a text for a number" },
    { bad: { name: "모르는 키", setup: sword, colour: "red" }, why: /colour/, why2: "an unknown key" },
    { bad: { name: "반쪽 \ud800", setup: sword }, why: /./, why2: "half a surrogate pair" },
    { bad: 7, why: /build/, why2: "no build at all" },
  ];
  for (const { bad, why, why2 } of cases) {
    const context = await chromium.newContext();
    const old = await context.newPage();
    await old.goto(`${server.url}icon-192.png`);
    const text = JSON.stringify({ builds: [good[0], good[1], bad, good[2]] });
    await old.evaluate((text) => localStorage.setItem("veltrane.builds", text), text);
    const page = await open(context, link(workedExample("sword")));
    assert.match(
      await status(page),
      /^전에 저장한 빌드 3개를 옮겼습니다\. 읽지 못한 빌드 1개\(.*\)는 따로 보관했습니다: /,
      why2
    );
    assert.deepEqual(await names(page), ["하나", "둘", "셋"], why2);
    const kept = await stored(page);
    assert.deepEqual(kept.builds, good, why2);
    assert.equal(kept.aside.length, 1, why2);
    assert.deepEqual(JSON.parse(kept.aside[0].text), bad, why2);
    assert.match(kept.aside[0].why, why, why2);
    assert.equal(await old.evaluate(() => localStorage.getItem("veltrane.builds")), null, `${why2}: moved, so gone from the old place`);
    assert.deepEqual(page.errors, []);
    await context.close();
  }

  // A name twice is no bad build: both are kept, the second under a free name.
  const old = await origin();
  const twice = { name: "하나", setup: spear };
  await old.evaluate((text) => localStorage.setItem("veltrane.builds", text), JSON.stringify({ builds: [good[0], twice, good[1]] }));
  const page = await open(browser, link(workedExample("sword")));
  await settled(page);
  assert.deepEqual((await stored(page)).builds, [good[0], { ...twice, name: "하나 (2)" }, good[1]]);
  assert.deepEqual((await stored(page)).aside, []);
});

test("shelf: without IndexedDB, actions begun in one task run one after another, as the store's do", async () => {
  await withoutIndexedDB(browser);
  const page = await open(browser, link(workedExample("sword")));
  await settled(page);
  await listenToStatus(page);
  const all = Array.from({ length: 12 }, (_, i) => `메모리 ${i}`);
  await saveAll(page, all);
  await settled(page);
  assert.deepEqual(await names(page), all, "listed in the order they were saved");
  assert.deepEqual(
    await page.evaluate(() => window.said),
    all.map((name) => `"${name}" 빌드를 저장했습니다. 이 탭을 닫으면 사라집니다.`)
  );
  // A duplicate and two deletions clicked in one task.
  await page.evaluate(() => {
    const click = (name, action) =>
      document.querySelector(`#build-list li[data-build="${name}"] button[data-action="${action}"]`).click();
    click("메모리 3", "duplicate");
    click("메모리 5", "delete");
    click("메모리 6", "delete");
  });
  await settled(page);
  const left = all.filter((name) => name !== "메모리 5" && name !== "메모리 6");
  left.splice(left.indexOf("메모리 3") + 1, 0, "메모리 3 (2)");
  assert.deepEqual(await names(page), left);
  assert.ok((await page.evaluate(() => window.said)).every((text) => !text.includes("빌드가 없습니다")));
  // The list is what the shelf keeps: a reload of the rows shows the same.
  await page.click("#build-list li[data-build='메모리 3 (2)'] button[data-action='rename']");
  await page.fill("#build-list li input", "메모리 삼");
  await page.press("#build-list li input", "Enter");
  await settled(page);
  left[left.indexOf("메모리 3 (2)")] = "메모리 삼";
  assert.deepEqual(await names(page), left);
  assert.deepEqual(page.errors, []);
});

test("shelf: a database deleted by another tab is named, its builds offered from this tab, and made anew", async () => {
  const page = await open(browser, link(workedExample("sword")));
  for (const name of ["가", "나", "다"]) await save(page, name);
  const other = await origin();
  await other.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const request = indexedDB.deleteDatabase("veltrane");
        request.onsuccess = resolve;
        request.onerror = () => reject(request.error);
      })
  );
  await page.waitForFunction(() => /지워졌습니다/.test(document.getElementById("builds-status").textContent));
  assert.match(await status(page), /^저장한 빌드가 다른 탭이나 브라우저에서 지워졌습니다\. 이 탭에 남은 빌드 3개를/);

  // What the tab still lists, as a file.
  const [download] = await Promise.all([
    page.waitForEvent("download"),
    page.click("#builds-status button:text('이 탭의 빌드 내보내기')"),
  ]);
  const file = path.join(dir, "left.json");
  await download.saveAs(file);
  assert.deepEqual(JSON.parse(await readFile(file, "utf8")).builds.map((b) => b.name), ["가", "나", "다"]);

  // Or back into the store, made anew.
  await page.click("#builds-status button:text('이 탭의 빌드 다시 저장')");
  assert.equal(await status(page), "이 탭에 있던 빌드 3개를 다시 저장했습니다.");
  assert.deepEqual((await stored(page)).builds.map((b) => b.name), ["가", "나", "다"]);
  assert.equal(await save(page, "라"), '"라" 빌드를 저장했습니다.', "the store works on, with no word of a newer page");
  assert.deepEqual(await names(page), ["가", "나", "다", "라"]);
  assert.deepEqual(page.errors, []);
});

test("shelf: a database of the page's name made without its stores is mended", async () => {
  const other = await origin();
  await other.evaluate(
    () =>
      new Promise((resolve) => {
        const request = indexedDB.open("veltrane", 1);
        request.onsuccess = () => resolve(request.result.close());
      })
  );
  const page = await open(browser, link(workedExample("sword")));
  assert.equal(await save(page, "고친 저장소"), '"고친 저장소" 빌드를 저장했습니다.');
  await page.reload();
  await page.waitForSelector("html[data-ready]");
  await settled(page);
  assert.deepEqual(await names(page), ["고친 저장소"]);
  assert.deepEqual(page.errors, []);
});

test("shelf: 130,000 builds imported are reported, listed after a reload, and offered as goals a few at a time", async () => {
  const page = await open(browser, link(workedExample("sword")));
  await settled(page);
  const count = 130000;
  const file = path.join(dir, "many.json");
  await writeFile(file, JSON.stringify({ builds: Array.from({ length: count }, (_, i) => ({ name: `b${i}`, setup: {} })) }));
  await page.setInputFiles("#builds-file", file);
  await page.waitForFunction(() => /가져왔습니다|가져오지 못했습니다/.test(document.getElementById("builds-status").textContent), undefined, {
    timeout: 300000,
  });
  assert.equal(await status(page), `빌드 ${count}개를 가져왔습니다 ("many.json").`);
  assert.equal(await page.innerText("#builds-more"), `빌드 ${count - 50}개 더 보기`);
  assert.equal(await page.evaluate(() => document.querySelectorAll("#build-list li").length), 50);

  await page.reload();
  await page.waitForSelector("html[data-ready]");
  await settled(page);
  assert.equal(await page.innerText("#builds-status"), "", "nothing refused");
  assert.equal(await page.innerText("#builds-more"), `빌드 ${count - 50}개 더 보기`);
  const goals = await page.evaluate(() => [...document.querySelectorAll("#plan-goal option")].map((o) => o.value));
  assert.ok(goals.length < 510, `${goals.length} goals offered`);
  assert.match(await page.evaluate(() => document.getElementById("plan-goal").textContent), /빌드 129500개 더/);
  // A build past those offered is chosen with its own button.
  await page.evaluate(() => {
    const more = document.getElementById("builds-more");
    for (let i = 0; i < 20; i++) more.click();
  });
  await page.click("#build-list li[data-build='b1000'] button[data-action='goal']");
  assert.equal(await page.inputValue("#plan-goal"), "build:b1000");
  assert.deepEqual(page.errors, []);
});

test("page: no message shows a hostile name raw, wherever the name comes from", async () => {
  const hostile = "\u202e악\u0007의";
  const page = await open(browser, link(workedExample("sword")));
  await settled(page);
  // Every text the page shows from here on: text in the document, and the
  // attributes a browser shows (a title, a label read aloud).
  await page.evaluate(() => {
    const raw = /[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f\u202a-\u202e\u2066-\u2069]/;
    window.raw = [];
    const seen = (text, where) => raw.test(text) && window.raw.push(`${where}: ${text}`);
    const look = (node) => {
      if (node.nodeType === Node.TEXT_NODE) return seen(node.data, node.parentElement?.id || node.parentElement?.tagName);
      if (node.nodeType !== Node.ELEMENT_NODE) return;
      for (const name of ["title", "aria-label", "label", "alt"]) if (node.hasAttribute(name)) seen(node.getAttribute(name), name);
      for (const child of node.childNodes) look(child);
    };
    new MutationObserver((records) => {
      for (const r of records) {
        if (r.type === "characterData") look(r.target);
        else if (r.type === "attributes") seen(r.target.getAttribute(r.attributeName) || "", r.attributeName);
        else r.addedNodes.forEach(look);
      }
    }).observe(document.documentElement, {
      subtree: true,
      childList: true,
      characterData: true,
      attributes: true,
      attributeFilter: ["title", "aria-label", "label", "alt"],
    });
  });
  const file = async (name, content) => page.setInputFiles(name.startsWith("#") ? name : "#builds-file", content);
  const payload = (name, value) => ({ name, mimeType: "application/json", buffer: Buffer.from(JSON.stringify(value)) });

  await save(page, hostile); // saved
  await build(page, hostile, "duplicate"); // duplicated
  await save(page, "다른 것");
  await page.fill("#build-name", hostile);
  await page.click("#save-build"); // taken: saved under a free name
  await settled(page);
  await build(page, `${hostile} (2)`, "rename");
  await page.fill("#build-list li input", `${hostile} 새`);
  await page.press("#build-list li input", "Enter"); // renamed
  await settled(page);
  await build(page, "다른 것", "rename");
  await page.fill("#build-list li input", hostile);
  await page.press("#build-list li input", "Enter"); // taken
  await settled(page);
  await page.keyboard.press("Escape");
  await build(page, hostile, "pin"); // the pinned line
  await build(page, hostile, "goal"); // the plan's goal
  await build(page, hostile, "open"); // opened
  await build(page, `${hostile} 새`, "delete"); // deleted, and taken back
  await page.click("#builds-status button.undo");
  await settled(page);
  // Files of hostile names, and builds from them: a refused one pinned, names taken.
  await file("#builds-file", payload(`${hostile}.json`, { builds: [{ name: hostile, setup: { weapon: "sword" } }, { name: `${hostile} 거절`, setup: { weapon: "sword" } }] }));
  await page.waitForSelector("#import-choice[open]");
  await page.click("#import-keep-both"); // the dialog named them
  await settled(page);
  await build(page, `${hostile} 거절`, "pin"); // refused
  await file("#builds-file", payload(`${hostile} 설정.json`, { weapon: "sword", attack: 8000 })); // a setup file as builds
  await settled(page);
  await file("#setup-file", payload(`${hostile} 불러오기.json`, { weapon: "sword", attack: 7000 })); // loaded
  await file("#setup-file", payload(`${hostile} 나쁨.json`, { weapon: hostile })); // refused, with the bad value
  await page.evaluate((hostile) => (location.hash = "#" + encodeURIComponent(hostile)), hostile); // a link with no setup
  await page.waitForFunction(() => !document.getElementById("link-note").hidden);

  const said = [await page.innerText("#builds-status"), await page.innerText("#file-status"), await page.innerText("#link-note")];
  assert.ok(said.every((text) => text.length > 0), said.join("\n"));
  assert.deepEqual(await page.evaluate(() => window.raw), []);
  assert.deepEqual(page.errors, []);
});

test("shelf: the keyboard stays on the build after a rename by Enter, an undone deletion and an import's question", async () => {
  const page = await open(browser, link(workedExample("sword")));
  for (const name of ["앞", "가운데", "뒤"]) await save(page, name);
  const focused = () =>
    page.evaluate(() => {
      const el = document.activeElement;
      return `${el.closest("li")?.dataset.build ?? el.id} ${el.dataset.action ?? el.tagName}`;
    });
  await build(page, "가운데", "rename");
  await page.fill("#build-list li input", "새 이름");
  await page.press("#build-list li input", "Enter");
  await settled(page);
  assert.equal(await focused(), "새 이름 rename", "on the renamed build's own button");

  await page.focus("#build-list li[data-build='새 이름'] button[data-action='delete']");
  await page.keyboard.press("Enter");
  await settled(page);
  await page.focus("#builds-status button.undo");
  await page.keyboard.press("Enter");
  await settled(page);
  assert.equal(await focused(), "새 이름 delete", "back on the build, where the deletion left it");

  const file = path.join(dir, "taken.json");
  await writeFile(file, JSON.stringify({ builds: [{ name: "앞", setup: spear }] }));
  await page.focus("#builds-file");
  await page.setInputFiles("#builds-file", file);
  await page.waitForSelector("#import-choice[open]");
  await page.keyboard.press("Escape");
  await settled(page);
  assert.equal(await focused(), "builds-file INPUT", "back where the import began");
  assert.deepEqual(page.errors, []);
});
