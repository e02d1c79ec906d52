// One setup, one truth: what the page writes (a setup file, a share link, its
// storage), veltrane-calc and the JavaScript module read as the same setup; what
// they write, the page reads so; and a file that is no setup gets the same
// verdict in the page as from veltrane-calc, read by the same byte rules.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";
import { calc, workedExample, readResults, open, valueNames, setUp, browser, dir, v, link } from "./site.mjs";

const run = promisify(execFile);

// v: the JavaScript module.
setUp({ scratch: "veltrane-verdicts-", module: true });

const fragment = (page) => new URL(page.url()).hash.slice(1);

async function download(page) {
  const [file] = await Promise.all([page.waitForEvent("download"), page.click("#save-setup")]);
  const to = path.join(dir, `${Math.random().toString(36).slice(2)}.json`);
  await file.saveAs(to);
  return to;
}

async function load(page, file) {
  await page.evaluate(() => (document.getElementById("file-status").textContent = ""));
  await page.setInputFiles("#setup-file", file);
  await page.waitForFunction(() => document.getElementById("file-status").textContent !== "");
  return page.innerText("#file-status");
}

// veltrane-calc's results of a file, as the page shows them: four texts a row.
async function calcRows(file) {
  const { stdout } = await run(calc, ["--setup", file, "--format", "json"]);
  return JSON.parse(stdout).rows.map((r) => valueNames.map((n) => (r[n] === null ? "" : String(r[n]))));
}

test("Liberate on, then the Dual Sword: the page's file and link are taken by veltrane-calc and the module", async () => {
  const page = await open(browser, link(workedExample("spear", true)));
  await page.check("#weapon-sword");
  const shown = (await readResults(page)).map((r) => r.values);
  assert.equal(shown.length, 24);

  // The file keeps the switch the player left on; every front end reads the
  // Dual Sword's numbers from it, with Liberate read as off.
  const file = await download(page);
  const saved = JSON.parse(await readFile(file, "utf8"));
  assert.equal(saved.weapon, "sword");
  assert.equal(saved.liberate, true);
  assert.deepEqual(await calcRows(file), shown, "veltrane-calc takes it and shows the page's numbers");
  const read = v.readSetup(await readFile(file));
  assert.deepEqual(read.setup, saved);
  assert.equal(v.evaluate(read.setup).liberate, false);

  // So does its link, opened in a fresh page and read by the module.
  assert.match(fragment(page), /weapon=sword&.*&liberate=1&/);
  assert.deepEqual(v.readLink(page.url()), { setup: saved, bad: {} });
  const other = await open(browser, page.url());
  assert.deepEqual((await readResults(other)).map((r) => r.values), shown);
});

test("what veltrane-calc and the module write, the page reads as the same setup", async () => {
  const setup = { weapon: "spear", attack: -50, balance: 150, will: 74, agility: 205, extra: -2147483648,
    target: "퀸 히어로", ranks: { "moon-splitter": "c", "combat-mastery": "8랭크", "smash-mastery": "6", "critical-hit": "6",
    windmill: "F", "gliding-fury": "6", "lightning-fury": "6", "sp-fury-no7": "A" }, liberate: true };
  const written = v.writeSetup(setup);
  const canonical = v.readSetup(written).setup;
  const moduleFile = path.join(dir, "module.json");
  await writeFile(moduleFile, written);
  const { stdout } = await run(calc, ["--setup", moduleFile, "--format", "json"]);
  const resultFile = path.join(dir, "result.json");
  await writeFile(resultFile, stdout);
  const expected = JSON.parse(stdout).rows.map((r) => valueNames.map((n) => (r[n] === null ? "" : String(r[n]))));

  for (const file of [moduleFile, resultFile]) {
    const page = await open(browser, link(workedExample("sword")));
    assert.match(await load(page, file), /^설정 파일을 불러왔습니다/);
    assert.deepEqual((await readResults(page)).map((r) => r.values), expected, path.basename(file));
    // The page's own file of what it read is the module's setup again.
    assert.deepEqual(v.readSetup(await readFile(await download(page))).setup, canonical, path.basename(file));
    await page.close();
  }
  // The module's link opens on the same numbers, and the page's storage holds
  // the same text, which the module reads as the same setup.
  const page = await open(browser, link(v.writeLink(setup)));
  assert.deepEqual((await readResults(page)).map((r) => r.values), expected);
  assert.equal(fragment(page), v.writeLink(setup));
  const stored = await page.evaluate(async () => {
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50)));
    return localStorage.getItem("veltrane.setup");
  });
  assert.deepEqual(v.readLink(stored), { setup: canonical, bad: {} });
});

test("a file that is no setup: the page's verdict is veltrane-calc's and the module's, by the same byte rules", async () => {
  const good = JSON.stringify({ weapon: "sword", attack: 6128 });
  const files = [
    ["utf16.json", Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(good, "utf16le")]), /UTF-8 텍스트가 아닙니다/],
    ["latin1.json", Buffer.from([...Buffer.from('{"weapon": "'), 0xe9, ...Buffer.from('"}')]), /UTF-8 텍스트가 아닙니다/],
    ["large.json", Buffer.alloc(v.maxSetupSize + 1, 0x20), /파일이 너무 큽니다/],
    ["rank.json", Buffer.from('{"ranks": {"windmill": "G"}}'), /윈드밀: 없는 랭크입니다/],
  ];
  const page = await open(browser, link(workedExample("sword")));
  const before = await readResults(page);
  for (const [name, bytes, korean] of files) {
    const file = path.join(dir, name);
    await writeFile(file, bytes);
    const cli = await run(calc, ["--setup", file]).catch((error) => error);
    assert.equal(cli.code, 65, `${name}: a file that is no setup is data at fault`);
    const message = cli.stderr.trimEnd().slice(`veltrane-calc: ${file}: `.length);
    assert.equal(v.readSetup(bytes).error.message, message, `${name}: the module`);
    const [first, second] = (await load(page, file)).split(/\n+/);
    assert.match(first, korean, name);
    assert.equal(second, message, `${name}: the page words it in Korean, then in veltrane-calc's words`);
    assert.deepEqual(await readResults(page), before, `${name}: the form stays as it was`);
  }
  // A file with a byte order mark is UTF-8 all the same.
  const bom = path.join(dir, "bom.json");
  await writeFile(bom, "\ufeff" + good);
  assert.match(await load(page, bom), /^설정 파일을 불러왔습니다/);
  assert.deepEqual(page.errors, []);
});

test("a number in a link is the exact text rule: a line break or a tab inside it marks the field", async () => {
  for (const [encoded, why] of [["8%0A000", "a line break"], ["8%09000", "a tab"], ["8000%0D", "a return"]]) {
    const page = await open(browser, link(workedExample("sword").replace("attack=8000", `attack=${encoded}`)));
    assert.equal(await page.locator("#attack").getAttribute("aria-invalid"), "true", why);
    assert.match(await page.locator("#attack-note").innerText(), /정수만/, why);
    assert.equal(await page.locator("#results tr[data-row]").count(), 0, `${why}: no numbers`);
    // Typed again, the field is the player's and counts.
    await page.fill("#attack", "8000");
    assert.equal(await page.locator("#attack").getAttribute("aria-invalid"), null, why);
    assert.equal(await page.locator("#results tr[data-row]").count(), 24, why);
    await page.close();
  }
});
