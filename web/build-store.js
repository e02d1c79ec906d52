// Where the shelf of builds is kept: the browser's IndexedDB, one record per
// build ({ name, order, setup }, keyed by its name), so that an action writes
// only the builds it changes, in one readwrite transaction that reads what it
// needs afresh. The browser runs the readwrite transactions of every tab on
// the same records one after another, so two tabs saving at once both see the
// other's build and neither is lost; an action is reported done only once its
// transaction has committed. Other tabs hear of each commit on a
// BroadcastChannel (from file://, a channel of local storage) and read again
// only the builds it names.
//
// The shelf's order is the records' order key, a list of numbers that
// IndexedDB orders as a list (element by element, a shorter list before its
// longer continuations): a key can always be found between two others, so a
// duplicate goes right after its original and an undone deletion back at its
// place without renumbering the builds around it.
//
// Where IndexedDB cannot be opened (storage turned off, some private windows,
// a file:// page in some browsers), the builds live in this tab's memory only,
// and the shelf says so; the builds an older version of the page kept in local
// storage are read, and left where they are.
//
// What the store touches of the browser comes in one object, env (see open),
// so that the same code runs under node on an in-memory IndexedDB and fake
// channels, and the races between tabs can be tried there.
//
// IndexedDB rather than local storage under a Web Lock: a lock would keep tabs
// from losing each other's builds, but local storage holds one text, so every
// action would still read, parse and write the whole shelf, on the page's
// thread, in a time that grows with the shelf; here an action costs the same
// with a long shelf as with a short one (docs/benchmarks.md).
//
// The requests are wrapped in promises here rather than by npm's idb: it is a
// good wrapper, but bundled it takes most of what the site's 300 KB budget
// has to spare (docs/benchmarks.md), and the few calls the shelf makes need
// only a few lines.

const DATABASE = "veltrane";
const BUILDS = "builds";
const ASIDE = "aside"; // texts and records that were no builds, never replaced
// Where the page kept its builds before, as one text each.
export const OLD_KEY = "veltrane.builds";
export const OLD_ASIDE_KEY = "veltrane.builds.unreadable";
const CHANNEL = "veltrane.builds";
const NEWS_KEY = "veltrane.builds.news"; // the channel from file://
// Past this many builds changed at once, other tabs read the whole shelf again.
const FEW = 200;

const doneRequest = (request) =>
  new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });

// Order keys compared as IndexedDB compares them (lists of numbers).
export function compare(a, b) {
  for (let i = 0; i < Math.min(a.length, b.length); i++) if (a[i] !== b[i]) return a[i] < b[i] ? -1 : 1;
  return a.length - b.length;
}

// A key after a and before b (b null: after every key). a ++ [0] when b does
// not continue a; when it does, a ++ [b's next number - 1]: between a and b
// either way, and the list grows only when a duplicate is duplicated in turn.
export function between(a, b) {
  if (a === null) return b === null ? [0] : [b[0] - 1];
  if (b === null) return [a[0] + 1];
  const continues = a.every((n, i) => b[i] === n);
  return [...a, continues ? b[a.length] - 1 : 0];
}

// The first record whose order is not before key, in records sorted by order.
export function place(records, key) {
  let low = 0;
  let high = records.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (compare(records[mid].order, key) < 0) low = mid + 1;
    else high = mid;
  }
  return low;
}

// What an action does with the store, in one transaction (memory or IndexedDB
// alike; each returns a value or a promise of it):
//   get(name), add(record), put(record), remove(name), count(),
//   end() (a key after every build), after(key) (a key right after key's and
//   before the next build's), free(key) (whether no build has that key),
//   aside(entry), asides().
function idbTransaction(db, keyRange, work) {
  return new Promise((resolve, reject) => {
    const tx = db.transaction([BUILDS, ASIDE], "readwrite");
    const store = tx.objectStore(BUILDS);
    const order = store.index("order");
    // Once the transaction aborts, every request it still had fails too; an
    // action that has stopped awaiting them (it failed first) would leave
    // their failures unhandled. The abort itself is what the action reports.
    const done = (request) => {
      const answer = doneRequest(request);
      answer.catch(() => {});
      return answer;
    };
    const keyAfter = (key) =>
      done(order.openKeyCursor(key === null ? null : keyRange.lowerBound(key, true))).then((c) => (c ? c.key : null));
    let result;
    let failure = null;
    tx.oncomplete = () => resolve(result);
    tx.onabort = () => reject(failure || tx.error || new DOMException("The transaction was aborted", "AbortError"));
    const ops = {
      get: (name) => done(store.get(name)),
      add: (record) => done(store.add(record)),
      put: (record) => done(store.put(record)),
      remove: (name) => done(store.delete(name)),
      count: () => done(store.count()),
      end: () => done(order.openKeyCursor(null, "prev")).then((c) => between(c ? c.key : null, null)),
      after: (key) => keyAfter(key).then((next) => between(key, next)),
      free: (key) => done(order.getKey(key)).then((name) => name === undefined),
      aside: (entry) => done(tx.objectStore(ASIDE).add(entry)),
      asides: () => done(tx.objectStore(ASIDE).getAll()),
    };
    const fail = (error) => {
      failure = error;
      try {
        tx.abort();
      } catch {
        // aborted already, by the request that failed
      }
    };
    try {
      Promise.resolve(work(ops)).then((value) => {
        result = value;
        tx.commit?.();
      }, fail);
    } catch (error) {
      fail(error);
    }
  });
}

