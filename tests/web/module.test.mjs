// The JavaScript module (build/web/package) under node, against veltrane-calc
// (the native build) on the same setups: every answer is the object the
// command line prints, key for key and number for number, and every file the
// same verdict.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { calc, packageDir, skills, sixRankSkills, setUp, v, dir } from "./site.mjs";

setUp({ serve: false, chromium: false, module: true, scratch: "veltrane-module-" });

// veltrane-calc's answer: its status, its output parsed, its error text.
async function calcRun(args, input) {
  const child = execFile(calc, args, { maxBuffer: 1 << 28 });
  const done = new Promise((resolve) => {
    let stdout = "";
    let stderr = "";
    child.stdout.on("data", (d) => (stdout += d));
    child.stderr.on("data", (d) => (stderr += d));
    child.on("close", (status) => resolve({ status, stdout, stderr }));
  });
  if (input !== undefined) child.stdin.end(input);
  return done;
}

async function file(name, content) {
  const p = path.join(dir, name);
  await writeFile(p, content);
  return p;
}

const maxRanks = Object.fromEntries(skills.map((s) => [s, sixRankSkills.includes(s) ? "A" : "6"]));
const worked = (weapon, more = {}) => ({
  weapon, attack: 8000, balance: 80, will: 300, agility: 200, extra: 40, target: 4, ranks: { ...maxRanks }, ...more,
});

// "missing or zero: ...", as veltrane-calc words the keys of a refusal.
const missingLine = (keys) =>
  `missing or zero: ${keys.map((key) => (v.parts.find((p) => p.key === key).kind === "rank" ? `rank of ${key}` : key)).join(", ")}`;

// A pseudo-random setup (a fixed sequence): statistics small and large, any
// rank and target, both weapons and Liberate either way; now and then one
// part left out, so that some are refused.
function* setups(count) {
  let state = 20261217;
  const next = (n) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state % n;
  };
  const statistic = () =>
    next(4) === 0 ? next(4294967296) - 2147483648 : next(3) === 0 ? -next(200) : next(20000);
  for (let i = 0; i < count; i++) {
    const ranks = {};
    for (const s of skills) ranks[s] = v.parts.find((p) => p.key === s).choices[next(sixRankSkills.includes(s) ? 6 : 10)][0];
    const setup = {
      weapon: next(2) ? "sword" : "spear",
      attack: statistic(), balance: statistic(), will: statistic(), agility: statistic(), extra: statistic(),
      target: next(59), ranks, liberate: next(2) === 1,
    };
    if (next(10) === 0) delete setup[["attack", "target", "weapon"][next(3)]];
    yield setup;
  }
}

test("evaluate: the object veltrane-calc --format json prints, for 300 setups of every kind", async () => {
  const all = [worked("sword"), worked("spear", { liberate: true }), worked("sword", { liberate: true }), ...setups(300)];
  const { stdout } = await calcRun(["--batch"], all.map((s) => JSON.stringify(s)).join("\n") + "\n");
  const lines = stdout.trimEnd().split("\n");
  assert.equal(lines.length, all.length);
  let beyond = 0;
  let refused = 0;
  all.forEach((setup, i) => {
    const expected = JSON.parse(lines[i]);
    const got = v.evaluate(setup);
    if (expected.error) {
      // The batch words a refusal on one line: the message, then what is missing.
      refused++;
      assert.ok(got.refused, `line ${i + 1}: refused`);
      assert.equal(expected.error, `${got.refused.message} (${missingLine(got.refused.missing)})`);
      return;
    }
    if (expected.rows.some((r) => Object.values(r).some((x) => typeof x === "string" && x !== r.label))) beyond++;
    assert.deepStrictEqual(got, expected, `line ${i + 1}: ${JSON.stringify(setup)}`);
  });
  assert.ok(beyond > 0 && refused > 0, `the setups include numbers past 2^53 (${beyond}) and refusals (${refused})`);
});

// The object is built from the model's values rather than parsed from its
// text: JSON.stringify of it must give the command line's text back, which
// holds every key's order too ("input" and its "ranks" included), however the
// setup orders or leaves out its parts.
test("evaluate: key for key in the command line's order, whatever order and parts the setup has", async () => {
  const without = (setup, key) => Object.fromEntries(Object.entries(setup).filter(([k]) => k !== key));
  const reversed = (setup) =>
    Object.fromEntries(
      Object.entries(setup)
        .reverse()
        .map(([k, x]) => [k, k === "ranks" ? Object.fromEntries(Object.entries(x).reverse()) : x])
    );
  const readRanks = (weapon) =>
    Object.fromEntries(v.parts.filter((p) => p.kind === "rank" && p.reads[weapon]).map((p) => [p.key, maxRanks[p.key]]));
  const all = [
    worked("sword"),
    worked("spear", { liberate: true }),
    worked("spear", { liberate: false }),
    worked("sword", { liberate: true }),
    without(worked("spear"), "extra"),
    worked("sword", { target: 0, extra: 0 }),
    worked("spear", { target: "퀸 히어로", ranks: { ...readRanks("spear"), "gut-stinger": "a", windmill: "6랭크" } }),
    worked("sword", { ranks: readRanks("sword") }),
    reversed(worked("spear", { liberate: true })),
    { rows: [], input: reversed(worked("sword")) },
  ];
  const { stdout } = await calcRun(["--batch"], all.map((s) => JSON.stringify(s)).join("\n") + "\n");
  const lines = stdout.trimEnd().split("\n");
  assert.equal(lines.length, all.length);
  all.forEach((setup, i) => {
    assert.ok(!JSON.parse(lines[i]).error, `line ${i + 1} is accepted`);
    assert.equal(JSON.stringify(v.evaluate(setup)), JSON.stringify(JSON.parse(lines[i])), JSON.stringify(setup));
  });
});

// The module keeps views of its memory between calls: after the memory has
// grown under them, and for a text too long for the room a setup's text is
// written into, the answers are those of a module that just started.
test("evaluate after the module's memory grew, and for a setup's text of any length", async () => {
  const { load } = await import(path.join(packageDir, "veltrane.mjs"));
  const fresh = await load();
  const setup = worked("spear", { liberate: true, target: "퀸 히어로" });
  const expected = v.evaluate(setup);
  assert.deepStrictEqual(fresh.evaluate(setup), expected);
  // Two megabytes to read: more than the module's memory held when it started.
  assert.deepStrictEqual(fresh.readSetup(" ".repeat(2 * 1024 * 1024) + "{}"), { setup: {} });
  assert.deepStrictEqual(fresh.evaluate(setup), expected);
  assert.deepStrictEqual(fresh.evaluate(worked("sword", { extra: 0 })), v.evaluate(worked("sword", { extra: 0 })));

  const long = { ...setup, ["x".repeat(100000)]: 1 };
  const { error } = fresh.evaluate(long);
  assert.equal(error.kind, "unknown-key");
  assert.equal(error.key, "x".repeat(100000));
  assert.deepStrictEqual(fresh.evaluate(setup), expected, "after a text too long for the room");
});

