// The shelf's coordination (web/shelf.js over web/build-store.js) under node:
// tabs are shelves over one in-memory IndexedDB (fake-indexeddb), with a
// channel between them, one local storage and one Web Lock manager, and the
// real model (the built package) judging builds. The races between tabs are
// started in one task, so the store runs their transactions in the order they
// were begun, and each order is tried.
import { test, before } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { IDBFactory, IDBKeyRange } from "fake-indexeddb";
import { packageDir, root } from "./site.mjs";

const { createShelf } = await import(path.join(root, "web/shelf.js"));
const { OLD_KEY, OLD_ASIDE_KEY, storageChannel } = await import(path.join(root, "web/build-store.js"));

let model;
before(async () => {
  const { load } = await import(path.join(packageDir, "veltrane.mjs"));
  model = await load();
});

const sword = { weapon: "sword", attack: 8000 };
const spear = { weapon: "spear", attack: 7000 };
// A setup as the model reads it (every part filled in), to compare with what a shelf lists.
const read = (setup) => model.readBuilds(JSON.stringify({ builds: [{ name: "x", setup }] })).builds[0].setup;
const nextTick = () => new Promise((resolve) => setTimeout(resolve));

// A Storage of the browser's (local or session), in memory.
function storage() {
  const items = new Map();
  return {
    getItem: (key) => (items.has(key) ? items.get(key) : null),
    setItem: (key, value) => items.set(key, String(value)),
    removeItem: (key) => items.delete(key),
  };
}

// The browser's Web Locks: each request for a name runs after the last one's end.
function locks() {
  const last = new Map();
  return {
    request(name, work) {
      const run = (last.get(name) || Promise.resolve()).then(() => work());
      last.set(name, run.catch(() => {}));
      return run;
    },
  };
}

// One browser profile: its IndexedDB, the channel its tabs share (each
// message a copy, delivered to every other tab in a task of its own), its
// local storage and its locks.
function browser() {
  const tabs = new Set();
  return {
    indexedDB: new IDBFactory(),
    local: storage(),
    locks: locks(),
    channel() {
      const channel = {
        onmessage: null,
        postMessage(data) {
          for (const other of tabs)
            if (other !== channel) setTimeout(() => other.onmessage?.({ data: structuredClone(data) }));
        },
      };
      tabs.add(channel);
      return channel;
    },
  };
}

// A tab: a shelf opened as the page opens it (the old shelf moved, the store
// read, the other tabs heard), with a view that keeps what it was told.
// settled() waits until no news is in flight and nothing the tab started is
// pending. refused: the browser refuses the page IndexedDB, as storage turned
// off does (its first touch throws).
async function tab(profile, { refused = false } = {}) {
  const pending = [];
  const told = { changed: [], setAside: [], lost: [] };
  const view = {
    busy(work) {
      const run = Promise.resolve().then(work);
      pending.push(run);
      return run;
    },
    changed: (names) => told.changed.push(names),
    setAside: (count) => told.setAside.push(count),
    lost: (left) => told.lost.push(left),
  };
  const env = {
    get indexedDB() {
      if (refused) throw new DOMException("The user denied permission to access the database.", "SecurityError");
      return profile.indexedDB;
    },
    keyRange: IDBKeyRange,
    channel: () => profile.channel(),
    local: profile.local,
    session: storage(),
    locks: profile.locks,
    nextTask: nextTick,
  };
  const shelf = createShelf(model, env, view);
  await shelf.open();
  shelf.moved = await shelf.moveOld();
  await shelf.readAll();
  shelf.listen();
  shelf.told = told;
  shelf.settled = async () => {
    do {
      await nextTick();
      await Promise.allSettled(pending.splice(0));
    } while (pending.length);
  };
  return shelf;
}

const names = (shelf) => shelf.all().map((b) => b.name);

// A connection of its own to the profile's database, as another page's.
const connect = (profile) =>
  new Promise((resolve, reject) => {
    const request = profile.indexedDB.open("veltrane");
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });

// What the database holds: the builds in the shelf's order ({ name, setup }) and the aside records.
async function stored(profile) {
  const db = await connect(profile);
  const all = (store, index) =>
    new Promise((resolve) => {
      const source = db.transaction(store).objectStore(store);
      (index ? source.index(index) : source).getAll().onsuccess = (event) => resolve(event.target.result);
    });
  const [builds, aside] = [await all("builds", "order"), await all("aside")];
  db.close();
  return { builds: builds.map(({ name, setup }) => ({ name, setup })), aside };
}

