// The shelf of builds and the plan to a goal on the page, in chromium: builds
// across two tabs of one browser, through export and import and into
// veltrane-calc --build, and the plan against veltrane-calc --plan (the native
// build) on the same start and goal.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";
import { calc, workedExample, readResults, open, valueNames, setUp, server, chromium, browser, dir, link } from "./site.mjs";
import { build, fillStore, names, save, settled, setupOf, status, stored, storedName } from "./shelf.mjs";

const run = promisify(execFile);

setUp({ scratch: "veltrane-builds-" });

const hash = (page) => new URL(page.url()).hash.slice(1);

async function saveFile(page, selector, file) {
  const [download] = await Promise.all([page.waitForEvent("download"), page.click(selector)]);
  const to = path.join(dir, file);
  await download.saveAs(to);
  return { to, name: download.suggestedFilename() };
}

test("builds: saved, opened, renamed, duplicated and deleted, the same list in two tabs", async () => {
  const one = await open(browser, link(workedExample("sword")));
  const two = await open(browser, link(workedExample("spear")));
  assert.equal(await one.isVisible("#builds-none"), true);

  assert.equal(await save(one, "소드"), '"소드" 빌드를 저장했습니다.');
  await two.waitForFunction(() => document.querySelector('#build-list li[data-build="소드"]'));
  assert.equal(await save(two, "스피어"), '"스피어" 빌드를 저장했습니다.');
  await one.waitForFunction(() => document.querySelectorAll("#build-list li").length === 2);
  assert.deepEqual(await names(one), ["소드", "스피어"]);
  assert.deepEqual(await names(two), ["소드", "스피어"]);

  // Opened in the other tab: the form holds the build and the numbers follow;
  // that tab's address now holds it, the first tab's its own.
  const swordNumbers = await readResults(one);
  await build(two, "소드", "open");
  assert.deepEqual(await readResults(two), swordNumbers);
  assert.equal(hash(two), hash(one));
  await two.fill("#attack", "8100");
  await two.reload();
  await two.waitForSelector("html[data-ready]");
  await settled(two);
  assert.equal(await two.inputValue("#attack"), "8100", "a reload keeps this tab's own setup");
  assert.equal(await one.inputValue("#attack"), "8000");

  // Renamed, duplicated, deleted and brought back; every tab follows.
  await build(one, "스피어", "rename");
  await one.fill('#build-list input[type="text"]', "창");
  await one.keyboard.press("Enter");
  await settled(one);
  await build(one, "소드", "duplicate");
  await settled(one);
  assert.deepEqual(await names(one), ["소드", "소드 (2)", "창"]);
  await build(one, "소드 (2)", "delete");
  await settled(one);
  assert.deepEqual(await names(one), ["소드", "창"]);
  await one.click("#builds-status button.undo");
  await settled(one);
  assert.deepEqual(await names(one), ["소드", "소드 (2)", "창"]);
  await two.waitForFunction(() => document.querySelectorAll("#build-list li").length === 3);
  assert.deepEqual(await names(two), ["소드", "소드 (2)", "창"]);
  assert.equal((await setupOf(two, "창")).weapon, "spear");
  assert.deepEqual(one.errors.concat(two.errors), []);
});

test("builds: a save never overwrites a build that another tab changed; it keeps both and says so", async () => {
  const one = await open(browser, link(workedExample("sword")));
  await save(one, "내 빌드");
  const two = await open(browser, link(workedExample("sword")));
  await build(two, "내 빌드", "open");

  // The second tab changes the build; the first, which opened it before, saves its own change.
  await two.fill("#attack", "9000");
  assert.equal(await save(two, "내 빌드"), '"내 빌드" 빌드를 저장했습니다.', "its own open build, unchanged elsewhere");
  await one.fill("#will", "310");
  assert.equal(
    await save(one, "내 빌드"),
    '"내 빌드" 빌드가 다른 탭에서 바뀌어, 덮어쓰지 않고 "내 빌드 (2)"(으)로 저장했습니다.'
  );
  assert.deepEqual(
    [(await setupOf(one, "내 빌드")).attack, (await setupOf(one, "내 빌드")).will],
    [9000, 300],
    "the other tab's change stands"
  );
  assert.deepEqual([(await setupOf(one, "내 빌드 (2)")).attack, (await setupOf(one, "내 빌드 (2)")).will], [8000, 310]);

  // From then on the first tab has "내 빌드 (2)" open, and saves over it.
  await one.fill("#will", "320");
  assert.equal(await save(one, "내 빌드 (2)"), '"내 빌드 (2)" 빌드를 저장했습니다.');
  // A name this tab never opened is not overwritten either.
  assert.match(await save(two, "내 빌드 (2)"), /이미 있어, 덮어쓰지 않고 "내 빌드 \(3\)"\(으\)로 저장했습니다/);
  assert.equal((await setupOf(two, "내 빌드 (2)")).will, 320);
});

