// Pictures of the page for the README, in headless chromium: the worked
// example on a desktop screen, and on a 360 px phone in light and dark mode;
// and a comparison: the worked example pinned as A against more attack, with
// the advice below it.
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
    const file = path.join(outputDir, shot.file);
    await page.screenshot({ path: file, fullPage: true });
    console.log(file);
    await context.close();
  }
} finally {
  await chromium.close();
  await server.close();
}
