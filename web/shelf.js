// The shelf of builds apart from its drawing: the builds this tab lists, in
// the shelf's order, kept in step with the store (build-store.js) and the
// other tabs, and the actions on them, each one transaction whose list
// changes are made only once it has committed. It touches no page: what it
// needs of the browser comes in env (the store's, plus session and nextTask),
// and what the page draws or says it is told through view, so that under
// node an in-memory IndexedDB, fake channels and a fake view run the same
// code. Every rule about a build (whether it is one, its name, its JSON) is
// the model's, asked through the module (veltrane.mjs).
import { compare, between, place, open as openStore, moveOld } from "./build-store.js";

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

// env: the store's (build-store.js: indexedDB, keyRange, channel(), local,
// locks), and session (session storage, where the tab keeps the build it has
// open) and nextTask() (a promise of the next task; by a timer when absent).
export class Shelf {
  constructor(model, env, view = {}) {
    this.model = model;
    this.env = env;
    this.view = { ...quiet, ...view };
    this.nextTask = env.nextTask || nextTaskByTimer;
    this.store = null;
    // [{ name, setup, order }] in the shelf's order, and the same by name.
    this.builds = [];
    this.named = new Map();
    // The build this tab has open: its name and its setup as this tab opened
    // or last saved it, to tell whether another tab has changed it since.
    this.opened = this.readOpen();
  }

  // Opens the store; the builds live in this tab's memory where IndexedDB cannot be opened.
  async open() {
    this.store = await openStore(this.env);
  }

  // Whether the builds outlive the tab.
  get kept() {
    return this.store.kept;
  }

  // From now on, another tab's commits are read, and a lost database told.
  listen() {
    this.store.listen((message) =>
      this.view.busy(() => (message.all ? this.readAll() : this.readAgain(message.names)))
    );
    this.store.lost(() => this.view.busy(() => this.view.lost(this.builds.map(({ name, setup, order }) => ({ name, setup, order })))));
  }

  // Makes the database anew, empty, once it was lost.
  reopen() {
    return this.store.reopen();
  }

  // ---- The builds as they stand

  all() {
    return this.builds;
  }

  byName(name) {
    return this.named.get(name);
  }

  // A build's place in all(), or -1.
  position(name) {
    const build = this.named.get(name);
    return build ? place(this.builds, build.order) : -1;
  }

  // The name of the build this tab has open, or null.
  openName() {
    return this.opened ? this.opened.name : null;
  }

  readOpen() {
    try {
      return JSON.parse(this.env.session.getItem(OPEN_KEY)) || null;
    } catch {
      return null;
    }
  }

  // The build this tab has open, now name with setup (name null: none).
  setOpen(name, setup) {
    const before = this.openName();
    this.opened = name === null ? null : { name, base: setupText(setup) };
    try {
      if (this.opened) this.env.session.setItem(OPEN_KEY, JSON.stringify(this.opened));
      else this.env.session.removeItem(OPEN_KEY);
    } catch {
      // without session storage the open build is forgotten on reload
    }
    for (const changed of new Set([before, name])) if (changed !== null) this.view.redraw(changed);
  }

  drop(name) {
    const build = this.named.get(name);
    if (!build) return;
    const at = place(this.builds, build.order);
    this.builds.splice(at, 1);
    this.named.delete(name);
    this.view.removed(at);
  }

  // A build added or changed, in its place.
  put(build) {
    this.drop(build.name);
    const at = place(this.builds, build.order);
    this.builds.splice(at, 0, build);
    this.named.set(build.name, build);
    this.view.inserted(at);
  }

  list(records) {
    this.builds = records;
    this.named.clear();
    for (const build of records) this.named.set(build.name, build);
    this.view.listed(false);
    this.view.changed(null);
  }

  // ---- The model's judgement of builds

  // What the model says is wrong with a build of this name, or null.
  nameFault(name, setup) {
    const read = this.model.readBuilds(JSON.stringify({ builds: [{ name, setup }] }));
    return read.error ? read.error.message : null;
  }

