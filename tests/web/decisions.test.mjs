// Comparison, advice and setup files on the page, in chromium: the comparison of
// the worked examples against the typed tables, the advice and the setup files
// against veltrane-calc (the native build) on the same setups.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";
import { calc, workedExample, readResults, open, valueNames, setUp, server, browser, dir, expected, link } from "./site.mjs";

const run = promisify(execFile);

// dir: setup files written for and by the tests.
setUp({ scratch: "veltrane-decisions-", shown: true });

// The README's setup for advice: the Dual Sword's worked example with
// Thousand Needle 9, Smash Mastery 8 and Critical Hit 7, so that ranks can move.
const adviceSetup = workedExample("sword")
  .replace("thousand-needle=6", "thousand-needle=9")
  .replace("smash-mastery=6", "smash-mastery=8")
  .replace("critical-hit=6", "critical-hit=7");

// Every group of the comparison table: its label, A's row number (0 when A
// lacks it), B's row number from data-row (0 when B lacks it), and the texts
// of each side's four cells, read by their attributes.
function readComparison(page) {
  return page.$$eval(
    "#results tbody.compared",
    (groups, names) =>
      groups.map((group) => {
        const cells = (attribute) =>
          names.map((n) => {
            const cell = group.querySelector(`td[data-${attribute}="${n}"]`);
            return cell ? cell.textContent : null;
          });
        const b = group.querySelector("tr[data-row]");
        const a = group.querySelector("tr[data-row-a]");
        return {
          label: group.querySelector("th[scope=rowgroup]").textContent,
          rowA: a ? Number(a.dataset.rowA) : 0,
          rowB: b ? Number(b.dataset.row) : 0,
          a: cells("a"),
          b: cells("value"),
          delta: cells("delta"),
        };
      }),
    valueNames
  );
}

// B - A of two typed numbers as the page writes a change: +12, -3, 0.
function change(a, b) {
  if (a === "" || b === "") return "";
  const d = BigInt(b) - BigInt(a);
  return d > 0n ? `+${d}` : String(d);
}

test("compare: pin the Dual Sword as A, then the Dual Spear is B; unpin", async () => {
  await browser.grantPermissions(["clipboard-read", "clipboard-write"], { origin: server.url });
  const page = await open(browser, link(workedExample("sword")));
  await page.click("#pin");
  assert.equal(await page.isVisible("#pin"), false);
  assert.match(await page.innerText("#pinned-setup"), /^A: 듀얼소드 · 에피소드1 보스 최대 \(방어력 2028\) · 기본 데미지 최소 5697\.6/);
  assert.equal(await page.innerText("#pinned-changes"), "A와 같은 입력입니다");
  const same = await readComparison(page);
  assert.equal(same.length, 24);
  assert.ok(same.every((g) => g.delta.every((d, k) => d === (expected.sword[g.rowB - 1][k] === "" ? "" : "0"))));

  await page.check("#weapon-spear");
  assert.equal(await page.innerText("#pinned-changes"), "A와 다른 입력: 무기 듀얼소드 → 듀얼스피어");
  // The contract holds: B's rows, numbered in B's order, with B's numbers.
  const rows = await readResults(page);
  assert.deepEqual(rows.map((r) => r.row), expected.spear.map((_, i) => i + 1));
  assert.deepEqual(rows.map((r) => r.values), expected.spear);

  const groups = await readComparison(page);
  const aOnly = groups.slice(expected.spear.length);
  assert.deepEqual(groups.slice(0, expected.spear.length).map((g) => g.rowB), expected.spear.map((_, i) => i + 1));
  assert.ok(aOnly.length > 0 && aOnly.every((g) => g.rowB === 0), "then the rows only the Dual Sword has");
  assert.deepEqual(aOnly.map((g) => g.rowA), [...aOnly.map((g) => g.rowA)].sort((x, y) => x - y), "in A's order");
  // A row only one setup has shows that setup's numbers alone: no empty side, no difference.
  const none = [null, null, null, null];
  for (const g of groups) {
    const a = g.rowA ? expected.sword[g.rowA - 1] : none;
    const b = g.rowB ? expected.spear[g.rowB - 1] : none;
    assert.deepEqual(g.a, a, `${g.label}: A`);
    assert.deepEqual(g.b, b, `${g.label}: B`);
    assert.deepEqual(g.delta, g.rowA && g.rowB ? a.map((x, k) => change(x, b[k])) : none, `${g.label}: B - A`);
  }
  const smash = groups.find((g) => g.label === "2 스매시 :");
  assert.deepEqual(smash.delta, ["-194", "-299", "-242", "-374"], "a change down keeps its sign");

  // Copied, the comparison lays A, B and the difference side by side.
  await page.click("#copy-table");
  await page.waitForFunction(() => document.getElementById("copy-status").textContent !== "");
  const lines = (await page.evaluate(() => navigator.clipboard.readText())).trimEnd().split("\n");
  assert.equal(lines[0], "공격\t일반 최소 A\t일반 최소 B\t일반 최소 차이\t크리티컬 최소 A\t크리티컬 최소 B\t크리티컬 최소 차이\t" +
    "일반 최대 A\t일반 최대 B\t일반 최대 차이\t크리티컬 최대 A\t크리티컬 최대 B\t크리티컬 최대 차이");
  assert.equal(lines[8], "2 스매시 :\t697\t503\t-194\t1077\t778\t-299\t871\t629\t-242\t1346\t972\t-374");
  assert.equal(lines.length, 1 + groups.length);

  await page.click("#unpin");
  assert.equal(await page.isVisible("#pinned-line"), false);
  assert.equal(await page.locator("#results td[data-a], #results td[data-delta]").count(), 0);
  assert.deepEqual((await readResults(page)).map((r) => r.values), expected.spear);

  // Only an accepted setup can be pinned.
  await page.fill("#attack", "");
  assert.equal(await page.isDisabled("#pin"), true);
  assert.deepEqual(page.errors, []);
});