test("shelf: two tabs saving the same name at once both keep their build", async () => {
  const profile = browser();
  const [one, two] = [await tab(profile), await tab(profile)];
  const [first, second] = await Promise.all([one.save(sword, "같은 이름"), two.save(spear, "같은 이름")]);
  assert.deepEqual([first.record.name, second.record.name], ["같은 이름", "같은 이름 (2)"]);
  assert.deepEqual([first.ours, second.ours], [false, false]);
  const { builds } = await stored(profile);
  assert.deepEqual(builds, [
    { name: "같은 이름", setup: sword },
    { name: "같은 이름 (2)", setup: spear },
  ]);
  // Each tab hears of the other's save, and both list the store's builds in its order.
  await Promise.all([one.settled(), two.settled()]);
  for (const shelf of [one, two]) assert.deepEqual(names(shelf), ["같은 이름", "같은 이름 (2)"]);
  assert.deepEqual(one.told.changed.at(-1), ["같은 이름 (2)"]);
  assert.deepEqual(two.told.changed.at(-1), ["같은 이름"]);
});

test("shelf: a save of the open build replaces it only while no other tab has changed it", async () => {
  const profile = browser();
  const [one, two] = [await tab(profile), await tab(profile)];
  await one.save(sword, "내 빌드"); // saved, so open in this tab
  const again = await one.save({ ...sword, attack: 8100 }, "내 빌드");
  assert.equal(again.record.name, "내 빌드");
  await two.settled();
  two.setOpen("내 빌드", two.byName("내 빌드").setup);
  await two.save(spear, "내 빌드"); // the other tab changes it
  const late = await one.save({ ...sword, attack: 8200 }, "내 빌드");
  assert.deepEqual([late.record.name, late.ours], ["내 빌드 (2)", true]);
  assert.deepEqual((await stored(profile)).builds, [
    { name: "내 빌드", setup: spear },
    { name: "내 빌드 (2)", setup: { ...sword, attack: 8200 } },
  ]);
  // A build saved without a name is "빌드 N", N the first free from the count.
  assert.equal((await one.save(sword, "")).record.name, "빌드 3");
});

test("shelf: a delete and a rename of one build in two tabs at once, in either order", async () => {
  for (const deleteFirst of [true, false]) {
    const profile = browser();
    const [one, two] = [await tab(profile), await tab(profile)];
    await one.save(sword, "빌드");
    await one.save(spear, "남는 빌드");
    await two.settled();
    const remove = () => one.remove("빌드");
    const rename = () => two.rename("빌드", "새 이름");
    const [removed, renamed] = deleteFirst
      ? await Promise.all([remove(), rename()])
      : await Promise.all([rename(), remove()]).then(([r, d]) => [d, r]);
    const why = deleteFirst ? "delete first" : "rename first";
    if (deleteFirst) {
      assert.equal(removed.name, "빌드", why);
      assert.equal(renamed.gone, true, why);
    } else {
      assert.equal(removed, null, why); // gone already: nothing to undo
      assert.equal(renamed.record.name, "새 이름", why);
    }
    const expected = deleteFirst ? ["남는 빌드"] : ["남는 빌드", "새 이름"];
    assert.deepEqual((await stored(profile)).builds.map((b) => b.name).sort(), expected.sort(), why);
    await Promise.all([one.settled(), two.settled()]);
    for (const shelf of [one, two]) assert.deepEqual(names(shelf).sort(), expected.sort(), why);
  }
});

test("shelf: news of each change reaches the other tab, and a large import has it read everything", async () => {
  const profile = browser();
  const [one, two] = [await tab(profile), await tab(profile)];
  let deleted = null;
  const steps = [
    ["save", () => one.save(sword, "가"), ["가"]],
    ["duplicate", () => one.duplicate("가"), ["가", "가 (2)"]],
    ["rename", () => one.rename("가", "나"), ["나", "가 (2)"]],
    ["delete", async () => (deleted = await one.remove("가 (2)")), ["나"]],
    ["undo", () => one.restore(deleted), ["나", "가 (2)"]],
  ];
  for (const [step, act, expected] of steps) {
    await act();
    await two.settled();
    assert.deepEqual(names(two), expected, step);
    assert.deepEqual(names(one), expected, step);
  }
  // Past 200 builds the news says "all", and the other tab reads the whole shelf.
  const added = Array.from({ length: 600 }, (_, i) => ({ name: `가져온 ${i}`, setup: i % 2 ? spear : sword }));
  const progress = [];
  const written = await one.bringIn(added, { progress: (done, all) => progress.push([done, all]) });
  assert.deepEqual(progress, [[250, 600], [500, 600], [600, 600]]);
  await one.placeAll(written);
  await two.settled();
  assert.equal(two.told.changed.at(-1), null);
  const all = ["나", "가 (2)", ...added.map((b) => b.name)];
  assert.deepEqual(names(one), all);
  assert.deepEqual(names(two), all);
  assert.deepEqual(two.byName("가져온 1").setup, read(spear));
});