  // Entries judged by the model as builds, in batches (one read of many is
  // quicker than many of one), a task a batch: { good: [[entry, build as the
  // model reads it]], bad: [{ entry, why }] }. form(entry) is what the model is
  // given of each: a stored record's name and setup, an old file's build whole.
  async judge(entries, form = (entry) => entry) {
    const good = [];
    const bad = [];
    const read = (some) => {
      try {
        return this.model.readBuilds(JSON.stringify({ builds: some.map(form) }));
      } catch (error) {
        return { error: { key: "", message: String(error) } };
      }
    };
    const keep = (some, builds) => some.forEach((entry, i) => good.push([entry, builds[i]]));
    for (let at = 0; at < entries.length; at += CHECKED) {
      if (at > 0) await this.nextTask();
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
  async check(records) {
    const ordered = (record) =>
      Array.isArray(record.order) && record.order.length > 0 && record.order.every(Number.isFinite);
    const placed = [];
    const bad = [];
    for (const record of records)
      if (record && ordered(record)) placed.push(record);
      else bad.push({ record, why: "no place on the shelf (order)" });
    const judged = await this.judge(placed, ({ name, setup }) => ({ name, setup }));
    const good = judged.good.map(([record, build]) => ({ ...build, order: record.order }));
    for (const { entry, why } of judged.bad) bad.push({ record: entry, why });
    return { good: good.sort((a, b) => compare(a.order, b.order)), bad };
  }

  // The text an older page kept, read build by build: the builds the model
  // reads, and each one it does not ({ text, why }), so that one bad build sets
  // aside only itself; { error } when the text holds no list of builds.
  async readOld(text) {
    const whole = this.model.readBuilds(text);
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
    const { good, bad } = await this.judge(entries);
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
  async setAside(bad) {
    const text = (record) => {
      try {
        return JSON.stringify(record);
      } catch {
        return String(record);
      }
    };
    try {
      await this.store.change(async (ops) => {
        for (const { record, why } of bad) {
          await ops.aside({ text: text(record), why, from: "record" });
          await ops.remove(record.name);
        }
      });
    } catch {
      // left where they are: they are not shown, and are set aside next time
    }
    this.view.setAside(bad.length);
  }

  // What the store set aside, every entry.
  asides() {
    return this.store.change((ops) => ops.asides());
  }

  // ---- Reading the store

  async readAll() {
    const { good, bad } = await this.check(await this.store.list());
    this.list(good);
    if (bad.length) await this.setAside(bad);
  }

  // Another tab changed these builds: each is read again, and put in its place.
  async readAgain(names) {
    const found = await this.store.get(names);
    const { good, bad } = await this.check([...found.values()].filter(Boolean));
    for (const [name, record] of found) if (!record) this.drop(name);
    for (const { record } of bad) this.drop(record.name);
    for (const build of good) this.put(build);
    this.view.changed(names);
    if (bad.length) await this.setAside(bad);
  }

  // ---- Names

  // The first free name after a taken one, by the model's numbering ("name (2)",
  // "name (3)", ...): known names are skipped at once, and a name the store
  // holds that this tab had not heard of yet is skipped when the store has it.
  async freeIn(ops, name, also = new Set()) {
    const tried = new Set();
    const taken = (n) => this.named.has(n) || also.has(n) || tried.has(n);
    for (;;) {
      const candidate = this.model.freeName(name, taken);
      if (!(await ops.get(candidate))) return candidate;
      tried.add(candidate);
    }
  }

  // A name for a build saved without one: "빌드 N", N the first free from the count.
  async defaultName(ops) {
    for (let n = (await ops.count()) + 1; ; n++) if (!(await ops.get(`빌드 ${n}`))) return `빌드 ${n}`;
  }

  // ---- Actions. Each one: one transaction, whose promise fails when the
  // store did not keep it; the list changes once it has committed.

  // Saves setup under name (or "빌드 N" when it is empty). The build this tab
  // has open is replaced while no other tab has changed it; any other name
  // that is taken gets a free one. Returns { record, name, ours }: the build
  // saved, the name asked for, and whether it was the open build's.
  async save(setup, typed) {
    const opened = this.opened;
    const result = await this.store.change(async (ops) => {
      const name = typed || (await this.defaultName(ops));
      const existing = await ops.get(name);
      const ours = opened !== null && opened.name === name;
      const replace = Boolean(existing) && ours && opened.base === setupText(existing.setup);
      const saved = existing && !replace ? await this.freeIn(ops, name) : name;
      const record = { name: saved, setup, order: replace ? existing.order : await ops.end() };
      await (replace ? ops.put(record) : ops.add(record));
      return { changed: [saved], record, name, ours };
    });
    this.put(result.record);
    this.setOpen(result.record.name, setup);
    this.view.changed([result.record.name]);
    return result;
  }

  // Renames a build: { gone } (no build of that name now), { taken } (a build
  // has the new name), or { record, wasOpen } (the build as renamed; whether it
  // was the one this tab has open, which stays open under its new name).
  async rename(from, to) {
    const result = await this.store.change(async (ops) => {
      const record = await ops.get(from);
      if (!record) return { gone: true, changed: [from] };
      if (await ops.get(to)) return { taken: true };
      await ops.remove(from);
      const moved = { ...record, name: to };
      await ops.add(moved);
      return { changed: [from, to], record: moved };
    });
    if (result.gone) {
      this.drop(from);
      this.view.changed([from]);
    }
    if (!result.record) return result;
    this.drop(from);
    this.put(result.record);
    result.wasOpen = this.openName() === from;
    if (result.wasOpen) this.setOpen(to, JSON.parse(this.opened.base));
    this.view.changed([from, to]);
    return result;
  }

  // A copy right after the build, under a free name: the copy, or null when
  // the build is gone.
  async duplicate(name) {
    const { record } = await this.store.change(async (ops) => {
      const original = await ops.get(name);
      if (!original) return { changed: [name] };
      const copy = { name: await this.freeIn(ops, name), setup: original.setup, order: await ops.after(original.order) };
      await ops.add(copy);
      return { changed: [copy.name], record: copy };
    });
    if (!record) {
      this.drop(name);
      this.view.changed([name]);
      return null;
    }
    this.put(record);
    this.view.changed([record.name]);
    return record;
  }

  // Deletes a build: the record deleted, or null when it was gone already.
  async remove(name) {
    const { record } = await this.store.change(async (ops) => {
      const found = await ops.get(name);
      if (found) await ops.remove(name);
      return { changed: [name], record: found };
    });
    this.drop(name);
    this.view.changed([name]);
    if (record && this.openName() === name) this.setOpen(null);
    return record || null;
  }

  // A deleted build back at its place (right after it, if that was taken
  // since), under a free name if its own was taken since: the build restored.
  async restore(deleted) {
    const { record } = await this.store.change(async (ops) => {
      const order = (await ops.free(deleted.order)) ? deleted.order : await ops.after(deleted.order);
      const back = { name: await this.freeIn(ops, deleted.name), setup: deleted.setup, order };
      await ops.add(back);
      return { changed: [back.name], record: back };
    });
    this.put(record);
    this.view.changed([record.name]);
    return record;
  }

  // One setup kept as a build at the end of the shelf, under wanted (the next
  // free name when taken) or "빌드 N": the build saved.
  async keep(setup, wanted) {
    const { record } = await this.store.change(async (ops) => {
      const name = wanted ? await this.freeIn(ops, wanted) : await this.defaultName(ops);
      const added = { name, setup, order: await ops.end() };
      await ops.add(added);
      return { changed: [name], record: added };
    });
    this.put(record);
    this.view.changed([record.name]);
    return record;
  }

  // Builds added at the end of the shelf in one transaction (see addAll):
  // the records written, not yet in the list (place them with placeAll).
  async bringIn(added, { replace = false, progress = null } = {}) {
    const written = [];
    await this.store.change(async (ops) => ({ changed: await this.addAll(ops, added, { replace, written, progress }) }));
    return written;
  }

  // The builds a lost database held, as this tab listed them, written again:
  // those it has already with the same setup are not added twice.
  putBack(left) {
    return this.store.change(async (ops) => ({ changed: await this.addAll(ops, left, { same: true }) }));
  }

  // Adds builds at the end of the shelf in ops' transaction: a name taken (in
  // the store, or by an earlier build of the same list) gets a free one, or,
  // with replace, the build brought in takes that build's place. STEP at a
  // time, so the page draws between steps and the transaction stays one.
  // Returns the names written; the records written go into written, and
  // progress(done, all) is told after each step.
  async addAll(ops, added, { replace = false, same = false, written = [], progress = null } = {}) {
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
          const name = existing || names.has(build.name) ? await this.freeIn(ops, build.name, names) : build.name;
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
  async placeAll(records) {
    if (records.length <= FEW) {
      for (const record of records) this.put(record);
      return this.view.changed(records.map((record) => record.name));
    }
    let inOrder = true;
    for (let at = 0; at < records.length; at += PLACED) {
      if (at > 0) await this.nextTask();
      for (const record of records.slice(at, at + PLACED)) {
        const there = this.named.get(record.name);
        if (there && compare(there.order, record.order) === 0) {
          there.setup = record.setup;
          continue;
        }
        if (there) this.drop(record.name);
        if (this.builds.length && compare(this.builds.at(-1).order, record.order) >= 0) inOrder = false;
        this.builds.push(record);
        this.named.set(record.name, record);
      }
    }
    if (!inOrder) {
      await this.nextTask();
      this.builds.sort((a, b) => compare(a.order, b.order));
    }
    this.view.listed(true);
    this.view.changed(null);
  }

  // Moves the builds an older page kept in local storage into the store
  // (build-store.js's moveOld): what was moved, or null.
  moveOld() {
    return moveOld(
      this.store,
      (text) => this.readOld(text),
      (ops, old) => this.addAll(ops, old, { same: true }),
      this.env
    );
  }
}