test("evaluate: a refusal says what the command line says, and the Dual Sword reads Liberate as off", async () => {
  const partial = { weapon: "spear", attack: 8000 };
  const cli = await calcRun(["--setup", await file("partial.json", JSON.stringify(partial))]);
  assert.equal(cli.status, 2);
  const [message, missing] = cli.stderr.trimEnd().split("\n");
  const got = v.evaluate(partial);
  assert.deepEqual(got.input, partial);
  assert.equal(got.refused.message, message);
  assert.equal(missingLine(got.refused.missing), missing);

  const off = v.evaluate(worked("sword"));
  assert.deepStrictEqual(v.evaluate(worked("sword", { liberate: true })), off);
  assert.equal(off.liberate, false);
});

test("a call taken off the model works as one made on it", () => {
  const { evaluate, writeLink, readLink } = v;
  assert.deepStrictEqual(evaluate(worked("spear")), v.evaluate(worked("spear")));
  assert.deepStrictEqual(readLink(writeLink(worked("sword"))), v.readLink(v.writeLink(worked("sword"))));
});

test("compare and advise: what --compare and --advise print", async () => {
  const a = worked("sword", { "extra": 0 });
  const b = worked("spear", { attack: 8600, liberate: true });
  const fileB = await file("b.json", JSON.stringify(b));
  const compared = await calcRun(["--setup", await file("a.json", JSON.stringify(a)), "--compare", fileB, "--format", "json"]);
  assert.equal(compared.status, 0, compared.stderr);
  assert.deepStrictEqual(v.compare(a, b), JSON.parse(compared.stdout));
  assert.ok(v.compare(a, { weapon: "spear" }).b.refused, "B refused, under its own name");
  assert.equal(v.compare({ atack: 1 }, b).a.error.kind, "unknown-key");

  const lowered = worked("sword", { ranks: { ...maxRanks, "smash-mastery": "8", "critical-hit": "7" } });
  for (const row of [0, 18]) {
    const args = ["--setup", await file("c.json", JSON.stringify(lowered)), "--advise", ...(row ? [String(row)] : []), "--format", "json"];
    const advised = await calcRun(args);
    assert.equal(advised.status, 0, advised.stderr);
    assert.deepStrictEqual(row ? v.advise(lowered, row) : v.advise(lowered), JSON.parse(advised.stdout));
  }
  assert.equal(v.advise(lowered, 25).error.kind, "unknown-row");
});

test("explain: what --explain ROW --format json prints, for every row of both weapons", async () => {
  for (const setup of [worked("sword"), worked("spear", { liberate: true, agility: 205, will: 74 })]) {
    const setupFile = await file("explain.json", JSON.stringify(setup));
    const rows = v.weapons[setup.weapon].rows.length;
    for (let row = 1; row <= rows; row++) {
      const cli = await calcRun(["--setup", setupFile, "--explain", String(row), "--format", "json"]);
      assert.equal(cli.status, 0, cli.stderr);
      assert.deepStrictEqual(v.explain(setup, row), JSON.parse(cli.stdout), `${setup.weapon} row ${row}`);
    }
    assert.equal(v.explain(setup, rows + 1).error.kind, "unknown-row");
    assert.equal(v.explain(setup, 0).error.kind, "unknown-row", "a breakdown has no mean to explain");
  }
  assert.ok(v.explain({ weapon: "sword" }, 1).refused);
});

test("plan and builds: what --plan prints, and a file of builds read as --build reads it", async () => {
  const start = worked("sword", { ranks: { ...maxRanks, "smash-mastery": "8", "thousand-needle": "9" }, agility: 150 });
  const goal = worked("sword", { attack: 9000, target: 30, liberate: true });
  const builds = v.writeBuilds([{ name: "start", setup: start }, { name: "goal", setup: goal }]);
  const buildsFile = await file("builds.json", builds);
  for (const row of [0, 18]) {
    const args = ["--setup", buildsFile, "--build", "start", "--plan", buildsFile, ...(row ? [String(row)] : []), "--build", "goal", "--format", "json"];
    const cli = await calcRun(args);
    assert.equal(cli.status, 0, cli.stderr);
    assert.deepStrictEqual(v.plan(start, goal, row), JSON.parse(cli.stdout), `row ${row}`);
  }
  assert.deepEqual(v.readBuilds(builds).builds.map((b) => b.name), ["start", "goal"]);
  assert.equal(v.readBuilds('{"builds": [{"name": "a"}]}').error.kind, "missing-key");
  // A file of the other kind is named as such, by the module as by the page.
  assert.deepEqual(v.readSetup(builds).error.kind, "builds-file");
  assert.equal(v.readSetup(builds).error.key, "");
  for (const text of [v.writeSetup(start), JSON.stringify({ rows: [], input: start }), "{}"])
    assert.equal(v.readBuilds(text).error.kind, "setup-file", text);
  assert.equal(v.readBuilds('{"hello": 1}').error.kind, "not-setup");
  const listed = await calcRun(["--setup", buildsFile]);
  assert.equal(listed.status, 64);
  assert.match(listed.stderr, /choose one with --build NAME \("start", "goal"\)\n$/);
  assert.equal(v.plan(start, worked("spear")).error.kind, "other-weapon");
  assert.ok(v.plan(start, { weapon: "sword" }).goal.refused);
  assert.throws(() => v.writeBuilds([{ name: "", setup: {} }]), { kind: "wrong-type" });
});

// A file read by a reader, `count` builds at a time: every answer, in order.
function readInParts(reader, count) {
  const answers = [];
  for (;;) {
    const answer = reader.next(count);
    answers.push(answer);
    if (answer.done || answer.error) return answers;
    assert.deepEqual(Object.keys(answer), ["builds"], "a part before the end");
    assert.ok(answer.builds.length <= count, `a part of ${count} gave ${answer.builds.length} builds`);
  }
}

// What the answers come to, in readBuilds' form: every build, or the fault.
const asOneRead = (answers) => (answers.at(-1).error ? answers.at(-1) : { builds: answers.flatMap((a) => a.builds) });

// Builds of whole setups under pseudo-random names, some of them Hangul.
const someBuilds = (count) => [...setups(count)].map((setup, i) => ({ name: i % 3 ? `빌드 ${i}` : `b${i}`, setup }));

