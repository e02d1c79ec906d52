// Measures the page in headless chromium on this machine (not a test: it
// asserts nothing, it prints figures for the README):
//   - the site's size;
//   - a share link: from navigation to the numbers in the page, and to the
//     next frame after them, each load in a new context (nothing cached);
//   - one edit: from changing a field to every number rewritten and the page
//     laid out again (style and layout included; painting follows in the next
//     frame), for an edit of the attack and for a change of weapon, which
//     rebuilds the table.
// Medians, 90th percentiles and maxima; the machine's load is printed too,
// since other work on it slows every figure.
//
//   node tests/web/measure.mjs [LOADS [EDITS]]
import { readdir, readFile, stat } from "node:fs/promises";
import { gzipSync } from "node:zlib";
import { loadavg } from "node:os";
import path from "node:path";
import { launch } from "./browser.mjs";
import { serve, siteDir, workedExample } from "./site.mjs";

const loads = Number(process.argv[2] || 30);
const edits = Number(process.argv[3] || 200);

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(1)} ms, 90% ${at(0.9).toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms (${values.length} runs)`;
}

async function siteSize() {
  let bytes = 0;
  let gzipped = 0;
  const files = await readdir(siteDir);
  for (const file of files) {
    const full = path.join(siteDir, file);
    if (!(await stat(full)).isFile()) continue;
    const content = await readFile(full);
    bytes += content.length;
    gzipped += gzipSync(content, { level: 9 }).length;
  }
  return { files, bytes, gzipped };
}

// Marks the first frame after the results: two animation frames on, the first
// frame with the numbers has been drawn.
// (Set up before the page's own scripts, when the document has no element yet.)
function markNextFrame() {
  new MutationObserver((_, observer) => {
    if (!document.documentElement || !document.documentElement.dataset.ready) return;
    observer.disconnect();
    requestAnimationFrame(() => requestAnimationFrame(() => performance.mark("measure-next-frame")));
  }).observe(document, { attributes: true, subtree: true, attributeFilter: ["data-ready"] });
}

async function shareLink(chromium, url, count) {
  const inPage = [];
  const framed = [];
  for (let i = 0; i < count; i++) {
    const context = await chromium.newContext();
    const page = await context.newPage();
    await page.addInitScript(markNextFrame);
    await page.goto(url);
    await page.waitForFunction(() => performance.getEntriesByName("measure-next-frame").length > 0);
    const [results, frame] = await page.evaluate(() =>
      ["veltrane-first-results", "measure-next-frame"].map((n) => performance.getEntriesByName(n)[0].startTime)
    );
    inPage.push(results);
    framed.push(frame);
    await context.close();
  }
  return { inPage, framed };
}

async function editTimes(chromium, url) {
  const context = await chromium.newContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector("html[data-ready]");
  const times = await page.evaluate((count) => {
    const attack = document.getElementById("attack");
    const radios = [document.getElementById("weapon-sword"), document.getElementById("weapon-spear")];
    const timed = (change) => {
      const start = performance.now();
      change();
      void document.body.offsetHeight; // style and layout, now
      return performance.now() - start;
    };
    const attackEdits = [];
    const weaponChanges = [];
    for (let i = 0; i < count; i++) {
      attackEdits.push(
        timed(() => {
          attack.value = String(8000 + (i % 97));
          attack.dispatchEvent(new Event("input", { bubbles: true }));
        })
      );
      const radio = radios[i % 2];
      weaponChanges.push(
        timed(() => {
          radio.checked = true;
          radio.dispatchEvent(new Event("input", { bubbles: true }));
        })
      );
    }
    const cells = document.querySelectorAll("#results td").length;
    return { attackEdits, weaponChanges, cells };
  }, edits);
  await context.close();
  return times;
}

const server = await serve();
const chromium = await launch();
try {
  const url = `${server.url}#${workedExample("sword")}`;
  const size = await siteSize();
  // One load first, so that the browser's own start-up is not in the figures.
  await shareLink(chromium, url, 1);
  const link = await shareLink(chromium, url, loads);
  const edit = await editTimes(chromium, url);
  const load = loadavg().map((l) => l.toFixed(2)).join(", ");

  console.log(`machine load average (1, 5, 15 min) after the runs: ${load}`);
  console.log(`site: ${size.files.join(", ")}: ${size.bytes} bytes (${(size.bytes / 1024).toFixed(1)} KiB), ${size.gzipped} bytes gzipped`);
  console.log(`share link, navigation to numbers in the page: ${summary(link.inPage)}`);
  console.log(`share link, navigation to the next frame:       ${summary(link.framed)}`);
  console.log(`edit of the attack, every number and layout:    ${summary(edit.attackEdits)}`);
  console.log(`change of weapon, table rebuilt and layout:     ${summary(edit.weaponChanges)}`);
} finally {
  await chromium.close();
  await server.close();
}