test("builds: exported as one file that veltrane-calc --build reads, imported keeping both or replacing", async () => {
  const page = await open(browser, link(workedExample("spear", true)));
  const spear = await readResults(page);
  await save(page, "창 리버레이트");
  await page.goto(link(workedExample("sword")));
  await page.waitForSelector("html[data-ready]");
  await save(page, "소드");
  const { to: file, name } = await saveFile(page, "#export-builds", "builds.json");
  assert.equal(name, "veltrane-builds.json");
  const text = await readFile(file, "utf8");
  assert.deepEqual(JSON.parse(text).builds.map((b) => b.name), ["창 리버레이트", "소드"]);

  // veltrane-calc reads each build by its name, with the page's numbers;
  // without --build it refuses the file and lists the names.
  const { stdout } = await run(calc, ["--setup", file, "--build", "창 리버레이트", "--format", "json"]);
  const rows = JSON.parse(stdout).rows.map((r) => valueNames.map((n) => (r[n] === null ? "" : String(r[n]))));
  assert.deepEqual(rows, spear.map((r) => r.values));
  await assert.rejects(run(calc, ["--setup", file]), (error) => {
    assert.equal(error.code, 64);
    assert.match(error.stderr, /창 리버레이트/);
    assert.match(error.stderr, /소드/);
    return true;
  });

  // Imported into another browser that has a "소드" of its own: keep both.
  const other = await chromium.newContext({ viewport: { width: 1280, height: 900 } });
  try {
    const elsewhere = await open(other, link(workedExample("sword").replace("attack=8000", "attack=7000")));
    await save(elsewhere, "소드");
    await elsewhere.setInputFiles("#builds-file", file);
    await elsewhere.waitForSelector("#import-choice[open]");
    assert.match(await elsewhere.innerText("#import-choice-names"), /"소드"/);
    await elsewhere.click("#import-keep-both");
    await settled(elsewhere);
    assert.deepEqual(await names(elsewhere), ["소드", "창 리버레이트", "소드 (2)"]);
    assert.equal((await setupOf(elsewhere, "소드")).attack, 7000);
    assert.equal((await setupOf(elsewhere, "소드 (2)")).attack, 8000);

    // Again, replacing: the file's "소드" takes the place of the one kept here.
    await elsewhere.setInputFiles("#builds-file", file);
    await elsewhere.click("#import-replace");
    assert.match(await status(elsewhere), /가져왔습니다/);
    assert.deepEqual(await names(elsewhere), ["소드", "창 리버레이트", "소드 (2)"]);
    assert.equal((await setupOf(elsewhere, "소드")).attack, 8000);

    // A file that is no file of builds is refused, naming what is wrong, and nothing changes.
    const bad = path.join(dir, "bad-builds.json");
    await writeFile(bad, JSON.stringify({ builds: [{ name: "x", setup: { weapon: "sword", ranks: { windmill: "G" } } }] }));
    await elsewhere.setInputFiles("#builds-file", bad);
    assert.match(await status(elsewhere), /가져오지 못했습니다.*윈드밀: 없는 랭크입니다/);
    assert.equal((await names(elsewhere)).length, 3);
    // A build without its name is that build's fault, not a file that is no setup.
    await writeFile(bad, JSON.stringify({ builds: [{ setup: { weapon: "sword" } }] }));
    await elsewhere.setInputFiles("#builds-file", bad);
    assert.match(await status(elsewhere), /가져오지 못했습니다.*1번째 빌드: 이름이 없습니다/);
    assert.equal((await names(elsewhere)).length, 3);

    // One larger than any file of builds is refused by its size, unread, in the model's words.
    const huge = { name: "huge.json", mimeType: "application/json", buffer: Buffer.alloc(16 * 1024 * 1024 + 1, " ") };
    await elsewhere.setInputFiles("#builds-file", huge);
    assert.match(await status(elsewhere), /huge\.json.*파일이 너무 큽니다.*larger than 16 MiB/);
    assert.equal((await names(elsewhere)).length, 3);
    assert.deepEqual(elsewhere.errors, []);
  } finally {
    await other.close();
  }
});

