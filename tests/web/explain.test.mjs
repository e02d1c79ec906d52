// A row's breakdown on the page, in chromium, against veltrane-calc --explain
// (the native build) on the same setup: the same lines, numbers and order, by
// mouse, keyboard and touch, for a result and for B in a comparison.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { calc, workedExample, open, setUp, chromium, browser, link } from "./site.mjs";

const run = promisify(execFile);

setUp();

// veltrane-calc --explain's lines for the setup in a share link's query.
async function cliExplain(query, row) {
  const args = [];
  for (const [key, value] of new URLSearchParams(query)) {
    if (key === "liberate") {
      if (value === "1") args.push("--liberate");
    } else if (["weapon", "attack", "balance", "will", "agility", "extra", "target"].includes(key)) {
      args.push(`--${key}`, value);
    } else args.push("--rank", `${key}=${value}`);
  }
  const { stdout } = await run(calc, [...args, "--explain", String(row)]);
  return stdout.trimEnd().split("\n").map((line) => line.trim());
}

// The open breakdown's lines, as shown, in order.
const shownLines = (page) =>
  page.$$eval("#explain h2, #explain-lines p", (lines) => lines.map((p) => p.textContent.trim()));

test("a row's breakdown shows veltrane-calc --explain's lines, and Escape closes it", async () => {
  const cases = [
    { query: workedExample("sword"), row: 2, why: "a row without critical numbers" },
    { query: workedExample("sword"), row: 18, why: "the Dual Sword's largest" },
    { query: workedExample("spear", true).replace("agility=200", "agility=123"), row: 9, why: "Liberate and an agility factor" },
  ];
  for (const c of cases) {
    const page = await open(browser, link(c.query));
    await page.click(`#results tr[data-row="${c.row}"] button[data-explain="${c.row}"]`);
    assert.equal(await page.isVisible("#explain"), true, c.why);
    const lines = await shownLines(page);
    assert.deepEqual(lines, await cliExplain(c.query, c.row), c.why);
    // The breakdown ends in the row's shown numbers.
    const shown = await page.$$eval(`#results tr[data-row="${c.row}"] td`, (tds) => tds.map((td) => td.textContent));
    for (const number of shown.filter((text) => text !== ""))
      assert.ok(lines.some((line) => line.endsWith(`→ ${number}`)), `${c.why}: ${number} is reached`);
    await page.keyboard.press("Escape");
    assert.equal(await page.isVisible("#explain"), false, c.why);
    await page.close();
  }
});

test("the breakdown by keyboard and by touch, and of B in a comparison", async () => {
  const page = await open(browser, link(workedExample("sword")));
  // Keyboard: the label is a button in the tab order; Enter opens, the close
  // button has the focus, Escape closes and the focus is back on the label.
  await page.focus('button[data-explain="5"]');
  await page.keyboard.press("Enter");
  assert.equal(await page.evaluate(() => document.activeElement.id), "explain-close");
  assert.match(await page.innerText("#explain-title"), /^듀얼소드 5행 "니들 :"$/);
  await page.keyboard.press("Escape");
  assert.equal(await page.evaluate(() => document.activeElement.dataset.explain), "5");
  await page.click('button[data-explain="5"]');
  await page.click("#explain-close");
  assert.equal(await page.isVisible("#explain"), false, "the close button closes it");

  // Pinned as A, the table compares; B (the current setup, now the Dual
  // Spear) opens its own rows, numbered as its table numbers them.
  await page.click("#pin");
  await page.check("#weapon-spear");
  const spear = new URL(page.url()).hash.slice(1);
  await page.click('#results tr[data-row="3"] button[data-explain="3"]');
  assert.deepEqual(await shownLines(page), await cliExplain(spear, 3));
  await page.keyboard.press("Escape");
  assert.equal(await page.locator("tbody.a-only button[data-explain]").count(), 0, "a row only A has has none");
  await page.close();

  const phone = await chromium.newContext({ viewport: { width: 360, height: 780 }, hasTouch: true });
  const touched = await open(phone, link(workedExample("spear")));
  await touched.tap('button[data-explain="1"]');
  assert.deepEqual(await shownLines(touched), await cliExplain(workedExample("spear"), 1));
  const box = await touched.locator("#explain").boundingBox();
  assert.ok(box.x >= 0 && box.x + box.width <= 360, "the breakdown fits a phone's width");
  await touched.tap("#explain-close");
  assert.equal(await touched.isVisible("#explain"), false);
  assert.deepEqual(touched.errors, []);
  await phone.close();
});