test("buildsReader: a file read a part at a time gives what readBuilds gives, for every kind of file", () => {
  const builds = someBuilds(3000);
  const good = v.writeBuilds(builds);
  const last = builds.at(-1).name;
  const bytes = new TextEncoder().encode(good);
  const texts = [
    ["a file of thousands of builds", good],
    ["its bytes", bytes],
    ["its ArrayBuffer", bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)],
    ["a name twice, after thousands of builds", good.replace(`"name": ${JSON.stringify(last)}`, `"name": ${JSON.stringify(builds[0].name)}`)],
    ["a setup's fault, after thousands of builds", good.slice(0, good.lastIndexOf('"attack": ')) + '"attack": 1.5' + good.slice(good.lastIndexOf('"attack": ')).replace(/^"attack": -?\d+/, "")],
    ["not JSON at the end", good.slice(0, -3)],
    ["an unknown key after the list", good.replace(/\]\s*\}\s*$/, '], "x": 1}')],
    ["an empty list", '{"builds": []}'],
    ["a setup file", v.writeSetup(worked("sword"))],
    ["no object", "[1, 2]"],
    ["too large", "x".repeat(v.maxSetupSize + 1)],
    ["too large bytes", new Uint8Array(v.maxSetupSize + 1)],
    ["too large as UTF-8 alone", "가".repeat(v.maxSetupSize / 3 + 1)],
  ];
  for (const [what, text] of texts) {
    const once = v.readBuilds(text);
    if (what.includes("after thousands")) assert.ok(once.error, what);
    for (const count of [1, 7, 2000, Infinity]) {
      const answers = readInParts(v.buildsReader(text), count);
      assert.deepStrictEqual(asOneRead(answers), once, `${what}, ${count} at a time`);
      if (count === 7 && what.includes("after thousands"))
        assert.ok(answers.length > 100 && answers[0].builds.length === 7, `${what}: builds read before the fault`);
    }
  }
});

test("buildsReader: readers at once each read their own file, and one closed or done is freed and refuses more", () => {
  const builds = someBuilds(600);
  const good = v.writeBuilds(builds);
  const bad = good.replace(/\]\s*\}\s*$/, `, ${JSON.stringify({ name: builds[5].name, setup: {} })}]}`);
  const readers = [v.buildsReader(good), v.buildsReader(bad), v.buildsReader(good)];
  const answers = [[], [], []];
  // By turns, each at its own pace, until the first and the second have finished.
  for (let turn = 0; !answers[0].at(-1)?.done || !answers[1].at(-1)?.error; turn++) {
    for (const i of [0, 1]) {
      const end = answers[i].at(-1);
      if (!end?.done && !end?.error) answers[i].push(readers[i].next(i === 0 ? 50 : 77));
    }
    if (turn === 2) readers[2].close();
  }
  assert.deepStrictEqual(asOneRead(answers[0]), v.readBuilds(good));
  assert.deepStrictEqual(asOneRead(answers[1]), v.readBuilds(bad));
  assert.equal(answers[1].at(-1).error.key, `builds[600].name`);
  for (const reader of readers) assert.throws(() => reader.next(5), { name: "Error" }, "closed, or at its end");
  readers[2].close();

  // Each reader's copy of its file is freed when it is closed or done: a
  // reader that kept it would grow the module's memory by the file each time.
  // Bytes, made once: a string would be encoded afresh for each reader.
  const large = new TextEncoder().encode(v.writeBuilds(someBuilds(8000)));
  assert.ok(large.length > 3 * 1024 * 1024, `${large.length} bytes`);
  const before = process.memoryUsage().external;
  for (let i = 0; i < 24; i++) {
    const reader = v.buildsReader(large);
    if (i % 2) {
      reader.next(10);
      reader.close();
    } else {
      assert.ok(readInParts(reader, Infinity).at(-1).done);
    }
  }
  const grown = process.memoryUsage().external - before;
  assert.ok(grown < 40 * 1024 * 1024, `the module's memory grew by ${grown} bytes`);
});

test("nextName and freeName: the model's numbering, counted as text, never looping", () => {
  const cases = [
    ["x", "x (2)"],
    ["x (2)", "x (3)"],
    ["x (9007199254740992)", "x (9007199254740993)"], // where a double stops counting
    ["x (99999999999999999999)", "x (100000000000000000000)"],
    ["x (0)", "x (0) (2)"],
    ["x (007)", "x (007) (2)"],
    ["x ()", "x () (2)"],
    [" (5)", " (6)"],
    ["빌드 (9)", "빌드 (10)"],
    ["\ud800", "\ufffd (2)"], // a lone surrogate goes in as U+FFFD
  ];
  for (const [name, next] of cases) assert.equal(v.nextName(name), next, name);

  const taken = new Set(["x (9007199254740992)", "x (9007199254740993)", "x (9007199254740994)"]);
  assert.equal(v.freeName("x (9007199254740992)", taken), "x (9007199254740995)");
  assert.equal(v.freeName("y", taken), "y", "a free name is its own");
  assert.equal(v.freeName("x", (n) => n === "x" || n === "x (2)"), "x (3)", "taken as a function");
  const many = new Set(["b"]);
  for (let n = 2; n <= 2000; n++) many.add(`b (${n})`);
  assert.equal(v.freeName("b", many), "b (2001)");
  assert.throws(() => v.freeName("x", ["x"]), TypeError);
  assert.throws(() => v.nextName(5), TypeError);
});

test("shownText and quote: veltrane-calc's rule for outside text, for any string", async () => {
  const cases = [
    ["내 빌드", "내 빌드"],
    ["abc\u202egnp", "abc\\u202Egnp"], // would turn the rest of the line around
    ["a\nb\tc", "a\\u000Ab\\u0009c"],
    ["x".repeat(40), "x".repeat(40)],
    ["x".repeat(100000), "x".repeat(40) + "…"], // a name as long as a page
    ["😀".repeat(41), "😀".repeat(40) + "…"], // code points, not UTF-16 units
    ["\ud800x", "\ufffdx"], // a lone surrogate: U+FFFD, never a throw
    ['say "hi"', 'say "hi"'],
  ];
  for (const [text, shown] of cases) {
    assert.equal(v.shownText(text), shown, JSON.stringify(text));
    if (!text.includes('"')) assert.equal(v.quote(text), `"${shown}"`, JSON.stringify(text));
  }
  assert.equal(v.quote('say "hi" \\'), '"say \\"hi\\" \\\\"');
  assert.equal(v.shownText("x".repeat(50), 3), "xxx…");
  assert.equal(v.shownText("x".repeat(50), 0), "…");
  assert.equal(v.shownText("x".repeat(50), Infinity), "x".repeat(50));
  for (const bad of [-1, 1.5, NaN, "40"]) assert.throws(() => v.shownText("x", bad), TypeError, String(bad));
  assert.throws(() => v.quote(undefined), TypeError);

  // The very quoting of veltrane-calc's messages: a build name it does not find.
  const name = "\u202e" + "가".repeat(60) + '"\\';
  const builds = await file("quote.json", v.writeBuilds([{ name: "a", setup: {} }]));
  const cli = await calcRun(["--setup", builds, "--build", name]);
  assert.equal(cli.status, 64);
  assert.ok(cli.stderr.includes(`no build named ${v.quote(name)}`), cli.stderr);
});