test("builds: a shelf past one file's limit is exported as numbered files, each read back by veltrane-calc and all by the import", async () => {
  // Past the 16 MiB of one file in fewer builds than a shelf of short names
  // takes, each name long: the import that reads them back takes
  // its time by the build.
  const count = 11000;
  const pad = 1200;
  const page = await open(browser, server.url);
  await settled(page);
  await fillStore(page, count, pad);
  await page.reload();
  await settled(page);
  const downloads = [];
  page.on("download", (download) => downloads.push(download));
  await page.click("#export-builds");
  await page.waitForFunction(() => /내보냈습니다|내보내지 못했습니다/.test(document.getElementById("builds-status").textContent), null, {
    timeout: 60000,
  });
  const said = await page.innerText("#builds-status");
  const [, written, fileCount] = said.match(/빌드 (\d+)개를 파일 (\d+)개로 내보냈습니다\.$/) ?? [];
  assert.equal(Number(written), count, said);
  assert.ok(Number(fileCount) >= 2, said);
  // The download events come after the clicks that start them.
  for (let tries = 0; downloads.length < Number(fileCount) && tries < 100; tries++) await new Promise((r) => setTimeout(r, 100));
  assert.equal(downloads.length, Number(fileCount));
  // Their events may come in any order: the files are put in theirs, by number.
  const number = (download) => Number(download.suggestedFilename().match(/-(\d+)\.json$/)?.[1]);
  downloads.sort((a, b) => number(a) - number(b));
  assert.deepEqual(
    downloads.map((d) => d.suggestedFilename()),
    downloads.map((_, i) => `veltrane-builds-${i + 1}.json`)
  );

  // Every file within the readers' limit, every build once in the shelf's
  // order, and veltrane-calc takes a build of each file by its name.
  const files = [];
  const exported = [];
  for (const download of downloads) {
    const to = path.join(dir, download.suggestedFilename());
    await download.saveAs(to);
    files.push(to);
    const text = await readFile(to);
    assert.ok(text.length <= 16 * 1024 * 1024, `${to}: ${text.length} bytes`);
    const inFile = JSON.parse(text).builds.map((b) => b.name);
    exported.push(...inFile);
    for (const name of [inFile[0], inFile.at(-1)]) {
      const { stdout } = await run(calc, ["--setup", to, "--build", name, "--format", "json"]);
      assert.equal(JSON.parse(stdout).input.attack, 1000 + Number(name.match(/^빌드 (\d+)/)[1]), name);
    }
  }
  assert.deepEqual(exported, Array.from({ length: count }, (_, i) => storedName(i, pad)));
  assert.deepEqual(page.errors, []);

  // The page's import takes all the files at once, with one report.
  const other = await chromium.newContext({ viewport: { width: 1280, height: 900 } });
  try {
    const elsewhere = await open(other, server.url);
    await settled(elsewhere);
    await elsewhere.setInputFiles("#builds-file", files);
    await elsewhere.waitForFunction(() => /가져왔습니다|가져오지 못했습니다/.test(document.getElementById("builds-status").textContent), null, {
      timeout: 60000,
    });
    assert.match(await status(elsewhere), new RegExp(`^빌드 ${count}개를 가져왔습니다 \\("veltrane-builds-1\\.json 외 ${files.length - 1}개"\\)`));
    const kept = (await stored(elsewhere)).builds;
    assert.deepEqual(kept.map((b) => b.name), exported);
    assert.equal(kept.at(-1).setup.attack, 1000 + count - 1);

    // A set of files one of which is no file of builds: none is imported, and that one is named.
    const bad = path.join(dir, "bad.json");
    await writeFile(bad, "{");
    await elsewhere.setInputFiles("#builds-file", [files[0], bad]);
    assert.match(await status(elsewhere), /가져오지 못했습니다 \("bad\.json"\).*파일 2개 모두 가져오지 않았습니다/);
    assert.equal((await stored(elsewhere)).builds.length, count);
    assert.deepEqual(elsewhere.errors, []);
  } finally {
    await other.close();
  }
});

