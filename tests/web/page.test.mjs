// The page in a real browser (Debian's chromium, headless): the worked examples,
// Liberate, the share link, local storage, refusals and bad fields, keyboard
// use, the phone layout and copying.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  fileUrl, oneFileUrl, openOneFile, serve, workedExample, readResults, open, skills, setUp, server, chromium, browser,
  expected, v, link, texts,
} from "./site.mjs";

// v: the module, for what the model reads of a link.
setUp({ shown: true, module: true });

const alertText = (page) => page.locator('[role="alert"]').innerText();
const noteOf = (page, key) => page.locator(`#${key}-note`).innerText();
const invalid = (page, selector) => page.locator(selector).first().getAttribute("aria-invalid");

// Fills the worked example in the form as a player would, weapon last.
async function fillWorkedExample(page, weapon) {
  for (const [key, value] of [["attack", "8000"], ["balance", "80"], ["will", "300"], ["agility", "200"], ["extra", "40"]])
    await page.fill(`#${key}`, value);
  await page.click("#rank-max");
  await page.selectOption("#target", { label: "에피소드1 보스 최대" });
  await page.check(`#weapon-${weapon}`);
}

test("worked examples of both weapons: every shown number, nothing from another origin", async () => {
  const requests = [];
  browser.on("request", (r) => requests.push(r.url()));

  const sword = await open(browser, server.url);
  await fillWorkedExample(sword, "sword");
  assert.deepEqual(texts(await readResults(sword)), expected.sword);
  assert.deepEqual((await readResults(sword)).map((r) => r.row), expected.sword.map((_, i) => i + 1));
  assert.match(await sword.innerText("#base-line"), /최소 5697\.6 \(추가 피해 없이 5497\.6\), 최대 7122 \(추가 피해 없이 6872\)/);
  assert.equal(await sword.isVisible("#liberate"), false, "the Dual Sword has no Liberate");

  const spear = await open(browser, link(workedExample("spear")));
  assert.deepEqual(texts(await readResults(spear)), expected.spear);
  assert.equal(await spear.innerText("#results caption"), "듀얼스피어 (리버레이트 Off)");

  for (const url of requests) assert.ok(url.startsWith(server.url) || url.startsWith("data:"), url);
  assert.deepEqual([...sword.errors, ...spear.errors], []);
});

test("from file:// the page as one file calculates; the site's page says in one line to open it", async () => {
  const page = await open(browser, `${oneFileUrl}#${workedExample("sword")}`);
  assert.deepEqual(texts(await readResults(page)), expected.sword);
  assert.equal(await page.locator("link[rel=preload]").count(), 0, "the one file fetches nothing");

  const site = await browser.newPage();
  await site.goto(`${fileUrl}#${workedExample("sword")}`);
  await site.waitForSelector("#status:not([hidden])");
  assert.equal(await site.innerText("#status"), openOneFile);
  assert.equal(await site.evaluate(() => document.documentElement.hasAttribute("data-ready")), false);
});

test("a host that sends the module as application/octet-stream: the page compiles it once it has come", async () => {
  const plain = await serve(undefined, { plainWasm: true });
  try {
    const page = await open(browser, `${plain.url}#${workedExample("spear")}`);
    assert.deepEqual(texts(await readResults(page)), expected.spear);
  } finally {
    await plain.close();
  }
});

test("Liberate on and off", async () => {
  const page = await open(browser, link(workedExample("spear")));
  await page.check("#liberate");
  assert.equal(await page.innerText("#results caption"), "듀얼스피어 (리버레이트 On)");
  assert.equal(await page.innerText("#liberate-state"), "On");
  const on = await readResults(page);
  for (const { row, values } of expected.spearLiberated) assert.deepEqual(on[row].values, values, `row ${row + 1}`);
  assert.match(await page.innerText("#base-line"), /최소 6417\.6 \(추가 피해 없이 6217\.6\), 최대 8022 \(추가 피해 없이 7772\)/);
  assert.match(page.url(), /liberate=1/);

  await page.uncheck("#liberate");
  assert.deepEqual(texts(await readResults(page)), expected.spear);
  assert.equal(await page.innerText("#liberate-state"), "Off");

  const opened = await open(browser, link(workedExample("spear", true)));
  assert.equal(await opened.isChecked("#liberate"), true, "a link with liberate=1 opens with it on");
  assert.deepEqual(texts(await readResults(opened)), texts(on));
});

