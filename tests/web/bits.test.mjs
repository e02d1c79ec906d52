// The WebAssembly build's doubles against the native build's: the same bit
// check program, built both ways on the site's own binding, prints every base
// damage and row value of thousands of pseudo-random setups as bit patterns
// (and the texts shown for them); the two outputs must be the same.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtemp, open, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { root } from "./site.mjs";

// The program's standard output, through a file: node's writes to a pipe are
// asynchronous, and the WebAssembly program's exit would cut them short.
async function run(program, args) {
  const dir = await mkdtemp(path.join(tmpdir(), "veltrane-bits-"));
  const file = path.join(dir, "out");
  const out = await open(file, "w");
  try {
    const status = await new Promise((resolve, reject) => {
      const child = spawn(program, args, { stdio: ["ignore", out.fd, "inherit"] });
      child.on("error", reject);
      child.on("exit", resolve);
    });
    assert.equal(status, 0, `${program} exit status`);
    return await readFile(file, "utf8");
  } finally {
    await out.close();
    await rm(dir, { recursive: true, force: true });
  }
}
const nativeBuild = process.env.VELTRANE_NATIVE_BUILD || path.join(root, "build/native");
const webBuild = process.env.VELTRANE_WEB_BUILD || path.join(root, "build/web");
const count = "5000";

for (const seed of ["20240611", "7"]) {
  test(`WebAssembly and native give the same bits (seed ${seed})`, async () => {
    const [native, web] = await Promise.all([
      run(path.join(nativeBuild, "tests/web/bit_check"), [count, seed]),
      run(process.execPath, [path.join(webBuild, "tests/web/bit_check.js"), count, seed]),
    ]);
    const a = native.split("\n");
    const b = web.split("\n");
    const setups = a.filter((line) => /^\d+ \d/.test(line));
    assert.equal(setups.length, Number(count));
    const accepted = setups.filter((line) => line.split(" ")[1] === "0").length;
    assert.ok(accepted > Number(count) * 0.99, `only ${accepted} setups were calculated`);
    const advised = a.filter((line) => / advice /.test(line)).length;
    assert.ok(advised > Number(count) * 0.24, `advice on only ${advised} setups`);
    const compared = a.filter((line) => / compare /.test(line)).length;
    assert.ok(compared >= advised - 1, `only ${compared} comparisons`);
    assert.equal(b.length, a.length);
    for (let i = 0; i < a.length; i++) assert.equal(b[i], a[i], `line ${i + 1}`);
  });
}