test("shelf: an import names taken builds anew, or replaces them in place", async () => {
  for (const replace of [false, true]) {
    const profile = browser();
    const shelf = await tab(profile);
    await shelf.save(sword, "하나");
    await shelf.save(sword, "둘");
    const written = await shelf.bringIn(
      [
        { name: "하나", setup: spear },
        { name: "셋", setup: spear },
        { name: "셋", setup: sword },
      ],
      { replace }
    );
    await shelf.placeAll(written);
    const expected = replace
      ? [["하나", spear], ["둘", sword], ["셋", spear], ["셋 (2)", sword]]
      : [["하나", sword], ["둘", sword], ["하나 (2)", spear], ["셋", spear], ["셋 (2)", sword]];
    const why = replace ? "replace" : "keep both";
    assert.deepEqual((await stored(profile)).builds, expected.map(([name, setup]) => ({ name, setup })), why);
    assert.deepEqual(names(shelf), expected.map(([name]) => name), why);
  }
});

test("shelf: an old shelf moves once with two tabs opening at once, its bad builds set aside", async () => {
  const profile = browser();
  const old = {
    builds: [
      { name: "옛 검", setup: sword },
      { name: "옛 창", setup: { weapon: "spear", attack: "많이" } },
      "빌드가 아님",
      { name: "옛 검", setup: spear },
    ],
  };
  profile.local.setItem(OLD_KEY, JSON.stringify(old));
  profile.local.setItem(OLD_ASIDE_KEY, "전에 따로 둔 글");
  const [one, two] = await Promise.all([tab(profile), tab(profile)]);
  const { builds, aside } = await stored(profile);
  // The good builds, once; a name given twice is no bad build.
  assert.deepEqual(builds, [
    { name: "옛 검", setup: read(sword) },
    { name: "옛 검 (2)", setup: read(spear) },
  ]);
  assert.deepEqual(
    aside.map(({ text, from }) => [text, from]),
    [
      ["전에 따로 둔 글", OLD_ASIDE_KEY],
      ['"빌드가 아님"', OLD_KEY],
      [JSON.stringify(old.builds[1]), OLD_KEY],
    ]
  );
  assert.ok(aside.every(({ why, from }) => from === OLD_ASIDE_KEY || why.length > 0));
  assert.deepEqual([profile.local.getItem(OLD_KEY), profile.local.getItem(OLD_ASIDE_KEY)], [null, null]);
  // One tab moved it; the other found nothing left to move.
  const moves = [one.moved, two.moved].filter(Boolean);
  assert.equal(moves.length, 1);
  assert.deepEqual([moves[0].builds, moves[0].asides, moves[0].bad.length], [2, 2, 2]);
  await Promise.all([one.settled(), two.settled()]);
  for (const shelf of [one, two]) assert.deepEqual(names(shelf), ["옛 검", "옛 검 (2)"]);

  // An older page writes the old key again: moved in turn, without copies of what is there.
  profile.local.setItem(OLD_KEY, JSON.stringify({ builds: [{ name: "옛 검", setup: sword }, { name: "새 검", setup: sword }] }));
  const again = await one.moveOld();
  assert.equal(again.builds, 1);
  assert.deepEqual((await stored(profile)).builds.map((b) => b.name), ["옛 검", "옛 검 (2)", "새 검"]);
  // A text that holds no list of builds is set aside whole.
  profile.local.setItem(OLD_KEY, "{ 깨진");
  assert.deepEqual(await one.moveOld(), { builds: 0, asides: 1, bad: [] });
  assert.equal((await stored(profile)).aside.at(-1).text, "{ 깨진");
  assert.equal(profile.local.getItem(OLD_KEY), null);
});

test("shelf: stored records that are no builds leave the list for the aside", async () => {
  const profile = browser();
  const shelf = await tab(profile);
  await shelf.save(sword, "좋은 빌드");
  // Written by hand, or by another version of the page.
  const db = await connect(profile);
  const tx = db.transaction("builds", "readwrite");
  tx.objectStore("builds").put({ name: "자리 없음", setup: sword, order: "처음" });
  tx.objectStore("builds").put({ name: "나쁜 설정", setup: { weapon: "도끼" }, order: [5] });
  await new Promise((resolve) => (tx.oncomplete = resolve));
  db.close();
  await shelf.readAll();
  assert.deepEqual(names(shelf), ["좋은 빌드"]);
  assert.deepEqual(shelf.told.setAside, [2]);
  const { builds, aside } = await stored(profile);
  assert.deepEqual(builds.map((b) => b.name), ["좋은 빌드"]);
  assert.deepEqual(aside.map((entry) => JSON.parse(entry.text).name).sort(), ["나쁜 설정", "자리 없음"]);
});