test("readSetup: every file gets veltrane-calc --setup's verdict, byte for byte", async () => {
  const utf16 = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from('{"weapon": "sword"}', "utf16le")]);
  const files = [
    ["good.json", Buffer.from("\ufeff" + JSON.stringify(worked("sword")))],
    ["utf16.json", utf16],
    ["latin1.json", Buffer.from([...Buffer.from('{"target": "'), 0xe9, ...Buffer.from('"}')])],
    ["rank.json", Buffer.from('{"ranks": {"windmill": "G"}}')],
    ["comma.json", Buffer.from('{"attack": 1,}')],
    ["deep.json", Buffer.from("[".repeat(70) + "]".repeat(70))],
    ["duplicate.json", Buffer.from('{"attack": 1, "attack": 1}')],
    ["large.json", Buffer.alloc(v.maxSetupSize + 1, 0x20)],
    ["saved.json", Buffer.from(JSON.stringify({ rows: [], input: worked("spear") }))],
  ];
  for (const [name, bytes] of files) {
    const cli = await calcRun(["--setup", await file(name, bytes), "--format", "json"]);
    const read = v.readSetup(bytes);
    if (read.error) {
      assert.equal(cli.status, 65, `${name}: a file that is no setup is bad data`);
      assert.equal(cli.stderr, `veltrane-calc: ${path.join(dir, name)}: ${read.error.message}\n`, name);
    } else {
      assert.equal(cli.status, 0, `${name}: ${cli.stderr}`);
      assert.deepStrictEqual(v.evaluate(read.setup), JSON.parse(cli.stdout), name);
    }
  }
  assert.equal(v.readSetup(files[1][1]).error.kind, "not-utf-8");
  assert.equal(v.readSetup(files[2][1]).error.kind, "not-utf-8");
  assert.equal(v.readSetup(files[7][1]).error.kind, "too-large");
  assert.deepEqual(v.readSetup('{"ranks": {"windmill": "G"}}').error.key, "ranks.windmill");
});

test("writeSetup and links: what the module writes, veltrane-calc and the module read back as the same setup", async () => {
  for (const setup of [worked("spear", { liberate: true, target: "퀸 히어로" }), worked("sword", { liberate: true }), { weapon: "sword", attack: -5 }]) {
    const text = v.writeSetup(setup);
    const read = v.readSetup(text);
    const cli = await calcRun(["--setup", await file("w.json", text), "--format", "json"]);
    if (cli.status === 0) assert.deepStrictEqual(v.evaluate(read.setup), JSON.parse(cli.stdout));
    else assert.ok(v.evaluate(read.setup).refused);
    assert.deepStrictEqual(v.readLink(v.writeLink(setup)), { setup: read.setup, bad: {} }, "a link of it reads as the file does");
  }
  assert.deepStrictEqual(v.readLink("https://example.invalid/#weapon=spear&attack=8%0A000&target=4"), {
    setup: { weapon: "spear", target: 4 },
    bad: { attack: "8\n000" },
  });
  const links = [
    ["https://example.invalid/index.html", { setup: {}, bad: {}, empty: true }],
    ["index.html#builds", { setup: {}, bad: { builds: "" }, empty: true }],
    ["#wea", { setup: {}, bad: { wea: "" }, empty: true }], // cut short by a chat app
    // Cut short after a key, or with keys but no value: no setup either.
    ["#weapon", { setup: {}, bad: {}, empty: true }],
    ["#weapon=", { setup: {}, bad: {}, empty: true }],
    ["#weapon=&attack=", { setup: {}, bad: {}, empty: true }],
    ["#weapon=&attack=8", { setup: { attack: 8 }, bad: {} }],
    ["#weapon=spear&attack=8000&bal", { setup: { weapon: "spear", attack: 8000 }, bad: { bal: "" } }],
    [
      "#attack=1&will=3&attack=2&hello=x&hello=y&a%22b%0A=%E2%80%AE",
      { setup: { will: 3 }, bad: { attack: "1", hello: "x", 'a"b\n': "\u202e" }, duplicate: ["attack"] },
    ],
    ["#windmill=6&windmill=6", { setup: {}, bad: { windmill: "6" }, duplicate: ["windmill"] }],
  ];
  for (const [link, read] of links) assert.deepStrictEqual(v.readLink(link), read, link);
  assert.throws(() => v.writeSetup({ attack: 1.5 }), { kind: "wrong-type", key: "attack" });
  assert.throws(() => v.evaluate("not an object"), TypeError);
});