test("share link: the page's address holds the setup, and opening it shows the same", async () => {
  const page = await open(browser, server.url);
  await page.check("#weapon-spear");
  for (const [key, value] of [["attack", "-50"], ["balance", "150"], ["will", "74"], ["agility", "205"], ["extra", "-2147483648"]])
    await page.fill(`#${key}`, value);
  await page.click("#rank-max");
  await page.selectOption("#moon-splitter", "C");
  await page.selectOption("#combat-mastery", "8");
  await page.selectOption("#target", { label: "퀸 히어로" });
  await page.check("#liberate");
  const shared = page.url();
  const query = new URL(shared).hash.slice(1);
  assert.match(query, /^weapon=spear&attack=-50&balance=150&will=74&agility=205&extra=-2147483648&target=51&liberate=1&/);
  assert.match(query, /&moon-splitter=C&/);
  assert.match(query, /&combat-mastery=8&/);
  assert.equal(await page.getAttribute("#share-link", "href"), shared);
  const results = await readResults(page);
  assert.equal(results.length, 16);
  assert.ok(results.some((r) => r.values.some((v) => v.startsWith("-"))), "negative damages keep their sign");

  // Another browser with nothing stored.
  const other = await chromium.newContext();
  try {
    const copy = await open(other, shared);
    assert.deepEqual(await readResults(copy), results);
    assert.equal(await copy.inputValue("#extra"), "-2147483648");
    assert.equal(await copy.inputValue("#moon-splitter"), "C");
    assert.equal(await copy.inputValue("#target"), "51");
    assert.equal(copy.url(), shared, "the address stays the link");
  } finally {
    await other.close();
  }
});

test("share link: precedence over storage, missing keys, labels and bad values", async () => {
  const stored = await open(browser, link(workedExample("sword")));
  await stored.close();

  // A link without will, with a target label and lower-case rank labels.
  const query = workedExample("spear").replace("will=300&", "").replace("target=4", "target=" + encodeURIComponent("에피소드1 보스 최대"))
    .replace("moon-splitter=A", "moon-splitter=" + encodeURIComponent("a랭크"));
  const page = await open(browser, link(query));
  assert.equal(await page.isChecked("#weapon-spear"), true, "the link wins over the stored Dual Sword setup");
  assert.equal(await page.inputValue("#will"), "", "a missing key leaves its field empty");
  assert.equal(await page.inputValue("#target"), "4");
  assert.equal(await page.inputValue("#moon-splitter"), "A");
  assert.match(await alertText(page), /입력값이 정확치 않습니다[\s\S]*의 지: 비어 있습니다/);
  assert.equal(await page.locator("#results tr[data-row]").count(), 0);

  const bad = workedExample("sword").replace("attack=8000", "attack=12abc").replace("gut-stinger=A", "gut-stinger=Z")
    .replace("weapon=sword", "weapon=axe");
  const marked = await open(browser, link(bad));
  assert.equal(await marked.inputValue("#attack"), "12abc", "the text stays as given");
  assert.equal(await invalid(marked, "#attack"), "true");
  assert.match(await noteOf(marked, "attack"), /정수만/);
  assert.equal(await marked.inputValue("#gut-stinger"), "");
  assert.equal(await invalid(marked, "#gut-stinger"), "true");
  assert.match(await noteOf(marked, "gut-stinger"), /Z/);
  assert.equal(await invalid(marked, "#weapon-sword"), "true");
  assert.match(await noteOf(marked, "weapon"), /axe/);
  assert.equal(await marked.locator("#results tr[data-row]").count(), 0);
  assert.match(await alertText(marked), /공격력[\s\S]*거트 스팅어/);

  // Choosing a rank clears the mark; the attack is still bad.
  await marked.selectOption("#gut-stinger", "B");
  assert.equal(await invalid(marked, "#gut-stinger"), null);
  assert.equal(await invalid(marked, "#attack"), "true");

  // The address and the kept setup hold the marked texts as given, a line
  // break the text field dropped included, so a reload shows the same marks.
  const broken = workedExample("sword").replace("attack=8000", "attack=8%0A000").replace("gut-stinger=A", "gut-stinger=Z");
  const held = await open(browser, link(broken));
  const address = () => new URL(held.url()).hash.slice(1);
  assert.equal(await invalid(held, "#attack"), "true");
  assert.match(address(), /(^|&)attack=8%0A000(&|$)/);
  assert.match(address(), /(^|&)gut-stinger=Z(&|$)/);
  await held.waitForFunction((query) => localStorage.getItem("veltrane.setup") === query, address());
  await held.goto(server.url);
  await held.waitForSelector("html[data-ready]");
  assert.equal(await invalid(held, "#attack"), "true", "the kept setup marks the attack again");
  assert.equal(await invalid(held, "#gut-stinger"), "true");
  assert.match(address(), /(^|&)attack=8%0A000(&|$)/);
});

