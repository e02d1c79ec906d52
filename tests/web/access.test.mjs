// The page for players on phones and keyboards, in chromium: where the focus
// goes after each action, number fields a phone types into (its number
// keyboard, 16 px text, a minus within reach, fullwidth digits and grouped
// numbers read by the model's rule), nothing wider than a 360 px screen
// whatever the numbers, the comparison in columns from 900 px up, the
// breakdown in Korean, a ranking by one row showing that row's gain, the tab's
// icon, and axe's audit of every state the tests reach, light and dark.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { readFile, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import path from "node:path";
import { promisify } from "node:util";
import { calc, siteDir, workedExample, readResults, open, setUp, contextFor, server, dir, link } from "./site.mjs";

const run = promisify(execFile);
const PHONE = { width: 360, height: 780 };
const DESK = { width: 1280, height: 900 };

setUp({ context: null, scratch: "veltrane-access-" });

const context = (viewport = DESK, options = {}) => contextFor({ viewport, ...options });
const focusedId = (page) => page.evaluate(() => (document.activeElement === document.body ? "(body)" : document.activeElement.id || document.activeElement.outerHTML.slice(0, 80)));
const values = async (page) => (await readResults(page)).map((r) => r.values);

test("the focus stays where a keyboard player expects after every action", async () => {
  const desk = await context();
  const page = await open(desk, link(workedExample("sword")));
  const cases = [
    { act: () => page.click("#pin"), focus: "unpin", why: "pinned: the button that ends the comparison" },
    { act: () => page.click("#unpin"), focus: "pin", why: "unpinned: the pin button again" },
    { act: () => page.click('#results button[data-explain="3"]'), focus: "explain-close", why: "a breakdown opens on its close button" },
    { act: () => page.keyboard.press("Escape"), focus: '<button type="button" class="explain-row" data-explain="3">', why: "Escape: back to the row's button" },
    { act: () => page.click('#results button[data-explain="5"]').then(() => page.click("#explain-close")),
      focus: '<button type="button" class="explain-row" data-explain="5">', why: "the close button: back to the row's button" },
  ];
  for (const c of cases) {
    await c.act();
    const id = await focusedId(page);
    assert.ok(id.startsWith(c.focus), `${c.why}: focus on ${id}`);
  }
  // The breakdown closed after the table was built anew (pinned meanwhile): the focus still lands on its row.
  await page.click('#results button[data-explain="4"]');
  await page.evaluate(() => document.getElementById("pin").click());
  await page.keyboard.press("Escape");
  assert.match(await focusedId(page), /data-explain="4"/, "the rebuilt table's row button");
  await page.click("#unpin");

  // A setup file loaded: the focus stays on the file's button, never the page's body.
  const file = path.join(dir, "setup.json");
  await writeFile(file, JSON.stringify({ weapon: "spear", attack: 8000, balance: 80, will: 300, agility: 200, target: 4, ranks: {} }));
  await page.focus("#setup-file");
  await page.setInputFiles("#setup-file", file);
  await page.waitForFunction(() => document.getElementById("file-status").textContent !== "");
  assert.equal(await focusedId(page), "setup-file");

  // A first visit's example, by keyboard, on a wide screen and on a phone.
  for (const viewport of [DESK, PHONE]) {
    const fresh = await open(await context(viewport), server.url);
    await fresh.focus("#fill-example");
    await fresh.keyboard.press("Enter");
    await fresh.waitForSelector("#results tr[data-row]");
    const id = await focusedId(fresh);
    assert.notEqual(id, "(body)", `${viewport.width} px: the example left the focus nowhere`);
    assert.equal(await fresh.isVisible(`#${id}`), true, `${viewport.width} px: focus on ${id}, which is not shown`);
  }
});

test("number fields: the number keyboard, 16 px text, a minus within reach", async () => {
  const page = await open(await context(PHONE, { hasTouch: true }), link(workedExample("sword")));
  await page.click("#show-form");
  for (const key of ["attack", "balance", "will", "agility", "extra"]) {
    const field = await page.$eval(`#${key}`, (input) => ({
      mode: input.inputMode,
      size: parseFloat(getComputedStyle(input).fontSize),
    }));
    assert.equal(field.mode, "numeric", key);
    assert.ok(field.size >= 16, `${key}: ${field.size} px would make an iPhone zoom in`);
  }
  for (const key of ["target", "smash-mastery"])
    assert.ok(parseFloat(await page.$eval(`#${key}`, (s) => getComputedStyle(s).fontSize)) >= 16, key);

  // The sign button types the minus a number keyboard may lack, and takes it away.
  const sign = '#extra + button.sign';
  const before = await values(page);
  await page.tap(sign);
  assert.equal(await page.inputValue("#extra"), "-40");
  assert.equal(await focusedId(page), "extra", "the keyboard stays on the field");
  assert.notDeepEqual(await values(page).catch(() => null), before, "the numbers follow the sign");
  await page.tap(sign);
  assert.equal(await page.inputValue("#extra"), "40");
  assert.deepEqual(await values(page), before);
});

