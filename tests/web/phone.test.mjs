// The page on a phone (360 × 780): a share link opens on its numbers, one tap
// moves between the form and the results and back, by keyboard too, the
// layout from 900 px up is untouched, and a first visit shows how to start:
// a note and a button that fills the worked example.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  workedExample, readResults, open, skills, setUp, server, chromium, browser as phone, expected, link, texts,
} from "./site.mjs";

const PHONE = { width: 360, height: 780 };
const statistics = ["attack", "balance", "will", "agility", "extra"];

// phone: this test's phone, its own storage, a touch screen.
setUp({ context: { viewport: PHONE, hasTouch: true }, shown: true });

const pressed = async (page) => ({
  form: await page.getAttribute("#show-form", "aria-pressed"),
  results: await page.getAttribute("#show-results", "aria-pressed"),
});
const focused = (page) => page.evaluate(() => document.activeElement.id);

// Whether the element is drawn wholly inside the screen as it is scrolled now.
async function onScreen(page, selector) {
  const box = await page.locator(selector).boundingBox();
  const { width, height } = page.viewportSize();
  return box !== null && box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height;
}

test("a share link opens on its numbers: row 1 on screen without scrolling, the bar always in reach", async () => {
  for (const weapon of ["sword", "spear"]) {
    const page = await open(phone, link(workedExample(weapon)));
    assert.equal(await page.evaluate(() => window.scrollY), 0, weapon);
    assert.ok(await onScreen(page, '#results tr[data-row="1"]'), `${weapon}: row 1 on screen`);
    assert.deepEqual(texts(await readResults(page)), expected[weapon]);
    assert.deepEqual(await pressed(page), { form: "false", results: "true" });
    assert.equal(await page.isVisible("#setup"), false, `${weapon}: the form waits behind its tap`);
    assert.equal(await page.isVisible("#first-visit"), false, "no first-visit note with a link");

    // Scrolled to the foot of the results, the bar is still on the screen.
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    assert.ok(await page.evaluate(() => window.scrollY) > 0, "the results are taller than the screen");
    assert.ok(await onScreen(page, "#show-form"), `${weapon}: the bar at the foot of the results`);
  }
});

test("one tap shows the whole form, usable; an edit stays there, and one tap back shows its numbers", async () => {
  const page = await open(phone, link(workedExample("sword")));
  await page.tap("#show-form");
  assert.deepEqual(await pressed(page), { form: "true", results: "false" });
  assert.equal(await page.isVisible("#output"), false);
  for (const key of [...statistics, "target", ...skills]) {
    const field = page.locator(`#${key}`);
    assert.ok((await field.isVisible()) && (await field.isEditable()), `${key} is there and usable`);
  }
  for (const weapon of ["sword", "spear"]) assert.ok(await page.isVisible(`#weapon-${weapon}`), weapon);
  assert.ok(await page.isVisible("#calculate"));
  const sizes = await page.evaluate(() => ({ page: document.documentElement.scrollWidth, screen: window.innerWidth }));
  assert.ok(sizes.page <= sizes.screen, `the form is ${sizes.page} px on a ${sizes.screen} px screen`);

  await page.tap("#attack");
  await page.fill("#attack", "8600");
  assert.deepEqual(await pressed(page), { form: "true", results: "false" }, "an edit keeps the form");
  assert.equal(await focused(page), "attack");
  // The form comes back where the player left it.
  await page.locator("#target").scrollIntoViewIfNeeded();
  const atTarget = await page.evaluate(() => window.scrollY);
  assert.ok(atTarget > 0);

  await page.tap("#show-results");
  const other = await open(phone, link(workedExample("sword").replace("attack=8000", "attack=8600")));
  const changed = texts(await readResults(page));
  assert.notDeepEqual(changed, expected.sword, "the edit changed the numbers");
  assert.deepEqual(changed, texts(await readResults(other)), "the numbers of attack 8600");
  assert.ok(await onScreen(page, '#results tr[data-row="1"]'));

  await page.tap("#show-form");
  assert.equal(await page.evaluate(() => window.scrollY), atTarget);
  assert.equal(await page.inputValue("#attack"), "8600");
});