// The same in this tab's memory: the action works on copies, kept only if it
// succeeds, as a transaction would. The store runs them one after another (see
// memoryStore), as IndexedDB runs readwrite transactions on the same records:
// each begins with what the one before it kept.
function memoryTransaction(state, work) {
  const records = state.records.slice();
  const byName = new Map(records.map((r) => [r.name, r]));
  const asides = state.asides.slice();
  const at = (key) => {
    const i = place(records, key);
    return records[i] && compare(records[i].order, key) === 0 ? i : -1;
  };
  // As the store's unique order index: no two builds share a place.
  const insert = (record) => {
    if (at(record.order) >= 0) throw new DOMException("A build has this place on the shelf", "ConstraintError");
    byName.set(record.name, record);
    records.splice(place(records, record.order), 0, record);
  };
  const remove = (name) => {
    const record = byName.get(name);
    if (!record) return;
    byName.delete(name);
    records.splice(at(record.order), 1);
  };
  const ops = {
    get: (name) => byName.get(name),
    add(record) {
      if (byName.has(record.name)) throw new DOMException("A build has this name", "ConstraintError");
      insert(record);
    },
    put(record) {
      const before = byName.get(record.name);
      remove(record.name);
      try {
        insert(record);
      } catch (error) {
        if (before) insert(before);
        throw error;
      }
    },
    remove,
    count: () => records.length,
    end: () => between(records.length ? records.at(-1).order : null, null),
    after(key) {
      const i = at(key);
      const next = i >= 0 ? records[i + 1] : records[place(records, key)];
      return between(key, next ? next.order : null);
    },
    free: (key) => at(key) < 0,
    aside: (entry) => asides.push(entry),
    asides: () => asides,
  };
  return Promise.resolve()
    .then(() => work(ops))
    .then((value) => {
      state.records = records;
      state.asides = asides;
      return value;
    });
}

// The stores the shelf needs, made where they are missing: in a new database,
// and in one of this name that something else on the site made without them.
function makeStores(db, tx) {
  if (!db.objectStoreNames.contains(BUILDS)) db.createObjectStore(BUILDS, { keyPath: "name" });
  const builds = tx.objectStore(BUILDS);
  if (!builds.indexNames.contains("order")) builds.createIndex("order", "order", { unique: true });
  if (!db.objectStoreNames.contains(ASIDE)) db.createObjectStore(ASIDE, { autoIncrement: true });
}

function hasStores(db) {
  if (!db.objectStoreNames.contains(BUILDS) || !db.objectStoreNames.contains(ASIDE)) return false;
  return db.transaction(BUILDS, "readonly").objectStore(BUILDS).indexNames.contains("order");
}

// version: undefined for the database as it is (a new one is made at 1).
function openVersion(indexedDB, version) {
  return new Promise((resolve, reject) => {
    const request = version === undefined ? indexedDB.open(DATABASE) : indexedDB.open(DATABASE, version);
    request.onupgradeneeded = () => makeStores(request.result, request.transaction);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    // Another tab holds the database at an older version and does not let go.
    request.onblocked = () => reject(new DOMException("The database is held by another tab", "InvalidStateError"));
  });
}

// The database with the shelf's stores: opened at the version it has, and,
// when a store is missing, once more at the next version, which makes it.
async function openDatabase(indexedDB) {
  const db = await openVersion(indexedDB);
  if (hasStores(db)) return db;
  const next = db.version + 1;
  db.close();
  return openVersion(indexedDB, next);
}

// Touching local storage throws where the browser refuses it to the page.
const readLocal = (env, key) => {
  try {
    return env.local.getItem(key);
  } catch {
    return null;
  }
};

// Records read a page at a time, each page in a task of its own, so that a
// shelf of a hundred thousand builds never holds the page's thread for long.
const PAGE = 2000;