test("number texts: fullwidth digits and minus, grouping commas, read as the model reads them", async () => {
  const page = await open(await context(), link(workedExample("sword")));
  const typed = async (text) => {
    await page.fill("#attack", text);
    return values(page);
  };
  const cases = [
    { text: "８０００", as: "8000", why: "fullwidth digits" },
    { text: "8,000", as: "8000", why: "a grouping comma" },
    { text: "８，０００", as: "8000", why: "a fullwidth comma" },
    { text: "－１２", as: "-12", why: "a fullwidth minus" },
    { text: "\u221212", as: "-12", why: "the minus sign" },
    { text: "-2,147,483,648", as: "-2147483648", why: "the lowest value, grouped" },
  ];
  for (const c of cases) {
    const expected = await typed(c.as);
    assert.equal(expected.length, 24, c.why);
    assert.deepEqual(await typed(c.text), expected, c.why);
    assert.equal(await page.getAttribute("#attack", "aria-invalid"), null, c.why);
  }
  for (const [text, why] of [["80,00", "a group of two"], ["－2147483649", "below 32 bits"], ["2,147,483,648", "past 32 bits"]]) {
    await page.fill("#attack", text);
    assert.equal(await page.getAttribute("#attack", "aria-invalid"), "true", why);
    assert.match(await page.innerText("#refusal"), /공격력: 정수만/, why);
  }
  // The share link keeps the text as typed, and reads it back the same way.
  await page.fill("#attack", "８，０００");
  const again = await open(await context(), page.url());
  assert.equal(await again.inputValue("#attack"), "８，０００");
  assert.equal((await values(again)).length, 24);
});

test("360 px: nothing wider than the screen, whatever the numbers and names", async () => {
  const page = await open(await context(PHONE), link(workedExample("spear", true).replace("attack=8000", "attack=-2147483648")
    .replace("extra=40", "extra=-2147483648").replace("agility=200", "agility=2147483647")));
  const wide = () => page.evaluate(() => document.documentElement.scrollWidth);
  await page.click("#pin");
  await page.click("#show-form");
  await page.fill("#attack", "2147483647");
  await page.fill("#extra", "2147483647");
  await page.click("#show-results");
  assert.ok(await page.isVisible("#pinned-line"));
  assert.ok((await wide()) <= 360, `a comparison of the largest numbers: ${await wide()} px`);
  const name = "가".repeat(30) + "W".repeat(70);
  await page.fill("#build-name", name);
  await page.click("#save-build");
  await page.waitForSelector("#build-list li");
  assert.ok((await wide()) <= 360, `a build of the longest name: ${await wide()} px`);
  await page.selectOption("#plan-goal", { index: 2 });
  assert.ok((await wide()) <= 360, `the plan: ${await wide()} px`);
});

test("the comparison from 900 px up: A, B and the difference side by side; no empty lines on a phone", async () => {
  for (const [viewport, columns] of [[DESK, true], [{ width: 900, height: 900 }, true], [PHONE, false]]) {
    const page = await open(await context(viewport), link(workedExample("sword")));
    const before = await page.evaluate(() => document.documentElement.scrollHeight);
    await page.click("#pin");
    if (viewport === PHONE) await page.click("#show-form");
    await page.check("#weapon-spear");
    if (viewport === PHONE) await page.click("#show-results");
    const groups = await page.$$eval("#results tbody.compared", (bodies) => bodies.map((b) => ({
      lines: b.rows.length,
      kind: b.className,
      tops: [...new Set(["a", "value", "delta"].map((s) => b.querySelector(`td[data-${s}="normal_max"]`)).filter(Boolean).map((td) => td.getBoundingClientRect().top))],
      empty: [...b.rows].filter((tr) => [...tr.querySelectorAll("td")].every((td) => td.textContent === "")).length,
    })));
    assert.ok(groups.some((g) => g.kind.includes("a-only")), `${viewport.width}: rows only A has`);
    for (const g of groups) {
      if (columns) {
        assert.equal(g.lines, 1, `${viewport.width}: one line per attack`);
        assert.equal(g.tops.length, 1, `${viewport.width}: A, B and the difference on one line`);
      } else {
        assert.equal(g.lines, g.kind.includes("only") ? 1 : 3, `${viewport.width}: ${g.kind}`);
        assert.equal(g.empty, 0, `${viewport.width}: no line of empty cells`);
      }
    }
    if (columns) {
      const height = await page.evaluate(() => document.documentElement.scrollHeight);
      assert.ok(height < before * 1.5, `${viewport.width}: the comparison made the page ${height} px tall (from ${before})`);
      assert.ok((await page.evaluate(() => document.documentElement.scrollWidth)) <= viewport.width);
    }
  }
});

test("the breakdown in Korean, the same lines as veltrane-calc --explain", async () => {
  const page = await open(await context(), link(workedExample("spear")));
  await page.click('#results button[data-explain="7"]');
  const lines = await page.$$eval("#explain-lines p", (ps) => ps.map((p) => p.textContent));
  assert.ok(lines.length > 10);
  for (const line of lines) assert.doesNotMatch(line, /[a-z]/, `a name of the model shown: ${line}`);
  assert.ok(lines.includes("공격 항 = 공격력 - 방어력 + 기본 보정값"), lines.join("\n"));
});