// The one error contract, call by call: a fault of what was given is the
// answer { error } (or { refused }), a wrong argument type a TypeError, and
// the writers throw the fault they cannot write. A row is a whole number, and
// any whole number outside the table is the model's fault with the row as the
// caller wrote it, never wrapped to 32 bits.
test("the error contract: what each call answers or throws, argument by argument", () => {
  const s = worked("sword");
  const spear = worked("spear");
  const table = " is not a row of the sword table (1 to 24)";
  const unknownRow = (row) => ({ error: { kind: "unknown-row", key: "row", message: `row ${row}${table}` } });
  const bytes = new TextEncoder().encode(JSON.stringify(s));
  const fault = (kind, key, under = (got) => got) => (got) => under(got).error?.kind === kind && under(got).error.key === key;
  const thrown = (kind, key) => ({ throws: { name: "Error", kind, key } });
  const cycle = { weapon: "sword" };
  cycle.self = cycle;
  const cases = [
    // [what, call, the answer (an object, or a function that checks it) or { throws }]
    ["explain(s, 2 ** 32 + 1)", () => v.explain(s, 2 ** 32 + 1), unknownRow("4294967297")],
    ["explain(s, 2 ** 31)", () => v.explain(s, 2 ** 31), unknownRow("2147483648")],
    ["explain(s, -(2 ** 32) + 1)", () => v.explain(s, -(2 ** 32) + 1), unknownRow("-4294967295")],
    ["explain(s, 1e300)", () => v.explain(s, 1e300), unknownRow("1e+300")],
    ["explain(s, 1e20)", () => v.explain(s, 1e20), unknownRow("100000000000000000000")],
    ["explain(s, 0)", () => v.explain(s, 0), unknownRow("0")],
    ["explain(s, -1)", () => v.explain(s, -1), unknownRow("-1")],
    ["explain(s, 25)", () => v.explain(s, 25), unknownRow("25")],
    ["explain(s, 24)", () => v.explain(s, 24), (got) => got.row === 24],
    ["advise(s, 2 ** 32 + 1)", () => v.advise(s, 2 ** 32 + 1), unknownRow("4294967297")],
    ["advise(s, -1)", () => v.advise(s, -1), unknownRow("-1")],
    ["advise(s, 25)", () => v.advise(s, 25), unknownRow("25")],
    ["advise(s, -0)", () => v.advise(s, -0), (got) => got.ranked_by === "mean"],
    ["plan(s, s, 2 ** 32 + 1)", () => v.plan(s, s, 2 ** 32 + 1), unknownRow("4294967297")],
    ["plan(s, s, 1e300)", () => v.plan(s, s, 1e300), unknownRow("1e+300")],
    ["plan(s, spear)", () => v.plan(s, spear), fault("other-weapon", "weapon")],
    ["explain(s, 1.5)", () => v.explain(s, 1.5), { throws: TypeError }],
    ["explain(s, NaN)", () => v.explain(s, NaN), { throws: TypeError }],
    ["explain(s, Infinity)", () => v.explain(s, Infinity), { throws: TypeError }],
    ['explain(s, "3")', () => v.explain(s, "3"), { throws: TypeError }],
    ["explain(s, 3n)", () => v.explain(s, 3n), { throws: TypeError }],
    ["explain(s)", () => v.explain(s), { throws: TypeError }],
    ["advise(s, null)", () => v.advise(s, null), { throws: TypeError }],
    ["plan(s, s, 0.5)", () => v.plan(s, s, 0.5), { throws: TypeError }],

    ["readSetup(1e10)", () => v.readSetup(1e10), { throws: TypeError }],
    ["readSetup(null)", () => v.readSetup(null), { throws: TypeError }],
    ["readSetup(undefined)", () => v.readSetup(undefined), { throws: TypeError }],
    ["readSetup({})", () => v.readSetup({}), { throws: TypeError }],
    ["readSetup([123])", () => v.readSetup([123]), { throws: TypeError }],
    ["readSetup(Uint16Array)", () => v.readSetup(new Uint16Array(4)), { throws: TypeError }],
    ["readSetup(DataView)", () => v.readSetup(new DataView(bytes.buffer)), { throws: TypeError }],
    ["readSetup(Uint8Array)", () => v.readSetup(bytes), { setup: s }],
    ["readSetup(ArrayBuffer)", () => v.readSetup(bytes.buffer), { setup: s }],
    ["readSetup(Buffer)", () => v.readSetup(Buffer.from(bytes)), { setup: s }],
    ["readBuilds(1e10)", () => v.readBuilds(1e10), { throws: TypeError }],
    ["readBuilds(a list)", () => v.readBuilds([{ name: "a", setup: s }]), { throws: TypeError }],
    ["buildsReader(1e10)", () => v.buildsReader(1e10), { throws: TypeError }],
    ["buildsReader(a list)", () => v.buildsReader([{ name: "a", setup: s }]), { throws: TypeError }],
    ["buildsReader(...).next(0)", () => v.buildsReader('{"builds": []}').next(0), { throws: TypeError }],
    ["buildsReader(...).next(1.5)", () => v.buildsReader('{"builds": []}').next(1.5), { throws: TypeError }],
    ['buildsReader(...).next("5")', () => v.buildsReader('{"builds": []}').next("5"), { throws: TypeError }],
    ["buildsReader(...).next()", () => v.buildsReader('{"builds": []}').next(), { builds: [], done: true }],
    ["buildsReader(...).next(Infinity)", () => v.buildsReader("{}").next(Infinity), fault("setup-file", "")],
    ["readLink(5)", () => v.readLink(5), { throws: TypeError }],
    ["readLink(a URL)", () => v.readLink(new URL("https://example.invalid/#weapon=sword")), { throws: TypeError }],
    ["readLink(bytes)", () => v.readLink(new TextEncoder().encode("weapon=sword")), { throws: TypeError }],
    ["readLink(#atack=...)", () => v.readLink("#weapon=sword&atack=9"), { setup: { weapon: "sword" }, bad: { atack: "9" } }],
    ["quote(5)", () => v.quote(5), { throws: TypeError }],
    ["shownText(null)", () => v.shownText(null), { throws: TypeError }],
    ["shownText(bytes)", () => v.shownText(bytes), { throws: TypeError }],
    ["nextName(1e10)", () => v.nextName(1e10), { throws: TypeError }],
    ["freeName(5, new Set())", () => v.freeName(5, new Set()), { throws: TypeError }],

    ['evaluate("x")', () => v.evaluate("x"), { throws: TypeError }],
    ["evaluate(null)", () => v.evaluate(null), { throws: TypeError }],
    ["evaluate([])", () => v.evaluate([]), { throws: TypeError }],
    ["evaluate(a cycle)", () => v.evaluate(cycle), { throws: TypeError }],
    ["compare(s, 5)", () => v.compare(s, 5), { throws: TypeError }],
    ["advise(5)", () => v.advise(5), { throws: TypeError }],
    ["explain(undefined, 1)", () => v.explain(undefined, 1), { throws: TypeError }],
    ["plan(s, null)", () => v.plan(s, null), { throws: TypeError }],
    ['writeSetup("x")', () => v.writeSetup("x"), { throws: TypeError }],
    ["writeLink(7)", () => v.writeLink(7), { throws: TypeError }],
    ["writeBuilds({})", () => v.writeBuilds({}), { throws: TypeError }],

    ['evaluate({ weapon: "axe" })', () => v.evaluate({ weapon: "axe" }), fault("unknown-weapon", "weapon")],
    ["evaluate({ atack: 1 })", () => v.evaluate({ atack: 1 }), fault("unknown-key", "atack")],
    ["evaluate({ builds: [] })", () => v.evaluate({ builds: [] }), fault("builds-file", "")],
    ['evaluate({ weapon: "spear" })', () => v.evaluate({ weapon: "spear" }), (got) => got.refused.missing.includes("attack")],
    ["explain(refused, 2 ** 32 + 1)", () => v.explain({ weapon: "sword" }, 2 ** 32 + 1), (got) => got.refused.message !== ""],
    ['compare(s, { weapon: "axe" })', () => v.compare(s, { weapon: "axe" }), fault("unknown-weapon", "weapon", (got) => got.b)],
    ['plan({ weapon: "axe" }, s)', () => v.plan({ weapon: "axe" }, s), fault("unknown-weapon", "weapon", (got) => got.start)],
    ['writeSetup({ weapon: "axe" })', () => v.writeSetup({ weapon: "axe" }), thrown("unknown-weapon", "weapon")],
    ["writeLink({ attack: 1.5 })", () => v.writeLink({ attack: 1.5 }), thrown("wrong-type", "attack")],
    ["writeBuilds([5])", () => v.writeBuilds([5]), thrown("wrong-type", "builds[0]")],
    ['readSetup("{")', () => v.readSetup("{"), fault("not-json", "")],
  ];
  for (const [what, call, expected] of cases) {
    if (expected.throws) {
      assert.throws(call, expected.throws, what);
      continue;
    }
    const got = call();
    if (typeof expected === "function") assert.ok(expected(got), `${what}: ${JSON.stringify(got)}`);
    else assert.deepStrictEqual(got, expected, what);
  }
});