test("keyboard: the bar first, Enter or Space on its buttons, and the form's Enter shows the results", async () => {
  const page = await open(phone, link(workedExample("spear")));
  await page.keyboard.press("Tab");
  assert.equal(await focused(page), "show-form", "the bar comes first");
  await page.keyboard.press("Enter");
  assert.deepEqual(await pressed(page), { form: "true", results: "false" });
  assert.ok(await page.isVisible("#attack"));
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab");
  assert.equal(await focused(page), "weapon-spear", "then the form");
  await page.keyboard.press("Shift+Tab");
  await page.keyboard.press("Space");
  assert.deepEqual(await pressed(page), { form: "false", results: "true" });
  assert.deepEqual(texts(await readResults(page)), expected.spear);

  // Enter in a field calculates, as the desktop program's does: the results
  // are shown, and the keyboard is left on the bar, not lost with the form.
  await page.keyboard.press("Shift+Tab");
  await page.keyboard.press("Enter");
  await page.focus("#will");
  await page.keyboard.press("Enter");
  assert.deepEqual(await pressed(page), { form: "false", results: "true" });
  assert.equal(await focused(page), "show-results");
});

test("from 900 px up the form and the results stand side by side, with no bar", async () => {
  const page = await open(phone, link(workedExample("sword")));
  await page.setViewportSize({ width: 900, height: 780 });
  assert.equal(await page.isVisible("#show-form"), false);
  assert.ok(await page.isVisible("#setup"));
  assert.ok(await page.isVisible("#output"));
  const [form, output] = await Promise.all(["#setup", "#output"].map((s) => page.locator(s).boundingBox()));
  assert.ok(form.x + form.width <= output.x, "the form beside the results");

  // One pixel narrower, the view the page was in.
  await page.setViewportSize({ width: 899, height: 780 });
  assert.ok(await page.isVisible("#show-form"));
  assert.equal(await page.isVisible("#setup"), false);
  assert.ok(await page.isVisible('#results tr[data-row="1"]'));
});

test("first visit: a note and the worked example at a tap; a later visit has no note", async () => {
  const page = await open(phone, server.url);
  assert.deepEqual(await pressed(page), { form: "true", results: "false" }, "nothing to show: the form");
  assert.ok(await onScreen(page, "#first-visit"), "the note at the top of the form");
  assert.match(await page.innerText("#first-visit"), /처음 오셨나요\?/);

  await page.tap("#fill-example");
  assert.deepEqual(await pressed(page), { form: "false", results: "true" });
  assert.deepEqual(texts(await readResults(page)), expected.sword);
  assert.ok(await onScreen(page, '#results tr[data-row="1"]'));
  await page.tap("#show-form");
  assert.equal(await page.inputValue("#attack"), "8000", "the form holds the example");
  assert.equal(await page.isVisible("#first-visit"), false, "the note is gone once the form holds anything");

  const again = await open(phone, server.url);
  assert.equal(await again.isVisible("#first-visit"), false, "storage holds the setup: no note");
  assert.deepEqual(await pressed(again), { form: "false", results: "true" }, "the kept setup opens on its numbers");
  assert.deepEqual(texts(await readResults(again)), expected.sword);
});

test("first visit: typing takes the note away; by keyboard on a wide screen the example keeps the focus in the form", async () => {
  const typed = await open(phone, server.url);
  await typed.fill("#balance", "80");
  assert.equal(await typed.isVisible("#first-visit"), false);
  assert.deepEqual(await pressed(typed), { form: "true", results: "false" }, "an edit keeps the form");
  await typed.fill("#balance", "");
  assert.equal(await typed.isVisible("#first-visit"), false, "the note does not come back");

  const wide = await chromium.newContext({ viewport: { width: 1280, height: 900 } });
  try {
    const page = await open(wide, server.url);
    await page.keyboard.press("Tab");
    assert.equal(await focused(page), "weapon-sword", "the form starts with the weapon");
    await page.keyboard.press("Tab");
    assert.equal(await focused(page), "fill-example");
    await page.keyboard.press("Enter");
    assert.deepEqual(texts(await readResults(page)), expected.sword);
    assert.equal(await page.isVisible("#first-visit"), false);
    assert.equal(await focused(page), "weapon-sword", "the weapon the example chose");
    assert.ok(await page.isVisible("#setup"), "the form beside the results");
  } finally {
    await wide.close();
  }
});
