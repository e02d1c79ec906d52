// How long a file of builds as large as a setup file may be (16 MiB of the
// smallest builds, a name and an empty setup each) holds up the thread that
// reads it in the JavaScript module under node: readBuilds in one call,
// against buildsReader read in steps (the reader made, then next(step) until
// the end), each step timed with the JSON.parse of its answer, as a page's
// frame would pay for it. The two take turns in one process, run by run, and
// the medians of the runs are reported: the one call; the steps' total, the
// reader's making and the longest step of each run, by the wall clock and in
// CPU time. With --against, another package's readBuilds (another build's, or
// a copy made before a change) takes its turn too.
//   node bench/reader-bench.mjs [PACKAGE_DIR] [--against OTHER_DIR] [--step N] [--runs R]
import os from "node:os";
import v8 from "node:v8";
import vm from "node:vm";
import { benchmarkArgs } from "./args.mjs";

// Each timed run starts from a collected heap, so that no run pays for the
// garbage of the one before it (the one call's answer is hundreds of thousands of objects).
v8.setFlagsFromString("--expose-gc");
const collect = vm.runInNewContext("gc");

const { againstDir, v, other, step, runs } = await benchmarkArgs({ step: 2000, runs: 5 });

// As many builds as fit under the size limit: {"name":"N","setup":{}}.
const parts = [];
let size = Buffer.byteLength('{"builds": []}');
for (let i = 0; ; i++) {
  const build = `{"name":"${i}","setup":{}}`;
  const more = build.length + (i > 0 ? 1 : 0);
  if (size + more > v.maxSetupSize) break;
  parts.push(build);
  size += more;
}
const text = '{"builds": [' + parts.join(",") + "]}";
const count = parts.length;
parts.length = 0;

const ms = (start) => Number(process.hrtime.bigint() - start) / 1e6;
// The process's CPU time, which other work on a shared machine disturbs less
// than the wall clock (it counts node's own helper threads too).
const cpuMs = (start) => {
  const { user, system } = process.cpuUsage(start);
  return (user + system) / 1e3;
};

function oneCall(model) {
  const start = process.hrtime.bigint();
  const cpu = process.cpuUsage();
  const read = model.readBuilds(text);
  const took = { wall: ms(start), cpu: cpuMs(cpu) };
  if (read.builds?.length !== count) throw new Error(`readBuilds read ${read.builds?.length ?? read.error.message}`);
  return took;
}

function inSteps(model) {
  let start = process.hrtime.bigint();
  let cpu = process.cpuUsage();
  const reader = model.buildsReader(text);
  const making = ms(start);
  const makingCpu = cpuMs(cpu);
  let total = making;
  let totalCpu = makingCpu;
  let longest = 0;
  let longestCpu = 0;
  let read = 0;
  let steps = 1;
  for (;;) {
    start = process.hrtime.bigint();
    cpu = process.cpuUsage();
    const answer = reader.next(step);
    const took = ms(start);
    const tookCpu = cpuMs(cpu);
    totalCpu += tookCpu;
    longestCpu = Math.max(longestCpu, tookCpu);
    total += took;
    longest = Math.max(longest, took);
    steps++;
    if (answer.error) throw new Error(answer.error.message);
    read += answer.builds.length;
    if (answer.done) break;
  }
  if (read !== count) throw new Error(`the reader read ${read} builds`);
  return { total, totalCpu, making, makingCpu, longest, longestCpu, steps };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const once = [];
const others = [];
const stepped = [];
const timed = (run) => {
  collect();
  return run();
};
for (let r = 0; r < runs; r++) {
  once.push(timed(() => oneCall(v)));
  stepped.push(timed(() => inSteps(v)));
  if (other) others.push(timed(() => oneCall(other)));
}
const f = (x) => `${x.toFixed(0)} ms`;
const calls = (xs) => `${f(median(xs.map((x) => x.wall)))} (CPU ${f(median(xs.map((x) => x.cpu)))}; fastest ${f(Math.min(...xs.map((x) => x.wall)))})`;
console.log(`a file of ${count} builds, ${(Buffer.byteLength(text) / 1048576).toFixed(2)} MiB; medians of ${runs} runs, taking turns`);
console.log(`readBuilds, one call: ${calls(once)}`);
if (other) console.log(`readBuilds of ${againstDir}, one call: ${calls(others)}`);
const of = (key) => f(median(stepped.map((s) => s[key])));
console.log(
  `buildsReader in steps of ${step} (${stepped[0].steps} steps): total ${of("total")} (CPU ${of("totalCpu")}); ` +
    `the reader's making (the file copied in) ${of("making")} (CPU ${of("makingCpu")}); ` +
    `the longest next() ${of("longest")} (CPU ${of("longestCpu")}; the longest of all runs ` +
    `${f(Math.max(...stepped.map((s) => s.longest)))})`
);
console.log(`load average ${os.loadavg().map((x) => x.toFixed(2)).join(", ")}`);