// The shelf: opened on IndexedDB, or in memory where it cannot be.
//   kept: true when the builds outlive the tab; why: the reason they do not.
//   list(): every record (unsorted). get(names): a Map of name -> record or
//   null. change(work, names): runs work(ops) in one transaction and, once it
//   has committed, tells the other tabs that the builds of those names (what
//   work returned, when it returns { changed: [...] }) changed; its promise
//   fails when the storage did not keep it. listen(changed): changed({names})
//   or changed({all: true}) for another tab's commit. lost(callback):
//   callback() once the database is gone from under the tab (deleted by
//   another tab or by the browser); reopen() then makes it anew, empty.
// env: { indexedDB, keyRange (IDBKeyRange), channel() }, read only here, inside
// the guard, since a browser with storage turned off throws at the first
// touch of indexedDB; channel() makes the channel to the other tabs (a
// BroadcastChannel's postMessage and onmessage), or gives null.
export async function open(env) {
  let db = null;
  let why = null;
  try {
    db = await openDatabase(env.indexedDB);
  } catch (error) {
    why = error;
  }
  if (!db) return memoryStore(why);
  let onLost = () => {};
  const gone = () => new DOMException("The shelf's database was deleted", "NotFoundError");
  const watch = (opened) => {
    opened.onversionchange = (event) => {
      // A newer version of the page needs the database, or it is being
      // deleted: either way this tab lets go of it. A newer page's tab says so
      // at this tab's next action; a deletion is told at once.
      opened.close();
      if (event.newVersion === null && db === opened) {
        db = null;
        onLost();
      }
    };
    // The browser closed it (its storage cleared, say).
    opened.onclose = () => {
      if (db !== opened) return;
      db = null;
      onLost();
    };
  };
  watch(db);
  const live = () => {
    if (!db) throw gone();
    return db;
  };
  const { indexedDB, keyRange } = env;
  const channel = env.channel();
  const read = (work) =>
    new Promise((resolve, reject) => {
      const tx = live().transaction(BUILDS, "readonly");
      let result;
      tx.oncomplete = () => resolve(result);
      tx.onabort = () => reject(tx.error);
      Promise.resolve(work(tx.objectStore(BUILDS))).then((value) => (result = value), reject);
    });
  return {
    kept: true,
    why: null,
    // Every record, by name: one without a valid order key is in no index, and
    // would go unseen there; the shelf sorts them.
    list: () =>
      read(async (store) => {
        const all = [];
        for (;;) {
          const range = all.length ? keyRange.lowerBound(all.at(-1).name, true) : null;
          const page = await doneRequest(store.getAll(range, PAGE));
          for (const record of page) all.push(record);
          if (page.length < PAGE) return all;
        }
      }),
    get: (names) =>
      read((store) =>
        Promise.all(names.map((name) => doneRequest(store.get(name)))).then(
          (records) => new Map(names.map((name, i) => [name, records[i] || null]))
        )
      ),
    async change(work) {
      const result = await idbTransaction(live(), keyRange, work);
      const names = (result && result.changed) || [];
      if (channel && names.length) channel.postMessage(names.length > FEW ? { all: true } : { names });
      return result;
    },
    listen(changed) {
      if (channel) channel.onmessage = (event) => changed(event.data);
    },
    lost(callback) {
      onLost = callback;
    },
    async reopen() {
      if (db) return;
      const opened = await openDatabase(indexedDB);
      db = opened;
      watch(opened);
    },
  };
}

// From file://, WebKit carries no BroadcastChannel message from one page to
// another, though its pages there share IndexedDB and local storage. There, in
// every browser alike, the shelf's channel is a local storage key: each
// message a new value (made unique: writing the same text again tells
// nobody), heard by the other tabs as a storage event. WebKit also stops
// telling a file:// page of the others' writes once that page has been loaded
// again (a reload, a link), though what it reads stays current: so the key is
// also read every second, and news that no event brought has the whole shelf
// read again, since more may have come and gone between two reads. It has the
// two calls of a BroadcastChannel that the shelf makes. env: { local (the
// local storage), onStorage(hear) (hear(event) for each storage event),
// every(ms, f) (f called every ms milliseconds) }.
export function storageChannel(env) {
  let last = readLocal(env, NEWS_KEY);
  let listener = null;
  const heard = (text, event) => {
    if (text === null || text === last || !listener) return;
    last = text;
    if (!event) return listener({ data: { all: true } });
    // Any page from the disk may write here: only a list of names, or all, is news.
    try {
      const { all, names } = JSON.parse(text);
      if (all === true || names.every((name) => typeof name === "string"))
        listener({ data: all === true ? { all } : { names } });
    } catch {
      // not news
    }
  };
  env.onStorage((event) => event.key === NEWS_KEY && heard(event.newValue, true));
  env.every(1000, () => heard(readLocal(env, NEWS_KEY)));
  return {
    postMessage(message) {
      last = JSON.stringify({ ...message, from: Math.random() });
      try {
        env.local.setItem(NEWS_KEY, last);
      } catch {
        // kept all the same; the other tabs see it when they next read the shelf
      }
    },
    set onmessage(hear) {
      listener = hear;
    },
  };
}