test("shelf: a database deleted under a tab is told, and its builds can be put back once", async () => {
  const profile = browser();
  const [one, two] = [await tab(profile), await tab(profile)];
  await one.save(sword, "가");
  await one.save(spear, "나");
  await two.settled();
  await new Promise((resolve, reject) => {
    const request = profile.indexedDB.deleteDatabase("veltrane");
    request.onsuccess = resolve;
    request.onerror = () => reject(request.error);
  });
  await Promise.all([one.settled(), two.settled()]);
  for (const shelf of [one, two]) {
    assert.equal(shelf.told.lost.length, 1);
    assert.deepEqual(
      shelf.told.lost[0].map(({ name, setup }) => ({ name, setup })),
      [{ name: "가", setup: read(sword) }, { name: "나", setup: read(spear) }]
    );
  }
  // Until it is made anew, an action fails, and is not said to be done.
  await assert.rejects(one.save(sword, "다"), { name: "NotFoundError" });
  assert.deepEqual(names(one), ["가", "나"]);
  await Promise.all([one.reopen(), two.reopen()]);
  assert.deepEqual((await stored(profile)).builds, []);
  // Both tabs put their builds back: the second adds no copies.
  await one.putBack(one.told.lost[0]);
  await two.putBack(two.told.lost[0]);
  assert.deepEqual((await stored(profile)).builds.map((b) => b.name), ["가", "나"]);
});

test("shelf: a transaction that fails part way leaves nothing written, in IndexedDB and in memory", async () => {
  for (const [where, options] of [["IndexedDB", {}], ["memory", { refused: true }]]) {
    const profile = browser();
    const [one, two] = [await tab(profile, options), await tab(profile, options)];
    assert.equal(one.kept, where === "IndexedDB", where);
    await one.save(sword, "먼저");
    const before = names(one);
    const added = Array.from({ length: 600 }, (_, i) => ({ name: `가져온 ${i}`, setup: sword }));
    // The drawing of its progress fails after the second step of writes.
    const progress = (done) => {
      if (done === 500) throw new RangeError("the page failed");
    };
    await assert.rejects(one.bringIn(added, { progress }), RangeError, where);
    // A write the store refuses (a setup no storage can hold) aborts all of it too.
    added[400] = { name: "함수", setup: { weapon: () => {} } };
    if (where === "IndexedDB") await assert.rejects(one.bringIn(added), { name: "DataCloneError" }, where);
    assert.deepEqual(names(one), before, where);
    // What the store holds, read again.
    await one.readAll();
    assert.deepEqual(names(one), before, where);
    if (where === "IndexedDB") assert.deepEqual((await stored(profile)).builds.map((b) => b.name), before, where);
    // The next action starts from what the last one kept.
    assert.equal((await one.save(spear, "")).record.name, "빌드 2", where);
    await two.settled();
    if (where === "IndexedDB") assert.deepEqual(names(two), ["먼저", "빌드 2"], where);
    else assert.deepEqual(names(two), [], where); // memory is this tab's own
  }
});

test("shelf: from file://, news goes through local storage, by its event or by the poll that finds it", async () => {
  const local = storage();
  const pages = [];
  // Each page hears the others' writes as storage events, unless deaf (WebKit
  // stops telling a file:// page once it has been loaded again); polls run when asked.
  const page = (deaf = false) => {
    const heard = [];
    const me = { storage: null, poll: null, heard };
    const channel = storageChannel({
      local: {
        getItem: (key) => local.getItem(key),
        setItem(key, value) {
          local.setItem(key, value);
          for (const other of pages)
            if (other !== me && !other.deaf) other.storage({ key, newValue: value });
        },
      },
      onStorage: (hear) => (me.storage = hear),
      every: (ms, f) => (me.poll = f),
    });
    channel.onmessage = (event) => heard.push(event.data);
    Object.assign(me, { channel, deaf });
    pages.push(me);
    return me;
  };
  const [one, two, reloaded] = [page(), page(), page(true)];
  one.channel.postMessage({ names: ["가", "나"] });
  one.channel.postMessage({ all: true });
  for (const p of [one, two, reloaded]) p.poll();
  assert.deepEqual(two.heard, [{ names: ["가", "나"] }, { all: true }]);
  // The poll finds news no event brought: more may have come and gone, so all is read.
  assert.deepEqual(reloaded.heard, [{ all: true }]);
  assert.deepEqual(one.heard, []);
  // Another page from the disk writes there what is no news: nobody hears it.
  for (const text of ['{"names":[1]}', "아무 글", '{"names":"가"}']) two.storage({ key: "veltrane.builds.news", newValue: text });
  assert.equal(two.heard.length, 2);
});