test("ranked by one row, advice and plans show that row's gain, as veltrane-calc does", async () => {
  const query = workedExample("sword").replace("smash-mastery=6", "smash-mastery=8").replace("critical-hit=6", "critical-hit=7");
  const page = await open(await context(), link(query));
  const gains = () => page.$$eval("#advice-table tbody tr", (rows) => rows.map((tr) => tr.querySelector('[data-column="row_gain"]')));
  assert.equal(await page.isVisible("#advice-table th.row-gain"), false, "ranked by the mean: no row's gain");
  await page.selectOption("#advice-row", "5");
  assert.equal(await page.innerText("#advice-table th.row-gain"), "기준 행 이득");
  const shown = await page.$$eval("#advice-table tbody tr", (rows) => rows.map((tr) => tr.querySelector('[data-column="row_gain"]').textContent));
  assert.ok((await gains()).length > 0);
  const args = ["--weapon", "sword", "--attack", "8000", "--balance", "80", "--will", "300", "--agility", "200", "--extra", "40", "--target", "4"];
  const notRanks = ["weapon", "attack", "balance", "will", "agility", "extra", "target", "liberate"];
  for (const [key, value] of new URLSearchParams(query)) if (!notRanks.includes(key)) args.push("--rank", `${key}=${value}`);
  const { stdout } = await run(calc, [...args, "--advise", "5", "--format", "json"]);
  assert.deepEqual(shown, JSON.parse(stdout).steps.map((s) => s.shown.row_gain));

  // The plan, to the worked example as a pasted link, ranked by row 5.
  await page.selectOption("#plan-goal", "link");
  await page.fill("#plan-link", link(workedExample("sword")));
  await page.selectOption("#plan-row", "5");
  await page.waitForSelector("#plan-table:not([hidden])");
  const planned = await page.$$eval("#plan-table tbody tr", (rows) => rows.map((tr) => tr.querySelector(".row-gain").textContent));
  const goal = path.join(dir, "goal.json");
  await writeFile(goal, JSON.stringify({ weapon: "sword", attack: 8000, balance: 80, will: 300, agility: 200, extra: 40, target: 4,
    ranks: Object.fromEntries([...new URLSearchParams(workedExample("sword"))].filter(([k]) => !notRanks.includes(k))) }));
  const plan = JSON.parse((await run(calc, [...args, "--plan", goal, "5", "--format", "json"])).stdout);
  assert.deepEqual(planned, plan.steps.map((s) => s.shown.row_gain));
  assert.equal(await page.isVisible("#plan-table th.row-gain"), true);
});

test("the plan's ranking list and the tab's icon are there from the first visit", async () => {
  const page = await open(await context(), server.url);
  const options = await page.$$eval("#plan-row option", (os) => os.map((o) => o.textContent));
  assert.ok(options.length >= 1 && options[0].includes("평균"), `the ranking list: ${options}`);
  const icon = await page.$eval('link[rel="icon"]', (l) => l.href);
  const response = await page.request.get(icon);
  assert.equal(response.ok(), true, icon);
  assert.equal(response.headers()["content-type"], "image/png");
  const worker = await readFile(path.join(siteDir, "sw-files.js"), "utf8");
  assert.ok(worker.includes(path.basename(new URL(icon).pathname)), "the service worker keeps the icon");
});

// axe's audit of the page as it stands: every violation, by rule and element.
const axeSource = await readFile(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
async function audit(page, state) {
  // Evaluated by the driver, not as a script of the page, so the page's policy stays as it is.
  if (!(await page.evaluate(() => typeof window.axe === "object"))) await page.evaluate(axeSource);
  const found = await page.evaluate(async () => {
    const result = await window.axe.run(document);
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
  assert.deepEqual(found, [], state);
}

test("axe finds nothing at 360 and 1280 px, light and dark, in every state the tests reach", async () => {
  for (const colorScheme of ["light", "dark"]) {
    for (const viewport of [PHONE, DESK]) {
      const at = (state) => `${colorScheme} ${viewport.width} px: ${state}`;
      const c = await context(viewport, { colorScheme });
      const page = await open(c, server.url);
      await audit(page, at("first visit"));
      await page.click("#fill-example");
      await page.waitForSelector("#results tr[data-row]");
      await audit(page, at("example filled"));
      await page.click("#pin");
      await page.evaluate(() => document.getElementById("weapon-spear").click());
      await audit(page, at("comparison pinned"));
      await page.fill("#build-name", "지금 빌드");
      await page.click("#save-build");
      await page.waitForSelector("#build-list li");
      await audit(page, at("shelf with a build"));
      await page.selectOption("#plan-goal", "pinned");
      await audit(page, at("plan with a goal"));
      await page.click('#results button[data-explain="1"]');
      await audit(page, at("breakdown open"));
    }
  }
});
