// Setups per second of the JavaScript module's evaluate under node: N
// pseudo-random setups of both weapons (a fixed seed), each run timed whole,
// the median of the runs reported, with what one call of each other function
// takes beside it. With --against, a second package (another build's, or a
// copy made before a change) is loaded beside the first and the two take
// turns, run by run, so that both see the same load on a shared machine; the
// ratio of their medians is reported.
//   node bench/module-bench.mjs [PACKAGE_DIR] [--against OTHER_DIR] [--setups N] [--runs R]
import os from "node:os";
import { benchmarkArgs } from "./args.mjs";

const { packageDir, againstDir, v, other, setups: count, runs } = await benchmarkArgs({ setups: 100000, runs: 7 });

let state = 20261217;
const next = (n) => {
  state = (state * 1103515245 + 12345) % 2147483648;
  return state % n;
};
const setups = [];
for (let i = 0; i < count; i++) {
  const ranks = {};
  for (const part of v.parts) if (part.kind === "rank") ranks[part.key] = part.choices[next(part.choices.length)][0];
  setups.push({
    weapon: next(2) ? "sword" : "spear",
    attack: 5000 + next(5000), balance: 20 + next(80), will: 1 + next(500), agility: 1 + next(500), extra: next(200),
    target: next(59), ranks, liberate: next(2) === 1,
  });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
// Setups a second of wall time, and of the process's CPU time, which a shared
// machine's other work disturbs less (it counts node's own helper threads too).
const evaluateRun = (model) => {
  const start = process.hrtime.bigint();
  const cpu = process.cpuUsage();
  let rows = 0;
  for (const setup of setups) rows += model.evaluate(setup).rows.length;
  const { user, system } = process.cpuUsage(cpu);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (rows === 0) throw new Error("nothing evaluated");
  return { wall: count / seconds, cpu: count / ((user + system) / 1e6) };
};
const results = [];
const otherResults = [];
for (let r = 0; r < runs; r++) {
  results.push(evaluateRun(v));
  if (other) otherResults.push(evaluateRun(other));
}
const medianOf = (xs, key) => median(xs.map((x) => x[key]));
const report = (name, xs) =>
  console.log(`evaluate${name}: ${Math.round(medianOf(xs, "wall"))} setups a second (median of ${runs} runs of ${count}; ` +
    `slowest run ${Math.round(Math.min(...xs.map((x) => x.wall)))}; ${Math.round(medianOf(xs, "cpu"))} a second of CPU time)`);
report(other ? ` (${packageDir})` : "", results);
if (other) {
  report(` (${againstDir})`, otherResults);
  const ratio = (key) => (medianOf(results, key) / medianOf(otherResults, key)).toFixed(2);
  console.log(`ratio: ${ratio("wall")} (of CPU time ${ratio("cpu")}); ` +
    `load average ${os.loadavg().map((x) => x.toFixed(2)).join(", ")}`);
}

// One call of each of the others, in microseconds (median of runs of 2000 calls).
const setup = setups[0];
const text = v.writeSetup(setup);
const calls = {
  compare: () => v.compare(setup, setups[1]),
  advise: () => v.advise(setup),
  readSetup: () => v.readSetup(text),
  writeSetup: () => v.writeSetup(setup),
  readLink: () => v.readLink(v.writeLink(setup)),
};
for (const [name, call] of Object.entries(calls)) {
  const times = [];
  for (let r = 0; r < 5; r++) {
    const start = process.hrtime.bigint();
    for (let i = 0; i < 2000; i++) call();
    times.push(Number(process.hrtime.bigint() - start) / 1e3 / 2000);
  }
  console.log(`${name}: ${median(times).toFixed(1)} µs a call`);
}
