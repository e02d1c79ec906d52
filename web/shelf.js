// The shelf of builds apart from its drawing: the builds this tab lists, in
// the shelf's order, kept in step with the store (build-store.js) and the
// other tabs, and the actions on them, each one transaction whose list
// changes are made only once it has committed. It touches no page: what it
// needs of the browser comes in env (the store's, plus session and nextTask),
// and what the page draws or says it is told through view, so that under
// node an in-memory IndexedDB, fake channels and a fake view run the same
// code. Every rule about a build (whether it is one, its name, its JSON) is
// the model's, asked through the module (veltrane.mjs).
import { compare, between, place, open as openStore, moveOld as moveOldShelf } from "./build-store.js";

const OPEN_KEY = "veltrane.open-build"; // per tab (session storage)
const CHECKED = 500; // builds the model reads at once when checking the stored ones
// Builds written at once by an import: each step's requests go out in the
// task of the last answer to the step before, so the page draws between steps.
const STEP = 250;
// Builds placed in the list one at a time after an import (as many as the list
// draws at first); past that, in bulk, PLACED a task.
const FEW = 50;
const PLACED = 10000;

const setupText = (setup) => JSON.stringify(setup);

// The next task: work split across tasks lets the page draw and take input
// between them, however many builds there are.
const nextTaskByTimer = () => new Promise((resolve) => setTimeout(resolve));

// What the view is told, each a no-op unless it draws:
//   busy(work): runs work(), the shelf shown as waiting for the store meanwhile;
//   removed(at): the build at `at` left the list (at: its place before);
//   inserted(at): a build came in at `at`;
//   listed(keep): the whole list anew (keep: as many rows drawn as before);
//   changed(names): the builds of those names changed, or all (null);
//   redraw(name): the build's row is to be drawn anew (the open one changed);
//   setAside(count): so many records that are no builds left the list for the
//     store's aside;
//   lost(left): the database went from under the tab; left, the builds listed.
const quiet = {
  busy: (work) => work(),
  removed() {},
  inserted() {},
  listed() {},
  changed() {},
  redraw() {},
  setAside() {},
  lost() {},
};