function memoryStore(why) {
  const state = { records: [], asides: [] };
  // Each action starts once the one before it has ended, as IndexedDB's
  // readwrite transactions on the same records do.
  let last = Promise.resolve();
  return {
    kept: false,
    why,
    list: async () => state.records.slice(),
    get: async (names) => new Map(names.map((name) => [name, state.records.find((r) => r.name === name) || null])),
    change(work) {
      const run = last.then(() => memoryTransaction(state, work));
      last = run.catch(() => {});
      return run;
    },
    listen() {},
    lost() {},
    async reopen() {},
  };
}

// The builds an older version of the page kept in local storage, moved into
// the store once: readText(text) gives the model's reading of the old text,
// build by build: { builds, bad: [{ text, why }] } (the builds it reads, and
// each one it does not, to be set aside with why), or { error } for a text
// that holds no list of builds at all, set aside whole; addAll(ops, builds)
// adds them. The old keys are
// removed only after the store has committed, and only while they still hold
// what was moved (an older page in another tab may write again, and is then
// moved in turn). Tabs opening at once take turns under a Web Lock where the
// browser has them, each reading the old text within its turn; where it has
// none, a second move finds the same builds there already and adds nothing.
// Memory keeps no builds: there they are read and left in local storage.
// Returns what was moved: { builds, asides, bad } (asides: how many entries
// of the old text were set aside; bad: those builds, { text, why }).
// env: { local (local storage), locks (the Web Locks, or none) }.
export async function moveOld(store, readText, addAll, env) {
  const move = async () => {
    const text = readLocal(env, OLD_KEY);
    const aside = readLocal(env, OLD_ASIDE_KEY);
    if (text === null && aside === null) return null;
    const read = text === null ? { builds: [], bad: [] } : await readText(text);
    const asides = [];
    if (aside !== null) asides.push({ text: aside, why: "", from: OLD_ASIDE_KEY });
    if (read.error) asides.push({ text, why: read.error.message, from: OLD_KEY });
    for (const entry of read.bad || []) asides.push({ text: entry.text, why: entry.why, from: OLD_KEY });
    const moved = await store.change(async (ops) => {
      const known = new Set((await ops.asides()).map((entry) => entry.text));
      for (const entry of asides) if (!known.has(entry.text)) await ops.aside(entry);
      const added = await addAll(ops, read.builds || []);
      return { changed: added, builds: added.length };
    });
    if (store.kept)
      try {
        const { local } = env;
        if (text !== null && local.getItem(OLD_KEY) === text) local.removeItem(OLD_KEY);
        if (aside !== null && local.getItem(OLD_ASIDE_KEY) === aside) local.removeItem(OLD_ASIDE_KEY);
      } catch {
        // left in place: the next visit moves nothing twice
      }
    return { builds: moved.builds, asides: asides.filter((entry) => entry.from === OLD_KEY).length, bad: read.bad || [] };
  };
  const { locks } = env;
  if (store.kept && typeof locks?.request === "function") return locks.request("veltrane.builds.move", move);
  return move();
}

// What the store and the shelf (shelf.js) touch in a page, each read when it
// is first needed, inside their own guards: a getter, since with storage
// turned off the first touch of indexedDB or of a storage throws. From
// file:// the channel is local storage's (storageChannel), else a
// BroadcastChannel where there is one.
export function inBrowser() {
  return {
    get indexedDB() {
      return indexedDB;
    },
    get keyRange() {
      return IDBKeyRange;
    },
    get local() {
      return localStorage;
    },
    get session() {
      return sessionStorage;
    },
    get locks() {
      return navigator.locks;
    },
    channel() {
      if (location.protocol === "file:")
        return storageChannel({
          get local() {
            return localStorage;
          },
          onStorage: (hear) => addEventListener("storage", hear),
          every: (ms, f) => setInterval(f, ms),
        });
      return typeof BroadcastChannel === "function" ? new BroadcastChannel(CHANNEL) : null;
    },
  };
}