// The command line's advice table (text format), one object per step; ranked
// by a row, with that row's gain in the column before the largest.
async function cliAdvice(setupFile, row) {
  const { stdout } = await run(calc, ["--setup", setupFile, "--advise", ...(row ? [String(row)] : [])]);
  const gains = row ? "(\\S+)\\s+(\\S+)" : "()(\\S+)";
  return stdout
    .split("\n")
    .map((line) => line.match(new RegExp(`^(\\d+)\\s+(.+?) \\(([a-z0-9-]+)\\)\\s+(\\S+)\\s+→\\s+(\\S+)\\s+(\\S+%)\\s+${gains}\\s+(.+)$`)))
    .filter(Boolean)
    .map(([, place, label, change, from, to, percent, rowGain, gain, row]) =>
      ({ place, label, change, step: `${from} → ${to}`, percent, rowGain, gain, row }));
}

// The page's advice table; a row's gain only where its column is shown.
function readAdvice(page) {
  return page.$$eval("#advice-table tbody tr", (rows) =>
    rows.map((tr) => {
      const cell = (column) => tr.querySelector(`[data-column="${column}"]`);
      const text = (column) => cell(column).textContent;
      return { place: text("place"), label: text("change"), change: tr.dataset.change, step: text("step"),
        percent: text("percent"), rowGain: cell("row_gain").hidden ? "" : text("row_gain"), gain: text("gain"), row: text("row") };
    })
  );
}

async function download(page) {
  const [file] = await Promise.all([page.waitForEvent("download"), page.click("#save-setup")]);
  const to = path.join(dir, `${Math.random().toString(36).slice(2)}.json`);
  await file.saveAs(to);
  assert.equal(file.suggestedFilename(), "veltrane-setup.json");
  return to;
}

test("advice: the page ranks the steps as veltrane-calc --advise does, by the mean and by one attack", async () => {
  const page = await open(browser, link(adviceSetup));
  const setupFile = await download(page);

  const byMean = await readAdvice(page);
  assert.deepEqual(byMean, await cliAdvice(setupFile));
  assert.equal(byMean[0].change, "smash-mastery", "the README's example: Smash Mastery 8 → 7 first");
  assert.equal(byMean[0].percent, "+1.31%");

  await page.selectOption("#advice-row", "10");
  assert.deepEqual(await readAdvice(page), await cliAdvice(setupFile, 10));

  // A setup at every highest rank leaves the statistics alone; a change of
  // weapon keeps the chosen row where the new weapon has it.
  await page.check("#weapon-spear");
  assert.equal(await page.inputValue("#advice-row"), "10");
  await page.click("#rank-max");
  const spear = await readAdvice(page);
  assert.deepEqual(spear.map((s) => s.change), (await cliAdvice(await download(page), 10)).map((s) => s.change));
  assert.ok(spear.every((s) => ["attack", "balance", "will", "agility", "extra"].includes(s.change)));

  await page.fill("#attack", "0");
  assert.equal(await page.isVisible("#advice"), false, "no advice while the input is refused");
});

