// Lighthouse's mobile run (its default: a mid-range phone on a slow network,
// simulated) of the site's share link of the worked example, against a blank
// page served the same way, the runs of the two taking turns in one run so
// that both meet the same machine: the performance score, total blocking time,
// first contentful paint, largest contentful paint and speed index, medians
// and ranges, and the SEO score. The pages are served compressed (gzip), as
// static hosts serve them: Lighthouse's simulation counts the bytes sent. With
// --against DIR another build of the site takes turns too. Not a test: it
// asserts nothing.
//
//   node bench/web/lighthouse.mjs [--against DIR] [RUNS]
import lighthouse from "lighthouse";
import * as chromeLauncher from "chrome-launcher";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { loadavg, tmpdir } from "node:os";
import path from "node:path";
import { serve as serveSite, siteDir, workedExample } from "../../tests/web/site.mjs";

const args = process.argv.slice(2);
const at = args.indexOf("--against");
const against = at < 0 ? null : args.splice(at, 2)[1];
const runs = Number(args[0] || 5);

// Nothing to do, in the page's language, with a title and a description, so
// that the blank page loses no point the site could not lose as well.
const blankPage = `<!doctype html><html lang="ko"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>Veltrane</title>
<meta name="description" content="Veltrane"><link rel="icon" href="data:,"></head>
<body><p>Veltrane</p></body></html>`;
// Served as a static host serves them, compressed.
const serve = (dir) => serveSite(dir, { compressed: true });

const blankDir = await mkdtemp(path.join(tmpdir(), "veltrane-blank-"));
await writeFile(path.join(blankDir, "index.html"), blankPage);

const pages = [{ name: "site", server: await serve(siteDir), query: "#" + workedExample("sword") }];
if (against) pages.push({ name: `against ${against}`, server: await serve(path.resolve(against)), query: "#" + workedExample("sword") });
pages.push({ name: "blank page", server: await serve(blankDir), query: "" });

const chrome = await chromeLauncher.launch({
  chromePath: process.env.VELTRANE_CHROMIUM || "/usr/bin/chromium",
  chromeFlags: ["--headless=new", "--no-sandbox", "--disable-gpu"],
});
const figures = new Map(pages.map((p) => [p.name, []]));
const loads = [];
try {
  for (let run = 0; run < runs; run++)
    for (const page of pages) {
      loads.push(loadavg()[0]);
      const { lhr } = await lighthouse(page.server.url + page.query, {
        port: chrome.port,
        output: "json",
        logLevel: "error",
        onlyCategories: ["performance", "seo"],
      });
      const audit = (id) => lhr.audits[id].numericValue;
      figures.get(page.name).push({
        score: Math.round(lhr.categories.performance.score * 100),
        seo: Math.round(lhr.categories.seo.score * 100),
        tbt: audit("total-blocking-time"),
        fcp: audit("first-contentful-paint"),
        lcp: audit("largest-contentful-paint"),
        si: audit("speed-index"),
      });
    }
} finally {
  await chrome.kill();
  for (const page of pages) await page.server.close();
  await rm(blankDir, { recursive: true, force: true });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const range = (values) => `${Math.min(...values).toFixed(0)} to ${Math.max(...values).toFixed(0)}`;
console.log(`Lighthouse 12.2.3, mobile, ${runs} runs each, taking turns; load average ${range(loads)} (1 minute)`);
console.log("page | performance | total blocking time | first contentful paint | largest contentful paint | speed index | SEO");
for (const [name, list] of figures) {
  const of = (key) => list.map((f) => f[key]);
  const cell = (key, unit = "") => `${median(of(key)).toFixed(0)}${unit} (${range(of(key))})`;
  console.log(`${name} | ${cell("score")} | ${cell("tbt", " ms")} | ${cell("fcp", " ms")} | ${cell("lcp", " ms")} | ${cell("si", " ms")} | ${cell("seo")}`);
}