test("share link: one with no setup leaves the kept one; a key given twice is marked; outside text shown safely", async () => {
  const kept = await open(browser, link(workedExample("spear")));
  const swordNumbers = await readResults(await open(browser, link(workedExample("sword"))));
  const address = (page) => new URL(page.url()).hash.slice(1);
  const stored = (page) => page.evaluate(() => localStorage.getItem("veltrane.setup"));
  await kept.waitForFunction((query) => localStorage.getItem("veltrane.setup") === query, workedExample("sword"));

  // Opened with no setup key after '#': the kept setup opens, and the page says why.
  for (const fragment of ["builds", "hello", "weap"]) {
    const page = await open(browser, link(fragment));
    assert.deepEqual(await readResults(page), swordNumbers, `#${fragment}: the kept setup's numbers`);
    assert.equal(await page.isChecked("#weapon-sword"), true);
    assert.match(await page.innerText("#link-note"), new RegExp(`링크에 설정이 없습니다 \\(#${fragment}\\)`));
    assert.equal(address(page), workedExample("sword"), "the address holds the setup shown");
    assert.equal(await stored(page), workedExample("sword"), "the kept setup is unchanged");
  }

  // A link with no setup pasted into the open page's address changes nothing.
  const page = await open(browser, link(workedExample("sword")));
  await page.evaluate(() => (location.hash = "#%E2%80%AEdlrow"));
  await page.waitForFunction(() => !document.getElementById("link-note").hidden);
  const note = await page.innerText("#link-note");
  assert.match(note, /^링크에 설정이 없습니다 \(#\S*dlrow\)\. 지금 설정을 그대로 두었습니다\.$/);
  assert.ok(!note.includes("\u202E"), "a direction character is shown escaped or encoded, never applied");
  assert.deepEqual(await readResults(page), swordNumbers);
  await page.waitForFunction((query) => location.hash === "#" + query, workedExample("sword"));
  await page.fill("#attack", "8001");
  assert.equal(await page.isHidden("#link-note"), true, "the note goes at the next edit");

  // A key given twice: its field is marked as a file's would be, nothing is
  // computed, the address gives it twice again, and a reload marks it as before.
  const twice = await open(browser, link(workedExample("sword") + "&attack=9000"));
  assert.equal(await twice.inputValue("#attack"), "8000", "the first text");
  assert.equal(await invalid(twice, "#attack"), "true");
  assert.equal(await noteOf(twice, "attack"), "항목이 두 번 있습니다");
  assert.equal(await twice.locator("#results tr[data-row]").count(), 0);
  assert.equal((address(twice).match(/(^|&)attack=8000(?=&|$)/g) || []).length, 2, address(twice));
  await twice.reload();
  await twice.waitForSelector("html[data-ready]");
  assert.equal(await noteOf(twice, "attack"), "항목이 두 번 있습니다");
  await twice.fill("#attack", "8000");
  assert.equal(await invalid(twice, "#attack"), null, "typed anew, the text is the player's");
  assert.deepEqual(await readResults(twice), swordNumbers);

  // A value that is no value of its part is quoted with the model's rule.
  const bidi = await open(browser, link(workedExample("sword").replace("gut-stinger=A", "gut-stinger=%E2%80%AEZ%0A")));
  assert.equal(await noteOf(bidi, "gut-stinger"), '읽을 수 없는 값입니다: "\\u202EZ\\u000A"');
  assert.deepEqual([...kept.errors, ...page.errors, ...twice.errors, ...bidi.errors], []);
});

test("share link cut short at every length: the model's reading, or the kept setup left as it is", async () => {
  const full = workedExample("spear", true).replace("target=4", `target=${encodeURIComponent("에피소드1 보스 최대")}`);
  const page = await open(browser, link(workedExample("sword")));
  await page.waitForSelector("html[data-ready]");
  let before = await page.evaluate(() => location.hash);
  for (let length = 1; length <= full.length; length++) {
    const query = full.slice(0, length);
    const shown = await page.evaluate(async (query) => {
      location.hash = "#" + query;
      for (let i = 0; i < 3; i++) await new Promise((resolve) => setTimeout(resolve));
      const field = (key) => document.getElementById(key);
      const weapon = document.querySelector('input[name="weapon"]:checked');
      const texts = { weapon: weapon ? weapon.value : "", liberate: field("liberate").checked ? "1" : "0" };
      for (const el of document.querySelectorAll("#setup input[type=text], #setup select")) texts[el.name] = el.value;
      const invalid = [...document.querySelectorAll('[aria-invalid="true"]')].map((el) => el.name);
      return { hash: location.hash, note: !field("link-note").hidden, texts, invalid };
    }, query);
    const read = v.readLink(query);
    if (read.empty) {
      assert.equal(shown.note, true, `#${query}: the page says the link held no setup`);
      assert.equal(shown.hash, before, `#${query}: the setup kept is left as it is`);
      continue;
    }
    assert.equal(shown.note, false, `#${query}`);
    const form = v.formTexts(query);
    for (const [key, text] of Object.entries(form)) {
      if (key in read.bad) assert.ok(shown.invalid.includes(key), `#${query}: ${key} marked`);
      else if (key === "liberate") assert.equal(shown.texts.liberate, text || "0", `#${query}: liberate`);
      else assert.equal(shown.texts[key], text, `#${query}: ${key}`);
    }
    before = shown.hash;
  }
  assert.deepEqual(page.errors, []);
});

test("local storage: the setup comes back on the next visit", async () => {
  const page = await open(browser, server.url);
  await fillWorkedExample(page, "sword");
  await page.selectOption("#windmill", "F");
  const before = await readResults(page);

  const again = await open(browser, server.url);
  assert.equal(await again.inputValue("#attack"), "8000");
  assert.equal(await again.inputValue("#windmill"), "F");
  assert.equal(await again.isChecked("#weapon-sword"), true);
  assert.deepEqual(await readResults(again), before);

  // Emptying the form empties what is kept.
  for (const key of ["attack", "balance", "will", "agility", "extra"]) await again.fill(`#${key}`, "");
  for (const key of ["target", ...skills]) await again.selectOption(`#${key}`, "");
  await again.evaluate(() => { for (const r of document.querySelectorAll('[name="weapon"]')) r.checked = false; });
  await again.dispatchEvent("#attack", "input");
  const third = await open(browser, server.url);
  assert.equal(await third.inputValue("#attack"), "");
  assert.equal(new URL(third.url()).hash, "");
});

test("refusals and bad number fields: the message, the field, and no numbers", async () => {
  const cases = [
    { field: "#weapon-sword", change: (p) => p.evaluate(() => (document.getElementById("weapon-sword").checked = false)),
      alert: /좌측 무기중 하나를 선택해 주세요[\s\S]*무기: 선택되지 않았습니다/, why: "no weapon" },
    { field: "#attack", change: (p) => p.fill("#attack", "0"), alert: /입력값이 정확치 않습니다[\s\S]*공격력: 0이면 계산할 수 없습니다/, why: "a zero" },
    { field: "#target", change: (p) => p.selectOption("#target", ""), alert: /대상체: 선택되지 않았습니다/, why: "no target" },
    { field: "#critical-hit", change: (p) => p.selectOption("#critical-hit", ""), alert: /크리티컬 히트: 선택되지 않았습니다/, why: "a rank the sword reads" },
    { field: "#balance", change: (p) => p.fill("#balance", "12abc"), alert: /밸런스: 정수만/, why: "never a number from part of a text" },
    { field: "#will", change: (p) => p.fill("#will", "2147483648"), alert: /의 지: 정수만/, why: "past 32 bits" },
    { field: "#agility", change: (p) => p.fill("#agility", " 200"), alert: /민 첩: 정수만/, why: "a blank" },
    { field: "#extra", change: (p) => p.fill("#extra", "+5"), alert: /추가 피해: 정수만/, why: "a plus sign" },
    { field: "#attack", change: (p) => p.fill("#attack", "1,2"), alert: /공격력: 정수만/, why: "a comma that groups no three digits" },
  ];
  const page = await open(browser, link(workedExample("sword")));
  for (const c of cases) {
    await page.goto(link(workedExample("sword")));
    await page.waitForSelector("html[data-ready]");
    await c.change(page);
    await page.dispatchEvent("#attack", "input");
    assert.match(await alertText(page), c.alert, c.why);
    assert.equal(await invalid(page, c.field), "true", c.why);
    assert.equal(await page.locator("#results tr[data-row]").count(), 0, c.why);
    assert.equal(await page.isVisible("#base-line"), false, c.why);
  }

  // What the check does not look at passes.
  await page.goto(link(workedExample("sword").replace("moon-splitter=A&", "").replace("extra=40", "extra=-2147483648")));
  await page.waitForSelector("html[data-ready]");
  assert.equal(await page.locator("#results tr[data-row]").count(), 24, "the sword reads no Moon Splitter");
  await page.check("#weapon-spear");
  assert.match(await alertText(page), /문 스플리터: 선택되지 않았습니다/);
});

test("keyboard alone: Tab through the form, Enter keeps everything", async () => {
  const page = await open(browser, server.url);
  await page.evaluate(() => (window.notReloaded = true));
  const press = (key, times = 1) => Array.from({ length: times }).reduce((p) => p.then(() => page.keyboard.press(key)), Promise.resolve());
  const focused = () => page.evaluate(() => document.activeElement.id);

  await page.keyboard.press("Tab");
  assert.equal(await focused(), "weapon-sword", "the form starts with the weapon");
  await page.keyboard.press("Space");
  for (const [key, value] of [["attack", "8000"], ["balance", "80"], ["will", "300"], ["agility", "200"], ["extra", "40"]]) {
    await page.keyboard.press("Tab");
    assert.equal(await focused(), key);
    await page.keyboard.type(value);
  }
  // Enter in a field submits the form: nothing may be lost.
  await page.keyboard.press("Enter");
  assert.equal(await page.evaluate(() => window.notReloaded), true, "Enter in a field reloaded the page");
  assert.equal(await page.inputValue("#extra"), "40");
  assert.equal(await focused(), "extra");
  // Tab past the rank lists to "랭크 최대 설정" and the target list.
  while ((await focused()) !== "rank-max") await page.keyboard.press("Tab");
  await page.keyboard.press("Enter");
  while ((await focused()) !== "target") await page.keyboard.press("Tab");
  await press("ArrowDown", 5); // past the empty entry to position 4
  await page.keyboard.press("Tab");
  assert.equal(await focused(), "calculate");
  await page.keyboard.press("Enter");

  assert.equal(await page.evaluate(() => window.notReloaded), true, "the calculate button reloaded the page");
  assert.equal(await page.inputValue("#attack"), "8000");
  assert.equal(await page.inputValue("#target"), "4");
  assert.deepEqual(texts(await readResults(page)), expected.sword);

  // Every field has its label.
  const unlabelled = await page.$$eval("input, select", (els) => els.filter((e) => e.labels.length === 0).map((e) => e.id));
  assert.deepEqual(unlabelled, []);
});

test("360 px wide: no sideways scrolling, the table fits; dark mode", async () => {
  const phone = await chromium.newContext({ viewport: { width: 360, height: 780 }, colorScheme: "dark" });
  try {
    for (const weapon of ["sword", "spear"]) {
      const page = await open(phone, link(workedExample(weapon, true)));
      const sizes = await page.evaluate(() => ({
        page: document.documentElement.scrollWidth,
        screen: window.innerWidth,
        table: document.querySelector(".table-box").scrollWidth,
        box: document.querySelector(".table-box").clientWidth,
        lines: [...document.querySelectorAll("#results td")].filter((td) => td.getClientRects().length > 1).length,
        background: getComputedStyle(document.body).backgroundColor,
      }));
      assert.ok(sizes.page <= sizes.screen, `${weapon}: page ${sizes.page} px on a ${sizes.screen} px screen`);
      assert.ok(sizes.table <= sizes.box, `${weapon}: table ${sizes.table} px in a ${sizes.box} px box`);
      const [r, g, b] = sizes.background.match(/\d+/g).map(Number);
      assert.ok(r + g + b < 150, `dark background, got ${sizes.background}`);
    }
  } finally {
    await phone.close();
  }
});

test("copy: the table as tab-separated text, and the link", async () => {
  await browser.grantPermissions(["clipboard-read", "clipboard-write"], { origin: server.url });
  const page = await open(browser, link(workedExample("spear")));
  await page.click("#copy-table");
  await page.waitForFunction(() => document.getElementById("copy-status").textContent !== "");
  const lines = (await page.evaluate(() => navigator.clipboard.readText())).split("\n");
  assert.equal(lines[0], "공격\t일반 최소\t크리티컬 최소\t일반 최대\t크리티컬 최대");
  assert.equal(lines[1], ["1 평타 :", ...expected.spear[0]].join("\t"));
  assert.equal(lines[16], ["SP/ 퓨리 No.7 :", ...expected.spear[15]].join("\t"));
  assert.equal(lines.length, 18, "heading, 16 rows, final newline");

  await page.click("#copy-link");
  await page.waitForFunction(() => document.getElementById("copy-status").textContent.includes("링크"));
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), page.url());
});