async function load(page, file) {
  await page.setInputFiles("#setup-file", file);
  await page.waitForFunction(() => document.getElementById("file-status").textContent !== "");
  return page.innerText("#file-status");
}

test("setup files: downloaded as veltrane-calc reads it, loaded back, and a saved veltrane-calc result loads too", async () => {
  const query = workedExample("spear", true).replace("windmill=6", "windmill=F").replace("will=300&", "");
  const page = await open(browser, link(query.replace("agility=200", "agility=205")));
  const results = await readResults(page); // refused: no will
  assert.equal(results.length, 0);
  await page.fill("#will", "74");
  const shown = await readResults(page);
  const setupFile = await download(page);

  // The file is the setup as veltrane-calc --setup reads it: its result's
  // input is the same setup (with the ranks the Dual Spear reads), and its
  // numbers are the page's.
  const saved = JSON.parse(await readFile(setupFile, "utf8"));
  assert.equal(saved.will, 74);
  assert.equal(saved.ranks.windmill, "F");
  assert.equal(saved.liberate, true);
  const { stdout } = await run(calc, ["--setup", setupFile, "--format", "json"]);
  const result = JSON.parse(stdout);
  const ranksRead = Object.fromEntries(Object.keys(result.input.ranks).map((skill) => [skill, saved.ranks[skill]]));
  assert.deepEqual(result.input, { ...saved, ranks: ranksRead });
  assert.equal(Object.keys(ranksRead).length, 8, "the eight skills the Dual Spear reads");
  assert.deepEqual(
    result.rows.map((r) => valueNames.map((n) => (r[n] === null ? "" : String(r[n])))),
    shown.map((r) => r.values)
  );
  const resultFile = path.join(dir, "result.json");
  await writeFile(resultFile, stdout);

  // Loaded into a page with another setup, each file gives the same fields and numbers.
  for (const file of [setupFile, resultFile]) {
    const other = await open(browser, link(workedExample("sword")));
    assert.match(await load(other, file), /^설정 파일을 불러왔습니다/);
    assert.deepEqual(await readResults(other), shown, path.basename(file));
    assert.equal(await other.inputValue("#will"), "74");
    assert.equal(await other.inputValue("#windmill"), "F");
    assert.equal(await other.isChecked("#liberate"), true);
    if (file === setupFile)
      assert.equal(new URL(other.url()).hash.slice(1), new URL(page.url()).hash.slice(1), "the link follows");
    else assert.equal(await other.inputValue("#gut-stinger"), "", "a result holds the ranks its weapon reads");
    await other.close();
  }
});

test("setup files: a bad file is named in Korean, with the field, and the form stays as it was", async () => {
  const cases = [
    { json: `{"weapon": "sword", "ranks": {"windmill": "G"}}`, message: /윈드밀: 없는 랭크입니다/, why: "a rank the skill lacks" },
    { json: `{"attack": 2147483648}`, message: /공격력: 정수 범위\(-2147483648 ~ 2147483647\)를 벗어났습니다/, why: "past 32 bits" },
    { json: `{"attack": "8000"}`, message: /공격력: 값의 형식이 맞지 않습니다/, why: "a number as text" },
    { json: `{"target": 59}`, message: /대상체: 없는 대상체입니다/, why: "no such target" },
    { json: `{"atack": 8000}`, message: /알 수 없는 항목이 있습니다: "atack"/, why: "a misspelt key" },
    { json: `{"weapon": "sword",}`, message: /JSON 형식이 아닙니다/, why: "not JSON" },
  ];
  const page = await open(browser, link(workedExample("sword")));
  const before = await readResults(page);
  for (const [i, c] of cases.entries()) {
    const file = path.join(dir, `bad-${i}.json`);
    await writeFile(file, c.json);
    await page.evaluate(() => (document.getElementById("file-status").textContent = ""));
    const text = await load(page, file);
    assert.match(text, /^설정 파일을 불러오지 못했습니다 \("bad-\d\.json"\): /, c.why);
    assert.match(text, c.message, c.why);
    assert.deepEqual(await readResults(page), before, `${c.why}: the form is untouched`);
  }
  assert.match(await page.innerText("#file-status"), /not JSON at line 1, column 20/, "the reader's own words follow");
  assert.deepEqual(page.errors, []);
});
