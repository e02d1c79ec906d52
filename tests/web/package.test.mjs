// The package as a new user meets it: packed with npm, installed from its
// tarball into a project of its own (offline: it has no dependencies), and its
// read-me's examples, taken from the read-me itself, run as written: as
// JavaScript, from CommonJS on a node without require() of an ES module, and
// as TypeScript under tsc --strict (tests/web's own pinned typescript).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { createRequire } from "node:module";
import { mkdtemp, mkdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { calc, packageDir, root } from "./site.mjs";

const run = promisify(execFile);
const here = path.dirname(fileURLToPath(import.meta.url));
const tsc = path.join(here, "node_modules/.bin/tsc");
// What node 18 has: no require() of an ES module, which node 20.19 turned on.
const noRequireOfModules = "--no-experimental-require-module";

let scratch; // the user's project, with the package installed
let installed; // its node_modules/veltrane
let packed; // npm pack's account of the tarball

before(async () => {
  scratch = await mkdtemp(path.join(tmpdir(), "veltrane-package-"));
  const [account] = JSON.parse(
    (await run("npm", ["pack", packageDir, "--json", "--offline", "--pack-destination", scratch], { cwd: scratch })).stdout
  );
  packed = account;
  await writeFile(path.join(scratch, "package.json"), JSON.stringify({ name: "user", private: true, type: "module" }));
  await run("npm", ["install", "--offline", "--no-audit", "--no-fund", path.join(scratch, packed.filename)], {
    cwd: scratch,
  });
  installed = path.join(scratch, "node_modules/veltrane");
});
after(() => rm(scratch, { recursive: true, force: true }));

// The read-me's ```js blocks.
async function examples() {
  const readme = await readFile(path.join(installed, "README.md"), "utf8");
  return [...readme.matchAll(/```js\n([\s\S]*?)```/g)].map((m) => m[1]);
}

// What an example says it prints: the comment lines right below each line
// that calls console.log.
function said(code) {
  const lines = [];
  let afterLog = false;
  for (const line of code.split("\n")) {
    const comment = line.match(/^\s*\/\/ ?(.*)$/);
    if (comment && afterLog) lines.push(comment[1]);
    else afterLog = line.includes("console.log(");
  }
  assert.ok(lines.length > 0, `no output is said:\n${code}`);
  return lines.join("\n");
}

const flat = (text) => text.replace(/\s+/g, " ").trim();

// Runs a file of the user's project with node.
async function node(file, args = []) {
  const { stdout } = await run(process.execPath, [...args, file], { cwd: scratch });
  return stdout;
}

test("the tarball holds the package's files and nothing else, under the program's version", async () => {
  assert.deepEqual(packed.files.map((f) => f.path).sort(), [
    "CHANGELOG.md", "README.md", "package.json", "veltrane.cjs", "veltrane.d.cts", "veltrane.d.ts", "veltrane.mjs",
  ]);
  const manifest = JSON.parse(await readFile(path.join(installed, "package.json"), "utf8"));
  assert.equal(manifest.name, "veltrane");
  assert.equal(manifest.license, "UNLICENSED");
  // veltrane-calc 1.0.0.1 is the package 1.0.1: npm's third number holds PATCH * 1000 + TWEAK.
  const program = (await run(calc, ["--version"])).stdout.trim().replace(/^veltrane-calc /, "");
  const [major, minor, patch, tweak = "0"] = program.split(".");
  assert.equal(manifest.version, `${major}.${minor}.${Number(patch) * 1000 + Number(tweak)}`, program);
  // The newest changes are this version's, and the read-me names both numbers.
  const changes = await readFile(path.join(installed, "CHANGELOG.md"), "utf8");
  assert.equal(changes.match(/^## (.*)$/m)[1], `${manifest.version} (Veltrane ${program})`);
  const readme = await readFile(path.join(installed, "README.md"), "utf8");
  assert.ok(readme.includes(`This is the package of Veltrane ${program}.`), "the read-me's program version");
  assert.ok(readme.includes(`: ${manifest.version}.`), "the read-me's package version");
});

// The build's mapping of a program's version to npm's, on versions other than
// today's: order kept, one package version for each program version.
test("the package's version from the program's", async () => {
  const script = path.join(scratch, "version.cmake");
  await writeFile(
    script,
    `include(${JSON.stringify(path.join(root, "web/package_version.cmake"))})\nnpm_version(\${VERSION} v)\nmessage(NOTICE "\${v}")\n`
  );
  const cases = [
    ["1.0.0.1", "1.0.1", "the fourth number in the third"],
    ["1.2.3.4", "1.2.3004", "the third number counts in thousands"],
    ["1.2.3.999", "1.2.3999", "the largest fourth number"],
    ["1.2.4.0", "1.2.4000", "the next third number after it"],
    ["2.0.0", "2.0.0", "a version of three numbers as it is"],
    ["1.0.0.1000", null, "no room for a fourth number of 1000"],
    ["1.0", null, "too few numbers"],
    ["1.0.0.1-beta", null, "no number"],
  ];
  for (const [program, expected, why] of cases) {
    const done = await run("cmake", [`-DVERSION=${program}`, "-P", script]).then(
      ({ stderr }) => stderr.trim(),
      () => null
    );
    assert.equal(done, expected, `${program}: ${why}`);
  }
});

test("the read-me's example, installed, prints what it says", async () => {
  const [code] = (await examples()).filter((block) => block.includes('from "veltrane"'));
  assert.ok(code, "an example that imports veltrane");
  await writeFile(path.join(scratch, "example.mjs"), code);
  assert.equal(flat(await node("example.mjs")), flat(said(code)));
});

test("the read-me's CommonJS example runs on a node without require() of an ES module", async () => {
  // The flag stands for node 18 only if it takes require() of an ES module away.
  await writeFile(path.join(scratch, "esm.cjs"), 'require("./node_modules/veltrane/veltrane.mjs");');
  await assert.rejects(node("esm.cjs", [noRequireOfModules]), /ERR_REQUIRE_ESM/);

  const [code] = (await examples()).filter((block) => block.includes('require("veltrane")'));
  assert.ok(code, "an example that requires veltrane");
  await writeFile(path.join(scratch, "example.cjs"), code);
  assert.equal(flat(await node("example.cjs", [noRequireOfModules])), flat(said(code)));
});

// isFault and isRefused from either entry, on each form of answer.
test("the type guards tell each form of answer, from import and from require alike", async () => {
  const esm = await import(path.join(installed, "veltrane.mjs"));
  const cjs = createRequire(path.join(scratch, "package.json"))("veltrane");
  assert.deepEqual(Object.keys(cjs).sort(), Object.keys(esm).sort(), "the same names from both");
  const v = await cjs.load();
  const sword = v.readLink(v.exampleLink).setup;
  const cases = [
    [v.evaluate(sword), [false, false], "a result"],
    [v.evaluate({ ...sword, balance: 0 }), [false, true], "a refusal"],
    [v.evaluate({ atack: 1 }), [true, false], "a fault of the setup"],
    [v.explain(sword, 25), [true, false], "a fault of what was asked"],
    [v.explain(sword, 1), [false, false], "an explanation"],
    [v.advise({ ...sword, will: 0 }), [false, true], "a refused advice"],
    [v.compare({ ...sword, will: 0 }, sword), [false, false], "a comparison's refusal is under a"],
    [v.readSetup("{"), [true, false], "a file that is no setup"],
    [null, [false, false], "null"],
    ["error", [false, false], "a string"],
  ];
  for (const [answer, expected, why] of cases) {
    assert.deepEqual([esm.isFault(answer), esm.isRefused(answer)], expected, `import: ${why}`);
    assert.deepEqual([cjs.isFault(answer), cjs.isRefused(answer)], expected, `require: ${why}`);
  }
  // start from CommonJS: ready in a later task, never during the call.
  let ready = false;
  const started = new Promise((resolve, reject) => cjs.start((model) => resolve((ready = model)), reject));
  assert.equal(ready, false);
  assert.equal((await started).evaluate(sword).rows.length, v.weapons.sword.rows.length);
});

// tsc --strict on the read-me's example and on code a user might write: what
// type-checks, and what the types refuse (so that a pass means they were read).
test("TypeScript: the read-me's example under tsc --strict, and what the types refuse", async () => {
  const [readmeExample] = (await examples()).filter((block) => block.includes('from "veltrane"'));
  const head = 'import { load, isFault, isRefused } from "veltrane";\nconst v = await load();\n';
  const cases = [
    ["readme.ts", readmeExample, [], "the read-me's example as it stands"],
    ["literal.ts", `${head}const s = { weapon: "spear", attack: 1, ranks: { windmill: "6" } };\nv.evaluate(s);\nv.plan(s, { ...s, attack: 2 });\n`,
      [], "a setup as an object literal, its weapon a string"],
    ["narrowed.ts", `${head}const r = v.advise({});\nif (!isFault(r) && !isRefused(r)) r.steps.map((s) => s.shown.gain);\n`,
      [], "an advice narrowed by both guards"],
    ["unnarrowed.ts", `${head}v.evaluate({}).rows;\n`, ["TS2339"], "a result's rows before the answer is narrowed"],
    ["refused.ts", `${head}const r = v.evaluate({});\nif (isFault(r)) r.refused;\n`, ["TS2339"], "a fault has no refusal"],
    ["weapon.ts", `${head}v.evaluate({ weapon: 1 });\n`, ["TS2322"], "a weapon that is no string"],
    ["required.cts", 'import { load, isRefused } from "veltrane";\nload().then((v) => { const r = v.evaluate({}); if (isRefused(r)) r.refused.missing.join(); });\n',
      [], "the types found for require()"],
  ];
  const project = path.join(scratch, "ts");
  await mkdir(project);
  await writeFile(path.join(project, "package.json"), JSON.stringify({ type: "module" }));
  for (const [file, code] of cases) await writeFile(path.join(project, file), code);
  await writeFile(
    path.join(project, "tsconfig.json"),
    JSON.stringify({
      compilerOptions: { strict: true, module: "nodenext", target: "es2022", noEmit: true, typeRoots: [] },
      files: cases.map(([file]) => file),
    })
  );
  // node_modules/veltrane as the project's: the one installed from the tarball.
  await run("ln", ["-s", path.join(scratch, "node_modules"), path.join(project, "node_modules")]);
  const { stdout } = await run(tsc, ["-p", project, "--pretty", "false"], { cwd: project }).catch((failed) => failed);
  for (const [file, , expected, why] of cases) {
    const errors = [...stdout.matchAll(new RegExp(`^${file.replace(".", "\\.")}\\(\\d+,\\d+\\): error (TS\\d+)`, "gm"))];
    assert.deepEqual(errors.map((m) => m[1]), expected, `${file}: ${why}\n${stdout}`);
  }
});

// The module's source against its declared types: tsc checks web/veltrane.mjs
// with its JSDoc (its class implements the d.ts's Veltrane, so a method whose
// parameters or answer differ fails), and the names each side has must be the
// same both ways: what the module exports and the loaded object's members
// against the d.ts's exports and Veltrane's members, compared by tsc itself.
test("TypeScript: the module's source implements its types, and both name the same calls", async () => {
  const project = path.join(scratch, "source");
  await mkdir(project);
  const esm = await import(path.join(installed, "veltrane.mjs"));
  const v = await esm.load();
  const members = [...Object.keys(v), ...Object.getOwnPropertyNames(Object.getPrototypeOf(v))].filter(
    (name) => name !== "constructor"
  );
  assert.ok(members.includes("evaluate") && members.includes("parts"), members.join());
  const union = (names) => names.map((name) => JSON.stringify(name)).join(" | ");
  await writeFile(path.join(project, "package.json"), JSON.stringify({ type: "module" }));
  await writeFile(
    path.join(project, "names.ts"),
    'import type { Veltrane } from "veltrane";\nimport * as module from "veltrane";\n' +
      "type Same<A, B> = [A] extends [B] ? ([B] extends [A] ? true : false) : false;\n" +
      `export const members: Same<keyof Veltrane, ${union(members)}> = true;\n` +
      `export const exported: Same<keyof typeof module, ${union(Object.keys(esm))}> = true;\n`
  );
  await run("ln", ["-s", path.join(scratch, "node_modules"), path.join(project, "node_modules")]);
  await writeFile(
    path.join(project, "tsconfig.json"),
    JSON.stringify({
      compilerOptions: {
        checkJs: true, allowJs: true, noEmit: true, strict: false, strictNullChecks: true, module: "nodenext", target: "es2022",
        lib: ["esnext", "dom"], types: [],
      },
      files: ["names.ts", path.join(root, "web/veltrane.mjs")],
    })
  );
  const { stdout } = await run(tsc, ["-p", project, "--pretty", "false"], { cwd: project }).catch((failed) => failed);
  assert.equal(stdout, "");
});
