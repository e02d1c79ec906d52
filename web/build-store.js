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
// IndexedDB rather than local storage under a Web Lock: a lock would keep tabs
// from losing each other's builds, but local storage holds one text, so every
// action would still read, parse and write the whole shelf, on the page's
// thread (with 10,000 builds the page before took 4 to 6 s for a save); here
// an action costs the same with 10,000 builds as with 10 (docs/benchmarks.md).
//
// The requests are wrapped in promises here rather than by npm's idb: it is a
// good wrapper, but bundled it weighs 9.1 KB and the whole site must stay under
// 300 KB with 9.3 KB to spare; the few calls the shelf makes need 40 lines.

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

const done = (request) =>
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
function idbTransaction(db, work) {
  return new Promise((resolve, reject) => {
    const tx = db.transaction([BUILDS, ASIDE], "readwrite");
    const store = tx.objectStore(BUILDS);
    const order = store.index("order");
    const keyAfter = (key) =>
      done(order.openKeyCursor(key === null ? null : IDBKeyRange.lowerBound(key, true))).then((c) => (c ? c.key : null));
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
// succeeds, as a transaction would.
function memoryTransaction(state, work) {
  const records = state.records.slice();
  const byName = new Map(records.map((r) => [r.name, r]));
  const asides = state.asides.slice();
  const insert = (record) => {
    byName.set(record.name, record);
    records.splice(place(records, record.order), 0, record);
  };
  const remove = (name) => {
    const record = byName.get(name);
    if (!record) return;
    byName.delete(name);
    records.splice(place(records, record.order), 1);
  };
  const ops = {
    get: (name) => byName.get(name),
    add(record) {
      if (byName.has(record.name)) throw new DOMException("A build has this name", "ConstraintError");
      insert(record);
    },
    put(record) {
      remove(record.name);
      insert(record);
    },
    remove,
    count: () => records.length,
    end: () => between(records.length ? records.at(-1).order : null, null),
    after(key) {
      const at = place(records, key);
      const next = records[at] && compare(records[at].order, key) === 0 ? records[at + 1] : records[at];
      return between(key, next ? next.order : null);
    },
    free(key) {
      const at = place(records, key);
      return !(records[at] && compare(records[at].order, key) === 0);
    },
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

function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DATABASE, 1);
    request.onupgradeneeded = () => {
      const db = request.result;
      db.createObjectStore(BUILDS, { keyPath: "name" }).createIndex("order", "order", { unique: true });
      db.createObjectStore(ASIDE, { autoIncrement: true });
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    // Another tab holds the database at an older version and does not let go.
    request.onblocked = () => reject(new DOMException("The database is held by another tab", "InvalidStateError"));
  });
}

const readLocal = (key) => {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
};

// The shelf: opened on IndexedDB, or in memory where it cannot be.
//   kept: true when the builds outlive the tab; why: the reason they do not.
//   list(): every record (unsorted). get(names): a Map of name -> record or
//   null. change(work, names): runs work(ops) in one transaction and, once it
//   has committed, tells the other tabs that the builds of those names (what
//   work returned, when it returns { changed: [...] }) changed; its promise
//   fails when the storage did not keep it. listen(changed): changed({names})
//   or changed({all: true}) for another tab's commit. move(read): see below.
export async function open() {
  let db = null;
  let why = null;
  try {
    db = await openDatabase();
  } catch (error) {
    why = error;
  }
  if (!db) return memoryStore(why);
  // A newer version of the page needs the database: this tab lets go of it,
  // and its next action says so.
  db.onversionchange = () => db.close();
  const channel =
    location.protocol === "file:"
      ? storageChannel()
      : typeof BroadcastChannel === "function"
        ? new BroadcastChannel(CHANNEL)
        : null;
  const read = (work) =>
    new Promise((resolve, reject) => {
      const tx = db.transaction(BUILDS, "readonly");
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
    list: () => read((store) => done(store.getAll())),
    get: (names) =>
      read((store) =>
        Promise.all(names.map((name) => done(store.get(name)))).then(
          (records) => new Map(names.map((name, i) => [name, records[i] || null]))
        )
      ),
    async change(work) {
      const result = await idbTransaction(db, work);
      const names = (result && result.changed) || [];
      if (channel && names.length) channel.postMessage(names.length > FEW ? { all: true } : { names });
      return result;
    },
    listen(changed) {
      if (channel) channel.onmessage = (event) => changed(event.data);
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
// two calls of a BroadcastChannel that the shelf makes.
function storageChannel() {
  let last = readLocal(NEWS_KEY);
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
  addEventListener("storage", (event) => event.key === NEWS_KEY && heard(event.newValue, true));
  setInterval(() => heard(readLocal(NEWS_KEY)), 1000);
  return {
    postMessage(message) {
      last = JSON.stringify({ ...message, from: Math.random() });
      try {
        localStorage.setItem(NEWS_KEY, last);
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
  return {
    kept: false,
    why,
    list: async () => state.records.slice(),
    get: async (names) => new Map(names.map((name) => [name, state.records.find((r) => r.name === name) || null])),
    change: (work) => memoryTransaction(state, work),
    listen() {},
  };
}

// The builds an older version of the page kept in local storage, moved into
// the store once: readText(text) gives the model's reading of the old text,
// { builds } or { error }; addAll(ops, builds) adds them. The old keys are
// removed only after the store has committed, and only while they still hold
// what was moved (an older page in another tab may write again, and is then
// moved in turn). Tabs opening at once take turns under a Web Lock where the
// browser has them, each reading the old text within its turn; where it has
// none, a second move finds the same builds there already and adds nothing.
// Memory keeps no builds: there they are read and left in local storage.
// Returns what was moved: { builds, asides } (asides: the old texts the model
// could not read, or null).
export async function moveOld(store, readText, addAll) {
  const move = async () => {
    const text = readLocal(OLD_KEY);
    const aside = readLocal(OLD_ASIDE_KEY);
    if (text === null && aside === null) return null;
    const read = text === null ? { builds: [] } : readText(text);
    const asides = [];
    if (aside !== null) asides.push({ text: aside, why: "", from: OLD_ASIDE_KEY });
    if (read.error) asides.push({ text, why: read.error.message, from: OLD_KEY });
    const moved = await store.change(async (ops) => {
      const known = new Set((await ops.asides()).map((entry) => entry.text));
      for (const entry of asides) if (!known.has(entry.text)) await ops.aside(entry);
      const added = await addAll(ops, read.builds || []);
      return { changed: added, builds: added.length };
    });
    if (store.kept)
      try {
        if (text !== null && localStorage.getItem(OLD_KEY) === text) localStorage.removeItem(OLD_KEY);
        if (aside !== null && localStorage.getItem(OLD_ASIDE_KEY) === aside) localStorage.removeItem(OLD_ASIDE_KEY);
      } catch {
        // left in place: the next visit moves nothing twice
      }
    return { builds: moved.builds, asides: asides.filter((entry) => entry.from === OLD_KEY).length };
  };
  if (store.kept && typeof navigator.locks?.request === "function")
    return navigator.locks.request("veltrane.builds.move", move);
  return move();
}
