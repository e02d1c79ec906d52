// How long a file of builds as large as a setup file may be takes to read:
// veltrane-calc --setup FILE --build NAME (the whole process) and the
// JavaScript module's readBuilds under node (the call alone, in a process of
// its own). The files are made once: the most builds that fit (short names,
// small setups) and the page's export of whole setups, each just under
// max_setup_size, the build asked for the last one. Each program and package
// takes turns with the others given, the median of the runs reported; a run
// past the time limit is stopped and counted as the limit.
//   node bench/builds-bench.mjs CALC PACKAGE_DIR [--against-calc PROGRAM] [--against-package DIR]
//        [--builds N] [--runs R] [--limit SECONDS]
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import path from "node:path";

const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  return i < 0 ? undefined : args[i + 1];
};
const [calc, packageDir] = args;
const runs = Number(option("--runs") ?? 5);
const limit = Number(option("--limit") ?? 60);
const count = option("--builds") === undefined ? Infinity : Number(option("--builds"));
const calcs = [calc, option("--against-calc")].filter(Boolean);
const packages = [packageDir, option("--against-package")].filter(Boolean).map((p) => path.resolve(p));

const { load } = await import(path.join(packages[0], "veltrane.mjs"));
const v = await load();

const ranks = Object.fromEntries(v.parts.filter((p) => p.kind === "rank").map((p) => [p.key, p.choices.at(-1)[0]]));
const whole = { weapon: "sword", attack: 8000, balance: 80, will: 300, agility: 200, extra: 40, target: 4, ranks };

// Builds as long as they fit under the size limit (or `count` of them), the
// last one a whole setup under the name asked for.
function file(make, separator, end) {
  const last = JSON.stringify({ name: "asked", setup: whole });
  const parts = [];
  const bytes = (text) => Buffer.byteLength(text);
  let size = bytes('{"builds": [') + bytes(last) + bytes(end);
  for (let i = 0; i < count; i++) {
    const build = make(i);
    if (size + bytes(build) + bytes(separator) > v.maxSetupSize) break;
    parts.push(build);
    size += bytes(build) + bytes(separator);
  }
  return { builds: parts.length + 1, text: '{"builds": [' + [...parts, last].join(separator) + end };
}

const dir = mkdtempSync(path.join(tmpdir(), "veltrane-builds-bench-"));
process.on("exit", () => rmSync(dir, { recursive: true, force: true }));
const files = [];
{
  // The most builds a file can hold: "b" and a number, a setup of one statistic.
  const { builds, text } = file((i) => `{"name":"b${i}","setup":{"attack":${i % 10000}}}`, ",", "]}");
  files.push({ what: "short builds", builds, text });
}
{
  // The page's export: the model's own pretty form, every setup whole.
  const { builds, text } = file(
    (i) => JSON.stringify({ name: `내 빌드 ${i}`, setup: { ...whole, attack: 5000 + (i % 5000) } }, null, 2),
    ",\n",
    "\n]}\n"
  );
  files.push({ what: "whole setups, pretty", builds, text });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// One run of veltrane-calc, in seconds (the limit if it is stopped).
function timeCalc(program, filePath) {
  const start = process.hrtime.bigint();
  const run = spawnSync(program, ["--setup", filePath, "--build", "asked", "--format", "json"], {
    timeout: limit * 1000,
    maxBuffer: 1 << 24,
  });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (run.error?.code === "ETIMEDOUT" || run.signal) return limit;
  if (run.status !== 0) throw new Error(`${program}: status ${run.status}: ${run.stderr}`);
  return seconds;
}

// One call of readBuilds, in seconds, in a node process of its own (so that a
// call past the limit can be stopped).
const reader = `
  const [pkg, file] = process.argv.slice(1);
  const { load } = await import(pkg + "/veltrane.mjs");
  const v = await load();
  const text = (await import("node:fs")).readFileSync(file, "utf8");
  const start = process.hrtime.bigint();
  const read = v.readBuilds(text);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (read.error) throw new Error(read.error.message);
  console.log(seconds, read.builds.length);`;
function timeModule(pkg, filePath, builds) {
  const run = spawnSync(process.execPath, ["--input-type=module", "-e", reader, pkg, filePath], {
    timeout: limit * 1000,
    encoding: "utf8",
  });
  if (run.error?.code === "ETIMEDOUT" || run.signal) return limit;
  if (run.status !== 0) throw new Error(`${pkg}: ${run.stderr}`);
  const [seconds, read] = run.stdout.trim().split(" ").map(Number);
  if (read !== builds) throw new Error(`${pkg}: ${read} builds read of ${builds}`);
  return seconds;
}

// JSON.parse of the file itself, for scale: what making its objects in
// JavaScript takes at the least, whoever reads it.
const parser = `
  const text = (await import("node:fs")).readFileSync(process.argv[1], "utf8");
  const start = process.hrtime.bigint();
  const read = JSON.parse(text);
  console.log(Number(process.hrtime.bigint() - start) / 1e9, read.builds.length);`;
function timeParse(filePath) {
  const run = spawnSync(process.execPath, ["--input-type=module", "-e", parser, filePath], { encoding: "utf8" });
  if (run.status !== 0) throw new Error(run.stderr);
  return Number(run.stdout.split(" ")[0]);
}

const shown = (seconds) => (seconds >= limit ? `> ${limit} s` : `${seconds.toFixed(3)} s`);
for (const f of files) {
  const filePath = path.join(dir, "builds.json");
  writeFileSync(filePath, f.text);
  console.log(`${f.what}: ${f.builds.toLocaleString("en")} builds, ${(Buffer.byteLength(f.text) / 1048576).toFixed(2)} MiB`);
  const times = new Map([...calcs, ...packages, "parse"].map((k) => [k, []]));
  // Taking turns, so that a change in the machine's load falls on all alike.
  for (let r = 0; r < runs; r++) {
    for (const c of calcs) times.get(c).push(timeCalc(c, filePath));
    for (const p of packages) times.get(p).push(timeModule(p, filePath, f.builds));
    times.get("parse").push(timeParse(filePath));
  }
  for (const c of calcs) console.log(`  veltrane-calc ${c}: median ${shown(median(times.get(c)))} of ${runs}`);
  for (const p of packages) console.log(`  readBuilds ${p}: median ${shown(median(times.get(p)))} of ${runs}`);
  console.log(`  JSON.parse of the file: median ${shown(median(times.get("parse")))} of ${runs}`);
  console.log(`  load average ${loadavg().map((x) => x.toFixed(1)).join(", ")}`);
}