// A shelf: model, the module; env, the store's (build-store.js: indexedDB,
// keyRange, channel(), local, locks), and session (session storage, where the
// tab keeps the build it has open) and nextTask() (a promise of the next task;
// by a timer when absent); view, what is told (above). Its functions are
// closures rather than a class's methods, so that the page's bundle shortens
// their names: the site's budget has little room to spare.
export function createShelf(model, env, view = {}) {
  view = { ...quiet, ...view };
  const nextTask = env.nextTask || nextTaskByTimer;
  let store = null;
  // [{ name, setup, order }] in the shelf's order, and the same by name.
  let builds = [];
  const named = new Map();
  // The build this tab has open: its name and its setup as this tab opened
  // or last saved it, to tell whether another tab has changed it since.
  let opened = readOpen();

  // Opens the store; the builds live in this tab's memory where IndexedDB cannot be opened.
  async function open() {
    store = await openStore(env);
  }

  // From now on, another tab's commits are read, and a lost database told.
  function listen() {
    store.listen((message) => view.busy(() => (message.all ? readAll() : readAgain(message.names))));
    store.lost(() => view.busy(() => view.lost(builds.map(({ name, setup, order }) => ({ name, setup, order })))));
  }

  // Makes the database anew, empty, once it was lost.
  function reopen() {
    return store.reopen();
  }

  // ---- The builds as they stand

  function all() {
    return builds;
  }

  function byName(name) {
    return named.get(name);
  }

  // A build's place in all(), or -1.
  function position(name) {
    const build = named.get(name);
    return build ? place(builds, build.order) : -1;
  }

  // The name of the build this tab has open, or null.
  function openName() {
    return opened ? opened.name : null;
  }

  function readOpen() {
    try {
      return JSON.parse(env.session.getItem(OPEN_KEY)) || null;
    } catch {
      return null;
    }
  }

  // The build this tab has open, now name with setup (name null: none).
  function setOpen(name, setup) {
    const before = openName();
    opened = name === null ? null : { name, base: setupText(setup) };
    try {
      if (opened) env.session.setItem(OPEN_KEY, JSON.stringify(opened));
      else env.session.removeItem(OPEN_KEY);
    } catch {
      // without session storage the open build is forgotten on reload
    }
    for (const changed of new Set([before, name])) if (changed !== null) view.redraw(changed);
  }

  function drop(name) {
    const build = named.get(name);
    if (!build) return;
    const at = place(builds, build.order);
    builds.splice(at, 1);
    named.delete(name);
    view.removed(at);
  }

  // A build added or changed, in its place.
  function put(build) {
    drop(build.name);
    const at = place(builds, build.order);
    builds.splice(at, 0, build);
    named.set(build.name, build);
    view.inserted(at);
  }

  function list(records) {
    builds = records;
    named.clear();
    for (const build of records) named.set(build.name, build);
    view.listed(false);
    view.changed(null);
  }

  // ---- The model's judgement of builds

  // What the model says is wrong with a build of this name, or null.
  function nameFault(name, setup) {
    const read = model.readBuilds(JSON.stringify({ builds: [{ name, setup }] }));
    return read.error ? read.error.message : null;
  }

  // Entries judged by the model as builds, in batches (one read of many is
  // quicker than many of one), a task a batch: { good: [[entry, build as the
  // model reads it]], bad: [{ entry, why }] }. form(entry) is what the model is
  // given of each: a stored record's name and setup, an old file's build whole.
  async function judge(entries, form = (entry) => entry) {
    const good = [];
    const bad = [];
    const read = (some) => {
      try {
        return model.readBuilds(JSON.stringify({ builds: some.map(form) }));
      } catch (error) {
        return { error: { key: "", message: String(error) } };
      }
    };
    const keep = (some, builds) => some.forEach((entry, i) => good.push([entry, builds[i]]));
    for (let at = 0; at < entries.length; at += CHECKED) {
      if (at > 0) await nextTask();
      let rest = entries.slice(at, at + CHECKED);
      while (rest.length) {
        const all = read(rest);
        if (!all.error) {
          keep(rest, all.builds);
          break;
        }
        const placed = all.error.key.match(/^builds\[(\d+)\]/);
        const wrong = placed ? Number(placed[1]) : -1;
        if (wrong < 0 || wrong >= rest.length) {
          // Not placed in the batch (a text no JSON reader takes): each one alone.
          for (const entry of rest) {
            const one = read([entry]);
            if (one.error) bad.push({ entry, why: one.error.message });
            else keep([entry], one.builds);
          }
          break;
        }
        if (wrong > 0) keep(rest.slice(0, wrong), read(rest.slice(0, wrong)).builds);
        // Judged alone: a name that an earlier build of the batch has is no fault of the build.
        const alone = read([rest[wrong]]);
        if (alone.error) bad.push({ entry: rest[wrong], why: alone.error.message });
        else keep([rest[wrong]], alone.builds);
        rest = rest.slice(wrong + 1);
      }
    }
    return { good, bad };
  }

  // The records of the store that are builds, as the model reads them, in the
  // shelf's order, and those that are not.
  async function check(records) {
    const ordered = (record) =>
      Array.isArray(record.order) && record.order.length > 0 && record.order.every(Number.isFinite);
    const placed = [];
    const bad = [];
    for (const record of records)
      if (record && ordered(record)) placed.push(record);
      else bad.push({ record, why: "no place on the shelf (order)" });
    const judged = await judge(placed, ({ name, setup }) => ({ name, setup }));
    const good = judged.good.map(([record, build]) => ({ ...build, order: record.order }));
    for (const { entry, why } of judged.bad) bad.push({ record: entry, why });
    return { good: good.sort((a, b) => compare(a.order, b.order)), bad };
  }

  // The text an older page kept, read build by build: the builds the model
  // reads, and each one it does not ({ text, why }), so that one bad build sets
  // aside only itself; { error } when the text holds no list of builds.
  async function readOld(text) {
    const whole = model.readBuilds(text);
    if (!whole.error) return { builds: whole.builds, bad: [] };
    let list = null;
    try {
      list = JSON.parse(text).builds;
    } catch {
      // no JSON: set aside whole
    }
    if (!Array.isArray(list)) return { error: whole.error };
    const entries = [];
    const others = [];
    for (const entry of list)
      (entry !== null && typeof entry === "object" && !Array.isArray(entry) ? entries : others).push(entry);
    const { good, bad } = await judge(entries);
    return {
      builds: good.map(([, build]) => build),
      bad: [
        ...others.map((entry) => ({ text: JSON.stringify(entry), why: "not a build {name, setup}" })),
        ...bad.map(({ entry, why }) => ({ text: JSON.stringify(entry), why })),
      ],
    };
  }

  // Records that are no builds leave the shelf for the store's aside, where
  // nothing replaces them, and the view is told.
  async function setAside(bad) {
    const text = (record) => {
      try {
        return JSON.stringify(record);
      } catch {
        return String(record);
      }
    };
    try {
      await store.change(async (ops) => {
        for (const { record, why } of bad) {
          await ops.aside({ text: text(record), why, from: "record" });
          await ops.remove(record.name);
        }
      });
    } catch {
      // left where they are: they are not shown, and are set aside next time
    }
    view.setAside(bad.length);
  }

  // What the store set aside, every entry.
  function asides() {
    return store.change((ops) => ops.asides());
  }

  // ---- Reading the store

  async function readAll() {
    const { good, bad } = await check(await store.list());
    list(good);
    if (bad.length) await setAside(bad);
  }

  // Another tab changed these builds: each is read again, and put in its place.
  async function readAgain(names) {
    const found = await store.get(names);
    const { good, bad } = await check([...found.values()].filter(Boolean));
    for (const [name, record] of found) if (!record) drop(name);
    for (const { record } of bad) drop(record.name);
    for (const build of good) put(build);
    view.changed(names);
    if (bad.length) await setAside(bad);
  }

  // ---- Names

  // The first free name after a taken one, by the model's numbering ("name (2)",
  // "name (3)", ...): known names are skipped at once, and a name the store
  // holds that this tab had not heard of yet is skipped when the store has it.
  async function freeIn(ops, name, also = new Set()) {
    const tried = new Set();
    const taken = (n) => named.has(n) || also.has(n) || tried.has(n);
    for (;;) {
      const candidate = model.freeName(name, taken);
      if (!(await ops.get(candidate))) return candidate;
      tried.add(candidate);
    }
  }

  // A name for a build saved without one: "빌드 N", N the first free from the count.
  async function defaultName(ops) {
    for (let n = (await ops.count()) + 1; ; n++) if (!(await ops.get(`빌드 ${n}`))) return `빌드 ${n}`;
  }

  // ---- Actions. Each one: one transaction, whose promise fails when the
  // store did not keep it; the list changes once it has committed.

  // Saves setup under name (or "빌드 N" when it is empty). The build this tab
  // has open is replaced while no other tab has changed it; any other name
  // that is taken gets a free one. Returns { record, name, ours }: the build
  // saved, the name asked for, and whether it was the open build's.
  async function save(setup, typed) {
    const before = opened; // as it was when the save was asked
    const result = await store.change(async (ops) => {
      const name = typed || (await defaultName(ops));
      const existing = await ops.get(name);
      const ours = before !== null && before.name === name;
      const replace = Boolean(existing) && ours && before.base === setupText(existing.setup);
      const saved = existing && !replace ? await freeIn(ops, name) : name;
      const record = { name: saved, setup, order: replace ? existing.order : await ops.end() };
      await (replace ? ops.put(record) : ops.add(record));
      return { changed: [saved], record, name, ours };
    });
    put(result.record);
    setOpen(result.record.name, setup);
    view.changed([result.record.name]);
    return result;
  }

  // Renames a build: { gone } (no build of that name now), { taken } (a build
  // has the new name), or { record, wasOpen } (the build as renamed; whether it
  // was the one this tab has open, which stays open under its new name).
  async function rename(from, to) {
    const result = await store.change(async (ops) => {
      const record = await ops.get(from);
      if (!record) return { gone: true, changed: [from] };
      if (await ops.get(to)) return { taken: true };
      await ops.remove(from);
      const moved = { ...record, name: to };
      await ops.add(moved);
      return { changed: [from, to], record: moved };
    });
    if (result.gone) {
      drop(from);
      view.changed([from]);
    }
    if (!result.record) return result;
    drop(from);
    put(result.record);
    result.wasOpen = openName() === from;
    if (result.wasOpen) setOpen(to, JSON.parse(opened.base));
    view.changed([from, to]);
    return result;
  }

  // A copy right after the build, under a free name: the copy, or null when
  // the build is gone.
  async function duplicate(name) {
    const { record } = await store.change(async (ops) => {
      const original = await ops.get(name);
      if (!original) return { changed: [name] };
      const copy = { name: await freeIn(ops, name), setup: original.setup, order: await ops.after(original.order) };
      await ops.add(copy);
      return { changed: [copy.name], record: copy };
    });
    if (!record) {
      drop(name);
      view.changed([name]);
      return null;
    }
    put(record);
    view.changed([record.name]);
    return record;
  }

  // Deletes a build: the record deleted, or null when it was gone already.
  async function remove(name) {
    const { record } = await store.change(async (ops) => {
      const found = await ops.get(name);
      if (found) await ops.remove(name);
      return { changed: [name], record: found };
    });
    drop(name);
    view.changed([name]);
    if (record && openName() === name) setOpen(null);
    return record || null;
  }

  // A deleted build back at its place (right after it, if that was taken
  // since), under a free name if its own was taken since: the build restored.
  async function restore(deleted) {
    const { record } = await store.change(async (ops) => {
      const order = (await ops.free(deleted.order)) ? deleted.order : await ops.after(deleted.order);
      const back = { name: await freeIn(ops, deleted.name), setup: deleted.setup, order };
      await ops.add(back);
      return { changed: [back.name], record: back };
    });
    put(record);
    view.changed([record.name]);
    return record;
  }

  // One setup kept as a build at the end of the shelf, under wanted (the next
  // free name when taken) or "빌드 N": the build saved.
  async function keep(setup, wanted) {
    const { record } = await store.change(async (ops) => {
      const name = wanted ? await freeIn(ops, wanted) : await defaultName(ops);
      const added = { name, setup, order: await ops.end() };
      await ops.add(added);
      return { changed: [name], record: added };
    });
    put(record);
    view.changed([record.name]);
    return record;
  }

  // Builds added at the end of the shelf in one transaction (see addAll):
  // the records written, not yet in the list (place them with placeAll).
  async function bringIn(added, { replace = false, progress = null } = {}) {
    const written = [];
    await store.change(async (ops) => ({ changed: await addAll(ops, added, { replace, written, progress }) }));
    return written;
  }

  // The builds a lost database held, as this tab listed them, written again:
  // those it has already with the same setup are not added twice.
  function putBack(left) {
    return store.change(async (ops) => ({ changed: await addAll(ops, left, { same: true }) }));
  }

  // Adds builds at the end of the shelf in ops' transaction: a name taken (in
  // the store, or by an earlier build of the same list) gets a free one, or,
  // with replace, the build brought in takes that build's place. STEP at a
  // time, so the page draws between steps and the transaction stays one.
  // Returns the names written; the records written go into written, and
  // progress(done, all) is told after each step.
  async function addAll(ops, added, { replace = false, same = false, written = [], progress = null } = {}) {
    const names = new Set();
    let end = await ops.end();
    for (let at = 0; at < added.length; at += STEP) {
      const some = added.slice(at, at + STEP);
      const there = await Promise.all(some.map((build) => ops.get(build.name)));
      const writes = [];
      for (const [i, build] of some.entries()) {
        const existing = there[i];
        // Moving the old shelf again (two tabs at once, or an older page that wrote since) adds no copies.
        if (same && existing && setupText(existing.setup) === setupText(build.setup)) continue;
        let record;
        if (existing && replace) {
          record = { name: build.name, setup: build.setup, order: existing.order };
          writes.push(ops.put(record));
        } else {
          const name = existing || names.has(build.name) ? await freeIn(ops, build.name, names) : build.name;
          record = { name, setup: build.setup, order: end };
          writes.push(ops.add(record));
          end = between(end, null);
        }
        names.add(record.name);
        written.push(record);
      }
      await Promise.all(writes);
      if (progress) progress(at + some.length, added.length);
    }
    return [...names];
  }

  // Builds just written by this tab, placed in its list: one at a time when
  // they are few; when many, PLACED a task, and the list told once.
  async function placeAll(records) {
    if (records.length <= FEW) {
      for (const record of records) put(record);
      return view.changed(records.map((record) => record.name));
    }
    let inOrder = true;
    for (let at = 0; at < records.length; at += PLACED) {
      if (at > 0) await nextTask();
      for (const record of records.slice(at, at + PLACED)) {
        const there = named.get(record.name);
        if (there && compare(there.order, record.order) === 0) {
          there.setup = record.setup;
          continue;
        }
        if (there) drop(record.name);
        if (builds.length && compare(builds.at(-1).order, record.order) >= 0) inOrder = false;
        builds.push(record);
        named.set(record.name, record);
      }
    }
    if (!inOrder) {
      await nextTask();
      builds.sort((a, b) => compare(a.order, b.order));
    }
    view.listed(true);
    view.changed(null);
  }

  // Moves the builds an older page kept in local storage into the store
  // (build-store.js's moveOld): what was moved, or null.
  function moveOld() {
    return moveOldShelf(
      store,
      (text) => readOld(text),
      (ops, old) => addAll(ops, old, { same: true }),
      env
    );
  }

  return {
    open,
    // Whether the builds outlive the tab.
    get kept() {
      return store.kept;
    },
    listen,
    reopen,
    all,
    byName,
    position,
    openName,
    setOpen,
    nameFault,
    readAll,
    asides,
    save,
    rename,
    duplicate,
    remove,
    restore,
    keep,
    bringIn,
    putBack,
    placeAll,
    moveOld,
  };
}
