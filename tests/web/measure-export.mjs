// Measures "빌드 모두 내보내기" in headless chromium on this machine (not a
// test: it asserts nothing, it prints figures for docs/benchmarks.md): for a
// shelf of each size given, written straight into the page's store, the time
// from the click to the status that says what was written, the longest the
// page went without drawing a frame meanwhile, and the files downloaded. The
// machine is shared, so its load is printed beside the figures.
//   node tests/web/measure-export.mjs [N ...]   (40000 130000 when none is given)
import { loadavg } from "node:os";
import { launch } from "./browser.mjs";
import { serve } from "./site.mjs";
import { fillStore, settled } from "./shelf.mjs";

const sizes = process.argv.slice(2).map(Number);
if (!sizes.length) sizes.push(40000, 130000);

const server = await serve();
const chromium = await launch();
try {
  for (const count of sizes) {
    const context = await chromium.newContext({ viewport: { width: 1280, height: 720 }, acceptDownloads: true });
    const page = await context.newPage();
    await page.goto(server.url);
    await settled(page);
    await fillStore(page, count);
    await page.reload();
    await settled(page);
    const downloads = [];
    page.on("download", (download) => downloads.push(download.suggestedFilename()));
    await page.evaluate(() => {
      window.measureFrames = { last: performance.now(), longest: 0, start: 0, end: 0 };
      const frame = (now) => {
        const frames = window.measureFrames;
        if (frames.start) frames.longest = Math.max(frames.longest, now - frames.last);
        frames.last = now;
        if (!frames.end) requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
      document.getElementById("export-builds").addEventListener(
        "click",
        () => {
          window.measureFrames.start = window.measureFrames.last = performance.now();
        },
        { capture: true }
      );
      new MutationObserver((_, observer) => {
        if (!/내보냈습니다|내보내지 못했습니다/.test(document.getElementById("builds-status").textContent)) return;
        observer.disconnect();
        window.measureFrames.end = performance.now();
      }).observe(document.getElementById("builds-status"), { childList: true, subtree: true, characterData: true });
    });
    await page.click("#export-builds");
    await page.waitForFunction(() => window.measureFrames.end > 0, null, { timeout: 600000, polling: 100 });
    const { took, longest, said } = await page.evaluate(() => {
      const { start, end, last, longest } = window.measureFrames;
      return { took: end - start, longest: Math.max(longest, end - last), said: document.getElementById("builds-status").textContent };
    });
    console.log(
      `${count} builds: export ${took.toFixed(0)} ms, the longest without a frame ${longest.toFixed(0)} ms; ` +
        `${downloads.length} downloads; "${said}"; load ${loadavg()[0].toFixed(1)}`
    );
    await context.close();
  }
} finally {
  await chromium.close();
  await server.close();
}