test("a value JSON.stringify cannot write is named as given, by every call that takes a setup", () => {
  const s = worked("sword");
  const message = (call) => {
    try {
      const got = call();
      const error = got.error || got.a?.error || got.b?.error || got.start?.error || got.goal?.error;
      return error ? error.message : JSON.stringify(got);
    } catch (error) {
      return error.message;
    }
  };
  const calls = {
    evaluate: (bad) => v.evaluate(bad),
    "compare (a)": (bad) => v.compare(bad, s),
    "compare (b)": (bad) => v.compare(s, bad),
    advise: (bad) => v.advise(bad),
    explain: (bad) => v.explain(bad, 1),
    "plan (start)": (bad) => v.plan(bad, s),
    "plan (goal)": (bad) => v.plan(s, bad),
    writeSetup: (bad) => v.writeSetup(bad),
    writeLink: (bad) => v.writeLink(bad),
    writeBuilds: (bad) => v.writeBuilds([{ name: "a", setup: bad }]),
    buildsFiles: (bad) => v.buildsFiles().add([{ name: "a", setup: bad }]),
  };
  const where = { writeBuilds: "builds[0].setup.", buildsFiles: "builds[0].setup." };
  const values = [
    [NaN, "NaN"],
    [Infinity, "Infinity"],
    [-Infinity, "-Infinity"],
    [undefined, "undefined"],
  ];
  for (const [name, call] of Object.entries(calls))
    for (const [value, word] of values) {
      const prefix = where[name] ?? "";
      assert.equal(message(() => call({ ...s, attack: value })), `${prefix}attack: expected a whole number, found ${word}`, `${name}: ${word}`);
      assert.match(message(() => call({ ...s, ranks: { ...maxRanks, windmill: value } })), new RegExp(`ranks\\.windmill: expected a rank .*, found ${word}$`), `${name}: a rank of ${word}`);
    }
  // A saved result's input, a build's name and a build itself; a text that
  // reads as a word stays a quoted text, and the marks never show.
  const cases = [
    [() => v.evaluate({ input: { ...s, will: -Infinity }, rows: [NaN] }), "input.will: expected a whole number, found -Infinity"],
    [() => v.writeBuilds([{ name: NaN, setup: s }]), "builds[0].name: expected a name, found NaN"],
    [() => v.writeBuilds([{ name: "a", setup: s }, undefined]), 'builds[1]: expected a build {"name", "setup"}, found undefined'],
    [() => v.evaluate({ ...s, attack: "NaN", balance: NaN }), 'attack: expected a whole number, found "NaN"'],
    [() => v.evaluate({ ...s, weapon: "NaN", attack: NaN }), 'weapon: unknown weapon "NaN" (weapons are sword, spear)'],
    [() => v.evaluate({ ...s, attack: null }), "attack: expected a whole number, found null"],
  ];
  for (const [call, expected] of cases) assert.equal(message(call), expected);
  // Without such a value, the same text as JSON.stringify's: a setup whose
  // strings hold the words is read as given.
  const named = v.writeBuilds([{ name: 'NaN "undefined" Infinity', setup: s }]);
  assert.equal(v.readBuilds(named).builds[0].name, 'NaN "undefined" Infinity');
});

// A shelf of builds that takes more than one file: 45,000 builds of a full
// setup and a long name each, as the page's shelf holds them.
function shelfOf(count, from = 0) {
  const shelf = [];
  for (let i = from; i < from + count; i++)
    shelf.push({ name: `빌드 ${i} — 긴 이름으로 파일을 채웁니다`, setup: worked(i % 2 ? "sword" : "spear", { attack: 1000 + i, target: i % 59 }) });
  return shelf;
}