// veltrane-calc --plan's text, a step per line: its texts as the page shows them
// (ranked by a row, that row's gain last).
async function cliPlan(startFile, goalFile, row) {
  const { stdout } = await run(calc, ["--setup", startFile, "--plan", goalFile, ...(row ? [String(row)] : [])]);
  return stdout
    .split("\n")
    .map((line) => line.match(/^(\d+)\s+(.+?) \(([a-z0-9-]+)\)\s+(\S+)\s+→\s+(\S+)\s+(\S+%)\s+(\S+%)(?:\s+(\S+))?$/))
    .filter(Boolean)
    .map(([, place, label, change, from, to, percent, total, rowGain = ""]) =>
      ({ place, label, change, step: `${from} → ${to}`, percent, total, rowGain }));
}

function readPlan(page) {
  return page.$$eval("#plan-table tbody tr", (rows) =>
    rows.map((tr) => {
      const [place, label, step, percent, total, rowGain] = [...tr.cells].map((cell) => (cell.hidden ? "" : cell.textContent));
      return { place, label, change: tr.dataset.change, step, percent, total, rowGain };
    })
  );
}

test("plan: the way to a saved build, to A and to a pasted link, as veltrane-calc --plan gives it", async () => {
  for (const weapon of ["sword", "spear"]) {
    const goalQuery = workedExample(weapon).replace("attack=8000", "attack=9000").replace("agility=200", "agility=260");
    const startQuery = workedExample(weapon)
      .replace("will=300", "will=250")
      .replace("combat-mastery=6", "combat-mastery=9")
      .replace("windmill=6", "windmill=B")
      .replace("target=4", "target=12");
    // Each weapon in a browser of its own, with a shelf of its own.
    const context = await chromium.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await open(context, link(goalQuery));
    await save(page, "목표");
    const { to: goalFile } = await saveFile(page, "#save-setup", `goal-${weapon}.json`);
    await page.goto(link(startQuery));
    await page.waitForSelector("html[data-ready]");
    const { to: startFile } = await saveFile(page, "#save-setup", `start-${weapon}.json`);

    await build(page, "목표", "goal");
    assert.equal(await page.inputValue("#plan-goal"), "build:목표");
    const byMean = await readPlan(page);
    assert.deepEqual(byMean, await cliPlan(startFile, goalFile), weapon);
    assert.deepEqual(byMean.map((s) => s.change).sort(), ["agility", "attack", "combat-mastery", "will", "windmill"].sort());
    await page.selectOption("#plan-row", "3");
    assert.deepEqual(await readPlan(page), await cliPlan(startFile, goalFile, 3), `${weapon}, by row 3`);
    await page.selectOption("#plan-row", "0");

    // The same goal pasted as a share link, and pinned as A.
    await page.selectOption("#plan-goal", "link");
    await page.fill("#plan-link", link(goalQuery));
    assert.deepEqual(await readPlan(page), byMean, `${weapon}: a pasted link`);
    await build(page, "목표", "pin");
    await page.selectOption("#plan-goal", "pinned");
    assert.deepEqual(await readPlan(page), byMean, `${weapon}: the pinned A`);
    assert.deepEqual(page.errors, []);
    await context.close();
  }
});

test("plan: a goal of the other weapon or a refused goal is named, not planned", async () => {
  const page = await open(browser, link(workedExample("sword")));
  await page.selectOption("#plan-goal", "link");
  await page.fill("#plan-link", workedExample("spear"));
  assert.equal(await page.innerText("#plan-status"), "목표는 듀얼스피어 설정입니다. 같은 무기의 목표만 고를 수 있습니다.");
  assert.equal(await page.isVisible("#plan-table"), false);
  await page.fill("#plan-link", workedExample("sword").replace("will=300&", ""));
  assert.match(await page.innerText("#plan-status"), /^목표 설정은 계산할 수 없습니다: /);
  await page.fill("#plan-link", link(workedExample("sword")));
  assert.equal(await page.innerText("#plan-status"), "목표와 다른 항목이 없습니다: 이미 목표 빌드입니다.");
  // A refused start plans nothing, and says why.
  await page.fill("#attack", "");
  assert.equal(await page.innerText("#plan-status"), "지금 설정이 계산되면 목표까지의 순서가 나옵니다.");
  assert.deepEqual(page.errors, []);
});
