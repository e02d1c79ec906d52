// Pictures of the page for the README, in headless chromium: the worked
// example on a desktop screen, and on a 360 px phone in light and dark mode;
// a comparison: the worked example pinned as A against more attack, with
// the advice below it; and, at desktop and phone width, a row's breakdown, the
// shelf of builds and the plan to a goal build.
//
//   node tests/web/screenshot.mjs [OUTPUT_DIR]   (default docs/screenshots)
import path from "node:path";
import { launch } from "./browser.mjs";
import { root, serve, workedExample } from "./site.mjs";

const outputDir = process.argv[2] || path.join(root, "docs/screenshots");

const shots = [
  { file: "web-desktop.png", weapon: "sword", liberate: false, viewport: { width: 1280, height: 900 }, colorScheme: "light" },
  { file: "web-phone.png", weapon: "spear", liberate: true, viewport: { width: 360, height: 780 }, colorScheme: "light" },
  { file: "web-phone-dark.png", weapon: "spear", liberate: true, viewport: { width: 360, height: 780 }, colorScheme: "dark" },
  { file: "web-compare.png", weapon: "sword", liberate: false, viewport: { width: 1280, height: 900 }, colorScheme: "light", compare: "8600" },
];
const DESKTOP = { width: 1280, height: 900 };
const PHONE = { width: 360, height: 780 };
for (const [size, viewport] of [["desktop", DESKTOP], ["phone", PHONE]]) {
  const base = { weapon: "sword", liberate: false, viewport, colorScheme: "light" };
  shots.push(
    { ...base, file: `web-breakdown-${size}.png`, act: breakdown },
    { ...base, file: `web-builds-${size}.png`, act: shelf, element: "#builds" },
    { ...base, file: `web-plan-${size}.png`, act: goalPlan, element: "#plan" }
  );
}

// The breakdown of the 4-hit smash after the fifth needle, open over the table.
async function breakdown(page) {
  await page.click('button[data-explain="18"]');
}

// A build saved from a share link pasted into the address bar: the worked
// example with some of its values changed.
async function saveBuild(page, name, changes = {}) {
  const query = new URLSearchParams(workedExample("sword"));
  for (const [key, value] of Object.entries(changes)) query.set(key, value);
  await page.evaluate((q) => (location.hash = q), query.toString());
  await page.waitForFunction((a) => document.getElementById("attack").value === a, query.get("attack"));
  await page.fill("#build-name", name);
  await page.click("#save-build");
  await page.waitForSelector("#builds[data-ready]:not([aria-busy])", { state: "attached" });
}

// Three builds on the shelf: this week's, a guide's and next week's.
async function shelf(page) {
  await saveBuild(page, "지금 빌드", { attack: "7400", will: "250", "combat-mastery": "9", windmill: "B" });
  await saveBuild(page, "가이드 빌드");
  await saveBuild(page, "다음 주", { attack: "7800" });
}

// From this week's build to the guide's, by the mean of every row.
async function goalPlan(page) {
  await shelf(page);
  await page.click('#build-list li[data-build="지금 빌드"] button[data-action="open"]');
  await page.click('#build-list li[data-build="가이드 빌드"] button[data-action="goal"]');
  await page.waitForSelector("#plan-table:not([hidden])");
}

const server = await serve();
const chromium = await launch();
try {
  for (const shot of shots) {
    const context = await chromium.newContext({ viewport: shot.viewport, colorScheme: shot.colorScheme });
    const page = await context.newPage();
    await page.goto(`${server.url}#${workedExample(shot.weapon, shot.liberate)}`);
    await page.waitForSelector("html[data-ready]");
    if (shot.compare) {
      await page.click("#pin");
      await page.fill("#attack", shot.compare);
      await page.waitForSelector("#pinned-line:not([hidden])");
    }
    if (shot.act) await shot.act(page);
    const file = path.join(outputDir, shot.file);
    if (shot.element) await page.locator(shot.element).screenshot({ path: file });
    else await page.screenshot({ path: file, fullPage: !shot.act });
    console.log(file);
    await context.close();
  }
} finally {
  await chromium.close();
  await server.close();
}