test("buildsFiles: a shelf past one file's limit, written as files that every reader takes back in order", async () => {
  const shelf = shelfOf(45000);
  assert.throws(() => v.writeBuilds(shelf), { kind: "too-large" }, "one file cannot hold it");
  const writer = v.buildsFiles();
  const files = [];
  for (let i = 0; i < shelf.length; i += 7000) files.push(...writer.add(shelf.slice(i, i + 7000)));
  const end = writer.end();
  files.push(...end.files);
  assert.ok(files.length >= 2, `${files.length} files`);
  assert.equal(end.written, shelf.length);
  assert.deepEqual(end.tooLarge, []);
  const names = [];
  for (const text of files) {
    assert.ok(Buffer.byteLength(text) <= v.maxSetupSize, `${Buffer.byteLength(text)} bytes`);
    const read = v.readBuilds(text);
    assert.ok(!read.error, read.error?.message);
    names.push(...read.builds.map((b) => b.name));
  }
  assert.deepEqual(names, shelf.map((b) => b.name), "every build once, in the shelf's order");
  assert.throws(() => writer.add(shelf.slice(0, 1)), /ended/);
  // veltrane-calc reads each as any file of builds: a build of the last and of the first.
  for (const [text, build] of [[files.at(-1), shelf.at(-1)], [files[0], shelf[0]]]) {
    const cli = await calcRun(["--setup", await file("part.json", text), "--build", build.name, "--format", "json"]);
    assert.equal(cli.status, 0, cli.stderr);
    assert.deepStrictEqual(JSON.parse(cli.stdout), v.evaluate(build.setup));
  }

  // As bytes, the same files.
  const asBytes = v.buildsFiles({ bytes: true });
  const byteFiles = [...asBytes.add(shelf), ...asBytes.end().files];
  assert.deepEqual(byteFiles.map((b) => new TextDecoder().decode(b)), files);

  // A shelf that fits is one file, writeBuilds' text; an empty one an empty file.
  const small = shelfOf(3);
  const one = v.buildsFiles();
  assert.deepEqual([...one.add(small), ...one.end().files], [v.writeBuilds(small)]);
  assert.deepEqual(v.buildsFiles().end().files, [v.writeBuilds([])]);

  // A build too large for any file (its name written as six-byte escapes) is
  // left out and named; the rest are written. writeBuilds refuses it by name.
  const huge = { name: "\u0001".repeat(Math.ceil(v.maxSetupSize / 6)), setup: worked("sword") };
  const withHuge = v.buildsFiles();
  const partFiles = [...withHuge.add([small[0], huge, small[1]]), ...withHuge.end().files];
  const ended = partFiles.map((text) => v.readBuilds(text).builds.map((b) => b.name));
  assert.deepEqual(ended, [[small[0].name, small[1].name]]);
  assert.throws(() => v.writeBuilds([small[0], huge]), (error) => error.kind === "too-large" && error.message.includes(v.quote(huge.name)));

  // Faults name the build by its place in the whole shelf, however it was given.
  const faulty = v.buildsFiles();
  faulty.add(shelfOf(6000));
  assert.throws(() => faulty.add([...shelfOf(6000, 6000), { name: "x", setup: { attack: 1.5 } }]), { kind: "wrong-type", key: "attack", message: /^builds\[12000\]\.setup\.attack: / });
  assert.throws(() => faulty.end(), /ended/, "a fault ends the writer");
  assert.throws(() => v.writeBuilds([...shelfOf(6000), 5]), { kind: "wrong-type", key: "builds[6000]" });
  const twice = v.buildsFiles();
  twice.add(shelfOf(10));
  assert.throws(() => twice.add(shelfOf(1, 3)), { kind: "duplicate-key", key: "builds[10].name" });
});

test("a row outside the table is worded as veltrane-calc words it, and named as given", async () => {
  const s = worked("spear");
  const setupFile = await file("row.json", JSON.stringify(s));
  for (const row of [17, 4294967297]) {
    const cli = await calcRun(["--setup", setupFile, "--explain", String(row)]);
    assert.equal(cli.status, 64);
    const { message } = v.explain(s, row).error;
    assert.ok(message.startsWith(`row ${row} `), message);
    // veltrane-calc judges the text: a number past 32 bits is no row number to it.
    if (row === 17) assert.equal(cli.stderr, `veltrane-calc: --explain: "17" ${message.slice(`row ${row} `.length)}\n`);
    else assert.match(cli.stderr, /"4294967297" is not a row number/);
  }
});

// Every kind of fault the module gives is documented in veltrane.d.ts and the
// package's read-me, and every kind they document comes from some input.
test("every fault kind: one input that gives it, and its line in the types and the read-me", async () => {
  const s = worked("sword");
  const byKind = {
    "not-json": () => v.readSetup("{"),
    "not-utf-8": () => v.readSetup(new Uint8Array([0x7b, 0x22, 0xe9, 0x22, 0x7d])),
    "too-large": () => v.readSetup(" ".repeat(v.maxSetupSize + 1)),
    "too-deep": () => v.readSetup("[".repeat(70) + "]".repeat(70)),
    "not-setup": () => v.readSetup("[]"),
    "unknown-key": () => v.evaluate({ atack: 1 }),
    "duplicate-key": () => v.readBuilds('{"builds": [{"name": "a", "setup": {}}, {"name": "a", "setup": {}}]}'),
    "wrong-type": () => v.evaluate({ attack: "8000" }),
    "beyond-range": () => v.evaluate({ attack: 2 ** 31 }),
    "unknown-weapon": () => v.evaluate({ weapon: "axe" }),
    "unknown-target": () => v.evaluate({ target: 59 }),
    "unknown-skill": () => v.evaluate({ ranks: { axe: "1" } }),
    "unknown-rank": () => v.evaluate({ ranks: { windmill: "G" } }),
    "missing-key": () => v.readBuilds('{"builds": [{"name": "a"}]}'),
    "builds-file": () => v.readSetup(v.writeBuilds([{ name: "a", setup: s }])),
    "setup-file": () => v.readBuilds(v.writeSetup(s)),
    "unknown-row": () => v.explain(s, 0),
    "other-weapon": () => v.plan(s, worked("spear")),
  };
  for (const [kind, call] of Object.entries(byKind)) assert.equal(call().error?.kind, kind, kind);

  const types = await readFile(path.join(packageDir, "veltrane.d.ts"), "utf8");
  const union = types.match(/export type FaultKind =([^;]*);/)[1];
  assert.deepEqual([...union.matchAll(/"([a-z0-9-]+)"/g)].map((m) => m[1]).sort(), Object.keys(byKind).sort());
  for (const kind of Object.keys(byKind)) assert.match(types, new RegExp(`- [^\\n]*"${kind}"`), `${kind} explained in the types`);
  const readme = await readFile(path.join(packageDir, "README.md"), "utf8");
  const rows = readme.split("\n").filter((line) => /^\| `[a-z]/.test(line) && !line.startsWith("| `v."));
  const listed = rows.flatMap((line) => [...line.split("|")[1].matchAll(/`([a-z0-9-]+)`/g)].map((m) => m[1]));
  assert.deepEqual(listed.sort(), Object.keys(byKind).sort(), "the read-me's table of kinds");
});

// The words a player reads come from the model: the faults' Korean beside
// their English, and the headings and target lines veltrane-calc prints.
test("the model's words: faults in Korean, and the headings and targets veltrane-calc shows", async () => {
  const cases = [
    [v.readSetup('{"ranks": {"windmill": "G"}}'), "윈드밀: 없는 랭크입니다"],
    [v.evaluate({ atack: 1 }), '알 수 없는 항목이 있습니다: "atack"'],
    [v.readBuilds('{"builds": [{"setup": {}}]}'), "1번째 빌드: 이름이 없습니다"],
    [v.readBuilds('{"foo": 1}'), '빌드 파일이 아닙니다 ({"builds": [...]} 형식이 아닙니다)'],
    [v.readSetup(" ".repeat(v.maxSetupSize + 1)), v.tooLarge.error.text],
  ];
  for (const [got, text] of cases) assert.equal(got.error.text, text, got.error.message);
  assert.deepStrictEqual(v.readSetup(" ".repeat(v.maxSetupSize + 1)), v.tooLarge);

  const cli = await calcRun(["--setup", await file("words.json", JSON.stringify(worked("sword"))), "--all-targets"]);
  assert.equal(cli.status, 0, cli.stderr);
  for (const heading of [v.words.attack, ...Object.values(v.words.values)]) assert.ok(cli.stdout.includes(` ${heading}`), heading);
  v.words.targets.forEach((target, t) => assert.ok(cli.stdout.includes(`${t} ${target}\n`), target));
  const advised = await calcRun(["--setup", await file("words.json", JSON.stringify(worked("sword"))), "--advise"]);
  assert.ok(advised.stdout.includes(`순위 기준: ${v.words.mean}\n`), advised.stdout);
});

// A form's texts in, everything the form shows out: the same setup, numbers,
// refusal and link as the single calls give.
test("readForm: a form's texts read in one call, as evaluate, readLink and writeLink read them", () => {
  const textsOf = (query) => Object.fromEntries(new URLSearchParams(query));
  const setup = worked("spear", { liberate: true });
  const read = v.readForm(textsOf(v.writeLink(setup)));
  assert.deepStrictEqual(read.evaluation, v.evaluate(setup));
  assert.deepStrictEqual(read.faults, {});
  assert.equal(read.link, v.writeLink(setup));
  assert.equal(read.untouched, false);
  assert.equal(read.message, undefined);

  const refused = v.readForm({ weapon: "sword", attack: "0", liberate: "0" });
  assert.deepStrictEqual(refused.evaluation, v.evaluate({ weapon: "sword", attack: 0, liberate: false }));
  assert.equal(refused.message, refused.evaluation.refused.message);
  assert.deepStrictEqual(refused.faults.attack, { kind: "zero", text: "0이면 계산할 수 없습니다" });
  assert.equal(refused.faults.balance.kind, "missing");

  // A bad text is kept in the link, marked, and no numbers come.
  const bad = v.readForm({ weapon: "sword", attack: "8\n000" });
  assert.deepStrictEqual(v.readLink(bad.link), { setup: { weapon: "sword" }, bad: { attack: "8\n000" } });
  assert.equal(bad.faults.attack.kind, "bad");
  assert.equal(bad.evaluation, undefined);
  // Half a surrogate pair, as a paste may bring, is a bad text, not a throw.
  assert.equal(v.readForm({ weapon: "sword", attack: "8000\ud800" }).faults.attack.kind, "bad");
  // A part a link gave twice stays marked, and written twice, until set anew.
  const link = v.readLink("#weapon=sword&attack=1&attack=2");
  const twice = v.readForm({ weapon: "sword", attack: "1" }, { twice: link.duplicate });
  assert.deepStrictEqual(twice.faults, { attack: { kind: "twice", text: v.words.twice } });
  assert.deepStrictEqual(v.readLink(twice.link).duplicate, ["attack"]);
  assert.equal(v.readForm({ liberate: "0" }).untouched, true);

  for (const [texts, options] of [[null], [[]], [{ attack: 8000 }], [{ atack: "1" }], [{}, { twice: ["x"] }], [{}, { twice: "attack" }]])
    assert.throws(() => v.readForm(texts, options), TypeError, JSON.stringify([texts, options]));
});

// A link or a setup as a form's fields take them: read back as a form, the
// same setup, with the same parts marked.
test("formTexts: the texts a form takes from a link or a setup read back as it", () => {
  for (const setup of [worked("spear", { liberate: true, target: "퀸 히어로" }), worked("sword"), { weapon: "sword", attack: -5 }]) {
    const texts = v.formTexts(v.writeLink(setup));
    assert.deepStrictEqual(Object.keys(texts), v.parts.map(({ key }) => key), "every part, in link order");
    assert.deepStrictEqual(v.readForm(texts).setup, v.readSetup(v.writeSetup(setup)).setup);
  }
  const query = "#weapon=sword&attack=08000&gut-stinger=a%EB%9E%AD%ED%81%AC&will=1%0A2&windmill=6&windmill=7";
  const texts = v.formTexts(query);
  assert.equal(texts.attack, "08000", "a statistic as typed");
  assert.equal(texts["gut-stinger"], "A", "a rank as its list offers it");
  assert.equal(texts.will, "1\n2", "a bad text as the link has it");
  assert.equal(texts.windmill, "6", "the first of a key given twice");
  const read = v.readForm(texts, { twice: v.readLink(query).duplicate });
  assert.deepStrictEqual(Object.keys(read.faults).sort(), Object.keys(v.readLink(query).bad).sort());
  assert.throws(() => v.formTexts(5), TypeError);
});

test("a file too large is refused unread, and the model's lists cannot be changed under it", () => {
  // Copying a text into the module's memory grows that memory for good.
  const texts = ["x".repeat(64 * 1024 * 1024), new Uint8Array(64 * 1024 * 1024)];
  const before = process.memoryUsage().external;
  for (const text of texts) {
    assert.equal(v.readSetup(text).error.kind, "too-large");
    assert.equal(v.readBuilds(text).error.kind, "too-large");
  }
  const grown = process.memoryUsage().external - before;
  assert.ok(grown < 32 * 1024 * 1024, `the module's memory grew by ${grown} bytes`);

  const expected = v.evaluate(worked("spear"));
  assert.throws(() => v.targets.sort(), TypeError);
  assert.throws(() => (v.weapons.spear.rows.length = 0), TypeError);
  assert.throws(() => v.parts.push({}), TypeError);
  assert.throws(() => (v.targets[4][0] = "x"), TypeError);
  assert.deepStrictEqual(v.evaluate(worked("spear")), expected);
});

test("the package: its manifest, exports and types", async () => {
  const manifest = JSON.parse(await readFile(path.join(packageDir, "package.json"), "utf8"));
  assert.equal(manifest.name, "veltrane");
  assert.equal(manifest.type, "module");
  // The page's internals (the module's memory, its exports) stay the page's.
  const exported = await import(path.join(packageDir, "veltrane.mjs"));
  assert.deepEqual(Object.keys(exported).sort(), ["isFault", "isRefused", "load", "start"]);
  const types = await readFile(path.join(packageDir, "veltrane.d.ts"), "utf8");
  assert.deepEqual([...types.matchAll(/^export function (\w+)/gm)].map((m) => m[1]).sort(), Object.keys(exported).sort());
  for (const name of ["evaluate", "compare", "advise", "readSetup", "writeSetup", "readLink", "writeLink", "load", "readBuilds", "buildsReader", "next", "close"])
    assert.match(types, new RegExp(`\\b${name}\\(`), name);
  // The read-me's examples run from the package as installed: package.test.mjs.
});
