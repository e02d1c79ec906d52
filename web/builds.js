// The shelf of builds: setups saved under a name in this browser (the store,
// build-store.js: one record per build), the very builds the export writes as
// the model's file of builds and veltrane-calc --setup FILE --build NAME
// reads. Every open tab lists the same builds: each action changes only the
// builds it names, in one transaction, and tells the other tabs which. A save
// never overwrites a build that another tab changed since this tab opened or
// saved it: it is saved under a new name, and the player is told. Nothing is
// said to be done before the store has committed it.
import { download } from "./files.js";
import * as shelf from "./build-store.js";

const OPEN_KEY = "veltrane.open-build"; // per tab (session storage)
const FILE_NAME = "veltrane-builds.json";
const ASIDE_FILE_NAME = "veltrane-builds-unreadable.json";
const ROWS = 50; // rows drawn at a time, more as the list is scrolled to its end
const CHECKED = 500; // builds the model reads at once when checking the stored ones
const LISTED = 5; // names a message lists before saying how many more
const $ = (id) => document.getElementById(id);
const list = $("build-list");
const nameInput = $("build-name");
const status = $("builds-status");
const more = $("builds-more");

let model = null; // the module (veltrane.mjs)
let actions = null; // { current(): setup text, open(build), pin(build), goal(build) }
let store = null;
let ready = null; // resolves once the store is open and the builds listed
// [{ name, setup, order }] in the shelf's order; the first `drawn` have their row in the list.
let builds = [];
const named = new Map(); // name -> build
let drawn = 0;
// The build this tab has open: its name and its setup as this tab opened or
// last saved it, to tell whether another tab has changed it since. Read in
// listen(), after the first frame: a page's first use of storage takes
// milliseconds.
let open = null;
const changeListeners = [];

function element(name, properties, children = []) {
  const el = document.createElement(name);
  Object.assign(el, properties);
  el.append(...children);
  return el;
}

function button(text, action, className = "") {
  const el = element("button", { type: "button", textContent: text, className });
  el.addEventListener("click", action);
  return el;
}

const setupText = (setup) => JSON.stringify(setup);

// A name in a message, and on the shelf, as the model shows any outside text:
// control and direction characters made visible, a long one cut.
const quote = (name) => model.quote(name);
const shownName = (name) => model.shownText(name);
// The model's numbering of a taken name ("name (2)", "name (3)", ...); taken(name) tells a taken one.
const freeName = (name, taken) => model.freeName(name, taken);

// A few names of a list, and how many more.
function some(names) {
  const listed = names.slice(0, LISTED).map(quote).join(", ");
  return names.length > LISTED ? `${listed} 외 ${names.length - LISTED}개` : listed;
}

function readOpen() {
  try {
    return JSON.parse(sessionStorage.getItem(OPEN_KEY)) || null;
  } catch {
    return null;
  }
}

function setOpen(name, setup) {
  const before = open && open.name;
  open = name === null ? null : { name, base: setupText(setup) };
  try {
    if (open) sessionStorage.setItem(OPEN_KEY, JSON.stringify(open));
    else sessionStorage.removeItem(OPEN_KEY);
  } catch {
    // without session storage the open build is forgotten on reload
  }
  for (const changed of new Set([before, name])) if (changed !== null) redraw(changed);
}

// The shelf is aria-busy while an action waits for the store.
let pending = 0;
async function busy(work) {
  if (pending++ === 0) $("builds").setAttribute("aria-busy", "true");
  try {
    return await work();
  } finally {
    if (--pending === 0) $("builds").removeAttribute("aria-busy");
  }
}

function say(text, buttons = []) {
  status.replaceChildren(element("span", { textContent: text }), ...buttons.flatMap((b) => [" ", b]));
}

// Why an action did not end as it should, in the player's words: the store's
// refusal (a DOMException is the storage's), or a fault of the page itself,
// which is no storage's and is not blamed on one.
function why(error) {
  const name = error && error.name;
  if (!(error instanceof DOMException)) {
    console.error(error);
    return `페이지 오류입니다: ${shownName(`${name || "Error"}: ${error && error.message}`)}`;
  }
  if (name === "QuotaExceededError") return "브라우저 저장소가 가득 찼습니다";
  if (name === "InvalidStateError") return "다른 탭에서 새 버전의 페이지가 열렸습니다. 새로 고침하세요";
  if (name === "NotFoundError") return "저장한 빌드의 저장소가 지워졌습니다";
  return `브라우저 저장소가 거절했습니다${name ? `: ${name}` : ""}`;
}

// What the model says is wrong with a build of this name, or null.
function nameFault(name, setup) {
  const read = model.readBuilds(JSON.stringify({ builds: [{ name, setup }] }));
  return read.error ? read.error.message : null;
}

// A typed text as a name: trimmed, and a lone surrogate (half of a character
// that a text field can hold but no file can) replaced by the browser's own
// rule, so that the model reads it; where the browser lacks that rule the
// model refuses the name, and the player is told.
function typedName(text) {
  const name = text.trim();
  return typeof name.toWellFormed === "function" ? name.toWellFormed() : name;
}

// The next task: work split across tasks lets the page draw and take input
// between them, however many builds there are.
const nextTask = () => new Promise((resolve) => setTimeout(resolve));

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
  const ordered = (record) => Array.isArray(record.order) && record.order.length > 0 && record.order.every(Number.isFinite);
  const placed = [];
  const bad = [];
  for (const record of records)
    if (record && ordered(record)) placed.push(record);
    else bad.push({ record, why: "no place on the shelf (order)" });
  const judged = await judge(placed, ({ name, setup }) => ({ name, setup }));
  const good = judged.good.map(([record, build]) => ({ ...build, order: record.order }));
  for (const { entry, why: reason } of judged.bad) bad.push({ record: entry, why: reason });
  return { good: good.sort((a, b) => shelf.compare(a.order, b.order)), bad };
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
      ...bad.map(({ entry, why: reason }) => ({ text: JSON.stringify(entry), why: reason })),
    ],
  };
}

// Records that are no builds leave the shelf for the store's aside, where
// nothing replaces them, and the player is told.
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
      for (const { record, why: reason } of bad) {
        await ops.aside({ text: text(record), why: reason, from: "record" });
        await ops.remove(record.name);
      }
    });
  } catch {
    // left where they are: they are not shown, and are set aside next time
  }
  say(`빌드가 아닌 기록 ${bad.length}개를 목록에서 빼 따로 보관했습니다.`, [asideButton()]);
}

function asideButton() {
  return button("따로 보관한 내용 내려받기", async () => {
    const asides = await store.change((ops) => ops.asides());
    download(JSON.stringify({ unreadable: asides }, null, 2) + "\n", ASIDE_FILE_NAME);
  });
}

// ---- The list on the page: a row per build, drawn as the list is scrolled
// (a row has six buttons, and ten thousand rows at once take seconds), and
// each change redraws only its own row.

const ACTIONS = [
  ["open", "열기"],
  ["pin", "A로 고정"],
  ["goal", "목표로"],
  ["rename", "이름 바꾸기"],
  ["duplicate", "복제"],
  ["delete", "삭제"],
];

function row({ name, setup }) {
  const cut = shownName(name);
  const weapon = model.weapons[setup.weapon];
  const buttons = ACTIONS.map(([action, text]) => {
    const el = element("button", { type: "button", textContent: text });
    el.dataset.action = action;
    el.setAttribute("aria-label", `${cut} ${text}`);
    return el;
  });
  const li = element("li", {}, [
    element("div", { className: "build-title" }, [
      // The whole name on hover, and in the rename field.
      element("span", { className: "build-name", textContent: cut, title: model.shownText(name, Infinity) }),
      element("span", { className: "build-weapon", textContent: weapon ? weapon.label : "무기 없음" }),
      open && open.name === name ? element("span", { className: "build-open", textContent: "열림" }) : "",
    ]),
    element("div", { className: "build-actions" }, buttons),
  ]);
  li.dataset.build = name;
  return li;
}

const indexOf = (build) => shelf.place(builds, build.order);

function rowOf(name) {
  const build = named.get(name);
  const at = build ? indexOf(build) : drawn;
  return at < drawn ? list.children[at] : null;
}

function redraw(name) {
  const li = rowOf(name);
  if (li) li.replaceWith(row(named.get(name)));
}

function drop(name) {
  const build = named.get(name);
  if (!build) return;
  const at = indexOf(build);
  builds.splice(at, 1);
  named.delete(name);
  if (at < drawn) {
    list.children[at].remove();
    drawn--;
  }
}

// A build added or changed: its row in its place (drawn when the rows before it are).
function put(build) {
  drop(build.name);
  const at = indexOf(build);
  builds.splice(at, 0, build);
  named.set(build.name, build);
  if (at < drawn || drawn === builds.length - 1) {
    list.insertBefore(row(build), list.children[at] || null);
    drawn++;
  }
}

function drawMore() {
  const until = Math.min(builds.length, drawn + ROWS);
  list.append(...builds.slice(drawn, until).map(row));
  drawn = until;
  counts();
}

// The counts on the page, and whoever follows the builds (the plan's goals).
function counts() {
  const left = builds.length - drawn;
  more.hidden = left === 0;
  if (left) more.textContent = `빌드 ${left}개 더 보기`;
  $("builds-none").hidden = builds.length > 0;
  $("export-builds").disabled = builds.length === 0;
}

// names: the builds changed, or null when the whole list was read anew.
function changed(names) {
  counts();
  for (const listener of changeListeners) listener(names);
}

function drawAll(records) {
  builds = records;
  named.clear();
  for (const build of builds) named.set(build.name, build);
  drawn = 0;
  list.replaceChildren();
  drawMore();
  changed(null);
}

// ---- Reading the store

async function readAll() {
  const { good, bad } = await check(await store.list());
  drawAll(good);
  if (bad.length) await setAside(bad);
}

// Another tab changed these builds: each is read again, and its row redrawn.
async function readAgain(names) {
  const found = await store.get(names);
  const { good, bad } = await check([...found.values()].filter(Boolean));
  for (const [name, record] of found) if (!record) drop(name);
  for (const { record } of bad) drop(record.name);
  for (const build of good) put(build);
  changed(names);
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
    const candidate = freeName(name, taken);
    if (!(await ops.get(candidate))) return candidate;
    tried.add(candidate);
  }
}

// A name for a build saved without one: "빌드 N", N the first free from the count.
async function defaultName(ops) {
  for (let n = (await ops.count()) + 1; ; n++) if (!(await ops.get(`빌드 ${n}`))) return `빌드 ${n}`;
}

// ---- Actions. Each one: one transaction; its words once it has committed.

// Runs work in one transaction; false (and the player told) when the store did not keep it.
async function change(work, failed) {
  try {
    return { result: await store.change(work) };
  } catch (error) {
    say(`${failed} (${why(error)}).`);
    return null;
  }
}

const gone = (name) => say(`${quote(name)} 빌드가 없습니다 (다른 탭에서 지워졌습니다).`);
const onlyHere = () => (store.kept ? "" : " 이 탭을 닫으면 사라집니다.");

// Saves the current setup under the name typed (or "빌드 N"). The build this
// tab has open is replaced while no other tab has changed it; any other name
// that is taken gets a free one ("name (2)"), and the player is told why.
async function save() {
  const setup = JSON.parse(actions.current());
  const typed = typedName(nameInput.value);
  const fault = typed ? nameFault(typed, setup) : null;
  if (fault) return say(`이 이름으로는 저장할 수 없습니다: ${fault}`);
  await ready;
  const opened = open;
  const done = await change(async (ops) => {
    const name = typed || (await defaultName(ops));
    const existing = await ops.get(name);
    const ours = opened !== null && opened.name === name;
    const replace = Boolean(existing) && ours && opened.base === setupText(existing.setup);
    const saved = existing && !replace ? await freeIn(ops, name) : name;
    const record = { name: saved, setup, order: replace ? existing.order : await ops.end() };
    await (replace ? ops.put(record) : ops.add(record));
    return { changed: [saved], record, name, ours };
  }, "빌드를 저장하지 못했습니다");
  if (!done) return;
  const { record, name, ours } = done.result;
  put(record);
  setOpen(record.name, setup);
  changed([record.name]);
  nameInput.value = record.name;
  const saved = record.name;
  if (saved === name) say(`${quote(name)} 빌드를 저장했습니다.${onlyHere()}`);
  else if (ours) say(`${quote(name)} 빌드가 다른 탭에서 바뀌어, 덮어쓰지 않고 ${quote(saved)}(으)로 저장했습니다.`);
  else say(`${quote(name)} 빌드가 이미 있어, 덮어쓰지 않고 ${quote(saved)}(으)로 저장했습니다. 바꾸려면 그 빌드를 열고 저장하세요.`);
}

// Renames a build. Returns the name whose row the keyboard goes back to
// ("" for the name field, the build being gone), or null while the rename
// field stays open for another try.
async function rename(from, text) {
  const to = typedName(text);
  const build = named.get(from);
  if (to === "" || to === from) {
    redraw(from);
    return from;
  }
  const fault = nameFault(to, build ? build.setup : {});
  if (fault) {
    say(`이 이름으로는 바꿀 수 없습니다: ${fault}`);
    return null;
  }
  const done = await change(async (ops) => {
    const record = await ops.get(from);
    if (!record) return { gone: true, changed: [from] };
    if (await ops.get(to)) return { taken: true };
    await ops.remove(from);
    const moved = { ...record, name: to };
    await ops.add(moved);
    return { changed: [from, to], record: moved };
  }, "이름을 바꾸지 못했습니다");
  if (!done) return null;
  const { result } = done;
  if (result.gone) {
    drop(from);
    changed([from]);
    gone(from);
    return "";
  }
  if (result.taken) {
    say(`${quote(to)} 빌드가 이미 있습니다. 다른 이름을 쓰세요.`);
    return null;
  }
  drop(from);
  put(result.record);
  if (open && open.name === from) {
    setOpen(to, JSON.parse(open.base));
    nameInput.value = to;
  }
  changed([from, to]);
  say(`${quote(from)} 빌드의 이름을 ${quote(to)}(으)로 바꿨습니다.`);
  return to;
}

// The keyboard on a build's button (its row drawn anew), or on the name
// field when the build has no row drawn.
function focusRow(name, action) {
  const el = name ? rowOf(name)?.querySelector(`button[data-action="${action}"]`) : null;
  (el || nameInput).focus();
}

async function duplicate(name) {
  const done = await change(async (ops) => {
    const record = await ops.get(name);
    if (!record) return { changed: [name] };
    const copy = { name: await freeIn(ops, name), setup: record.setup, order: await ops.after(record.order) };
    await ops.add(copy);
    return { changed: [copy.name], record: copy };
  }, "빌드를 복제하지 못했습니다");
  if (!done) return;
  const { record } = done.result;
  if (!record) {
    drop(name);
    changed([name]);
    return gone(name);
  }
  put(record);
  changed([record.name]);
  say(`${quote(name)} 빌드를 ${quote(record.name)}(으)로 복제했습니다.`);
}

// The build as a file of builds of its own, for when the store will not take it back.
function exportOne(build) {
  return button("이 빌드 내보내기", () =>
    download(model.writeBuilds([{ name: build.name, setup: build.setup }]) + "\n", FILE_NAME)
  );
}

// "되돌리기" brings a deleted build back at its place (under a free name, if
// its own was taken since). When the store does not take it, the button
// stays, beside an export of the build, and the player is told why.
function undoButton(record) {
  const undo = button(
    "되돌리기",
    () => busy(async () => {
      undo.disabled = true;
      let restored = null;
      try {
        restored = await store.change(async (ops) => {
          const order = (await ops.free(record.order)) ? record.order : await ops.after(record.order);
          const back = { name: await freeIn(ops, record.name), setup: record.setup, order };
          await ops.add(back);
          return { changed: [back.name], record: back };
        });
      } catch (error) {
        undo.disabled = false;
        say(`${quote(record.name)} 빌드를 되살리지 못했습니다 (${why(error)}). 다시 되돌리거나 이 빌드를 파일로 내보내 두세요.`, [
          undo,
          exportOne(record),
        ]);
        return undo.focus();
      }
      put(restored.record);
      changed([restored.record.name]);
      say(`${quote(restored.record.name)} 빌드를 되살렸습니다.`);
      // The keyboard goes where it was before the deletion: the build's own row.
      focusRow(restored.record.name, "delete");
    }),
    "undo"
  );
  return undo;
}

async function remove(name) {
  const done = await change(async (ops) => {
    const record = await ops.get(name);
    if (record) await ops.remove(name);
    return { changed: [name], record };
  }, "빌드를 지우지 못했습니다");
  if (!done) return;
  const { record } = done.result;
  drop(name);
  changed([name]);
  if (!record) return gone(name);
  if (open && open.name === name) setOpen(null);
  say(`${quote(name)} 빌드를 지웠습니다.`, [undoButton(record)]);
}

function openBuild(name) {
  const build = named.get(name);
  if (!build) return;
  actions.open(setupText(build.setup), name);
  setOpen(name, build.setup);
  nameInput.value = name;
  say(`${quote(name)} 빌드를 열었습니다.`);
}

// The name in place of its line, as a text field: Enter renames, Escape does not.
function startRename(li, name) {
  const input = element("input", { type: "text", value: name, maxLength: Math.max(100, name.length), spellcheck: false });
  input.setAttribute("aria-label", `${shownName(name)}의 새 이름`);
  const back = () => {
    redraw(name);
    focusRow(name, "rename");
  };
  const confirm = () =>
    busy(async () => {
      const at = await rename(name, input.value);
      if (at !== null) focusRow(at, "rename");
    });
  const done = element("button", { type: "button", textContent: "확인" });
  const cancel = element("button", { type: "button", textContent: "취소" });
  done.addEventListener("click", confirm);
  cancel.addEventListener("click", back);
  input.addEventListener("keydown", (event) => {
    if (event.key === "Enter") confirm();
    else if (event.key === "Escape") {
      event.stopPropagation();
      back();
    }
  });
  li.replaceChildren(element("div", { className: "build-rename" }, [input, done, cancel]));
  input.focus();
  input.select();
}

async function clicked(event) {
  const el = event.target.closest("button[data-action]");
  if (!el) return;
  const name = el.closest("li").dataset.build;
  const build = named.get(name);
  const action = el.dataset.action;
  if (action === "open") openBuild(name);
  else if (action === "pin" && build) actions.pin(setupText(build.setup), name);
  else if (action === "goal" && build) actions.goal(name);
  else if (action === "rename") return startRename(el.closest("li"), name);
  else if (action === "duplicate") await duplicate(name);
  else if (action === "delete") await remove(name);
  // The row was drawn anew: the keyboard stays on the build's same button,
  // or on the name field once the build is gone.
  if (!el.isConnected && !document.querySelector("dialog[open]")) {
    const again = rowOf(name)?.querySelector(`button[data-action="${action}"]`);
    (again || nameInput).focus();
  }
}

// The shelf is exported as numbered files when it takes more than one file
// the readers take (the model splits it), rather than read back by a reader
// of no limit: the shelf has no size limit of its own, and a reader's limit is
// what keeps the module's memory bounded. The model is given a piece of the
// shelf at a time, with a task between pieces, so the page goes on drawing.
const EXPORTED = 1000; // builds given to the model at a time
let exporting = false;

// list: the builds to write, the shelf's by default.
function exportAll(list = builds) {
  if (exporting) return;
  exporting = true;
  return busy(async () => {
    const shelfNow = list.map(({ name, setup }) => ({ name, setup }));
    let writer = null;
    // The first file waits until it is known whether a second follows: alone, it keeps the one name.
    let first = null;
    let count = 0;
    const got = (texts) => {
      for (const text of texts) {
        if (++count === 1) first = text;
        else {
          if (first !== null) download(first, numbered(1));
          first = null;
          download(text, numbered(count));
        }
      }
    };
    try {
      writer = model.buildsFiles({ bytes: true });
      for (let i = 0; i < shelfNow.length; i += EXPORTED) {
        say(`빌드를 내보내는 중입니다: ${shelfNow.length}개 중 ${i}개`);
        await nextTask();
        got(writer.add(shelfNow.slice(i, i + EXPORTED)));
      }
      const { files, written, tooLarge } = writer.end();
      got(files);
      if (first !== null) download(first, FILE_NAME);
      const left = tooLarge.length
        ? ` 빌드 ${tooLarge.map(({ name }) => name).slice(0, LISTED).join(", ")}${tooLarge.length > LISTED ? ` 외 ${tooLarge.length - LISTED}개` : ""}은(는) 너무 커서 어느 파일에도 들어가지 않아 빼고 내보냈습니다.`
        : "";
      say(`빌드 ${written}개를 파일 ${count}개로 내보냈습니다.${left}`);
    } catch (error) {
      writer?.cancel();
      console.error(error);
      say(`빌드를 내보내지 못했습니다 (${shownName(String(error.message))}).`);
    } finally {
      exporting = false;
    }
  });
}

const numbered = (n) => FILE_NAME.replace(/\.json$/, `-${n}.json`);

// Asks what to do with imported builds whose names are taken: "both" (the
// imported ones get a free name), "replace", or "cancel".
function askAboutNames(names) {
  const dialog = $("import-choice");
  $("import-choice-names").textContent = some(names);
  return new Promise((resolve) => {
    const chosen = (event) => {
      const el = event.target.closest("button[value]");
      if (!el) return;
      dialog.removeEventListener("click", chosen);
      dialog.close(el.value);
    };
    dialog.addEventListener("click", chosen);
    const before = document.activeElement;
    dialog.addEventListener(
      "close",
      () => {
        if (before && before.isConnected) before.focus();
        resolve(dialog.returnValue || "cancel");
      },
      { once: true }
    );
    dialog.returnValue = "";
    dialog.showModal();
    $("import-keep-both").focus();
  });
}

// Adds builds at the end of the shelf in one transaction: a name taken (in
// the store, or by an earlier build of the same list) gets a free one, or,
// with replace, the build brought in takes that build's place. 250 at a
// time: each step's requests go out in the task of the last answer to the step
// before, so the page draws between steps and the transaction stays one.
// Returns the names written; the records written go into written, and
// progress(done, all) is told after each step.
const STEP = 250;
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
        end = shelf.between(end, null);
      }
      names.add(record.name);
      written.push(record);
    }
    await Promise.all(writes);
    if (progress) progress(at + some.length, added.length);
  }
  return [...names];
}

// Builds just written by this tab, placed in its list: one at a time when they
// are few; when many, ten thousand a task, the rows past those drawn then
// counted and the others told once.
async function placeAll(records) {
  if (records.length <= ROWS) {
    for (const record of records) put(record);
    return changed(records.map((record) => record.name));
  }
  let inOrder = true;
  for (let at = 0; at < records.length; at += 10000) {
    if (at > 0) await nextTask();
    for (const record of records.slice(at, at + 10000)) {
      const there = named.get(record.name);
      if (there && shelf.compare(there.order, record.order) === 0) {
        there.setup = record.setup;
        continue;
      }
      if (there) drop(record.name);
      if (builds.length && shelf.compare(builds.at(-1).order, record.order) >= 0) inOrder = false;
      builds.push(record);
      named.set(record.name, record);
    }
  }
  if (!inOrder) {
    await nextTask();
    builds.sort((a, b) => shelf.compare(a.order, b.order));
  }
  // The rows drawn are drawn again (a replaced build's among them); the rest come as the list is scrolled.
  const rows = Math.max(drawn, ROWS);
  drawn = 0;
  list.replaceChildren();
  const drawnAgain = document.createDocumentFragment();
  for (const build of builds.slice(0, Math.min(rows, builds.length))) drawnAgain.append(row(build));
  list.append(drawnAgain);
  drawn = Math.min(rows, builds.length);
  changed(null);
}

// A file of builds read by the model a part at a time, a task between the
// parts, so that a file of hundreds of thousands of builds never holds the
// page's thread for long: readBuilds' answer, { builds } or { error }.
const READ_STEP = 1000;
async function readInSteps(bytes, fileName) {
  if (!bytes) return model.tooLarge;
  const reader = model.buildsReader(bytes);
  const builds = [];
  for (;;) {
    const step = reader.next(READ_STEP);
    if (step.error) return step;
    for (const build of step.builds) builds.push(build);
    if (step.done) return { builds };
    say(`${quote(fileName)}을(를) 읽는 중입니다: 빌드 ${builds.length}개`);
    await nextTask();
  }
}

async function importFile(input) {
  const files = [...input.files];
  if (!files.length) return;
  input.value = "";
  if (files.length > 1) return importFiles(files);
  const [file] = files;
  const bytes = file.size > model.maxSetupSize ? null : new Uint8Array(await file.arrayBuffer());
  const read = await readInSteps(bytes, file.name);
  if (!read.error) return importBuilds(read.builds, file.name);
  // A setup file (or a result) where a file of builds was asked: offered as one build.
  const one = bytes && model.readSetup(bytes);
  if (one && !one.error)
    return say(`${quote(file.name)}은(는) 빌드 파일이 아니라 설정 파일입니다. 한 빌드로 저장할 수 있습니다.`, [
      button("파일 이름으로 저장", () => busy(() => keepAsBuild(one.setup, file.name))),
    ]);
  say(`빌드 파일을 가져오지 못했습니다 (${quote(file.name)}): ${read.error.text} — ${read.error.message}`);
}

// Several files of builds (an export in numbered files), read one after
// another and imported as one: all of them, or none when one cannot be read,
// so that a second try adds no copies of the ones that could.
async function importFiles(files) {
  const added = [];
  for (const [i, file] of files.entries()) {
    say(`빌드 파일을 읽는 중입니다: ${files.length}개 중 ${i + 1}번째`);
    await nextTask();
    const bytes = file.size > model.maxSetupSize ? null : new Uint8Array(await file.arrayBuffer());
    const read = await readInSteps(bytes, file.name);
    if (read.error)
      return say(`빌드 파일을 가져오지 못했습니다 (${quote(file.name)}): ${read.error.text} — ${read.error.message}. 파일 ${files.length}개 모두 가져오지 않았습니다.`);
    for (const build of read.builds) added.push(build);
  }
  return importBuilds(added, `${files[0].name} 외 ${files.length - 1}개`);
}

// A setup file kept as one build, named after the file (the next free name when taken).
async function keepAsBuild(setup, fileName) {
  const typed = typedName(fileName.replace(/\.json$/i, ""));
  const wanted = typed && !nameFault(typed, setup) ? typed : null;
  await ready;
  const done = await change(async (ops) => {
    const name = wanted ? await freeIn(ops, wanted) : await defaultName(ops);
    const record = { name, setup, order: await ops.end() };
    await ops.add(record);
    return { changed: [name], record };
  }, "빌드를 저장하지 못했습니다");
  if (!done) return;
  put(done.result.record);
  changed([done.result.record.name]);
  say(`${quote(fileName)}의 설정을 ${quote(done.result.record.name)} 빌드로 저장했습니다.${onlyHere()}`);
}

// For a file given where a setup file was asked: when it is a file of builds,
// what it is and a button that imports its builds; else null.
export function importOffer(bytes, fileName) {
  const read = model.readBuilds(bytes);
  if (read.error) return null;
  return {
    text: `설정 파일이 아니라 빌드 ${read.builds.length}개가 든 빌드 파일입니다. 저장한 빌드로 가져올 수 있습니다.`,
    button: button("빌드 가져오기", () => busy(() => importBuilds(read.builds, fileName))),
  };
}

async function importBuilds(added, fileName) {
  await ready;
  const taken = added.filter((b) => named.has(b.name)).map((b) => b.name);
  const choice = taken.length ? await askAboutNames(taken) : "both";
  if (choice === "cancel") return say("빌드를 가져오지 않았습니다.");
  const written = [];
  const progress = (count, all) => say(`빌드를 가져오는 중입니다: ${count} / ${all}`);
  const done = await change(
    async (ops) => ({ changed: await addAll(ops, added, { replace: choice === "replace", written, progress }) }),
    `빌드를 가져오지 못했습니다 (${quote(fileName)})`
  );
  if (!done) return;
  const replaced = choice === "replace" && open && taken.includes(open.name);
  // Kept: said first, whatever drawing the list may meet.
  say(`빌드 ${added.length}개를 가져왔습니다 (${quote(fileName)}).${onlyHere()}`);
  try {
    await placeAll(written);
    if (replaced) setOpen(null);
  } catch (error) {
    say(`빌드 ${added.length}개를 가져왔지만 목록을 그리지 못했습니다 (${why(error)}). 새로 고침하면 보입니다.`);
  }
}

// Opens the store, moves the builds an older page kept, and lists them.
async function start() {
  // A browser whose storage hangs (a damaged profile) is named, not waited on in silence.
  const slow = setTimeout(() => say("브라우저 저장소가 답하지 않아 저장한 빌드를 아직 읽지 못했습니다."), 5000);
  store = await shelf.open().finally(() => clearTimeout(slow));
  const note = $("builds-storage");
  note.hidden = store.kept;
  if (!store.kept)
    note.textContent =
      "이 브라우저에서는 빌드를 보관할 저장소를 쓸 수 없습니다 (저장소가 꺼져 있거나, 개인 정보 보호 창이거나, 파일로 연 페이지입니다). " +
      "저장한 빌드는 이 탭에만 있고 탭을 닫으면 사라집니다: 빌드 모두 내보내기로 파일에 보관하세요.";
  await moveOld();
  await readAll();
  store.listen((message) => busy(() => (message.all ? readAll() : readAgain(message.names))));
  store.lost(() => busy(lost));
  // An older version of the page, open in another tab, still writes the old way.
  addEventListener("storage", (event) => {
    if (event.key === shelf.OLD_KEY && event.newValue !== null) busy(() => moveOld().then(readAll));
  });
}

// The database went from under the tab (another tab, or the browser, deleted
// it): the builds this tab lists may be the only copy left. The player is told
// at once and offered them as a file, or back into the store, which is made
// anew.
async function lost() {
  const left = builds.map(({ name, setup, order }) => ({ name, setup, order }));
  const putBack = button("이 탭의 빌드 다시 저장", () =>
    busy(async () => {
      putBack.disabled = true;
      const done = await change(async (ops) => ({ changed: await addAll(ops, left, { same: true }) }), "빌드를 다시 저장하지 못했습니다");
      if (!done) return (putBack.disabled = false);
      await readAll();
      say(`이 탭에 있던 빌드 ${left.length}개를 다시 저장했습니다.`);
      $("export-builds").focus();
    })
  );
  // The export says what it wrote; saving them again stays on offer beside it.
  const exportLeft = button("이 탭의 빌드 내보내기", async () => {
    await exportAll(left);
    if (!putBack.disabled) status.append(" ", putBack);
  });
  say(
    `저장한 빌드가 다른 탭이나 브라우저에서 지워졌습니다. 이 탭에 남은 빌드 ${left.length}개를 파일로 내보내거나 다시 저장하세요.`,
    left.length ? [exportLeft, putBack] : []
  );
  try {
    await store.reopen();
  } catch (error) {
    say(`저장한 빌드가 지워졌고, 저장소를 다시 열지 못했습니다 (${why(error)}). 이 탭에 남은 빌드를 파일로 내보내세요.`, [exportLeft]);
  }
}

// Moves the builds an older page kept into the store, and tells of an old text
// that the model could not read.
async function moveOld() {
  let moved = null;
  try {
    moved = await shelf.moveOld(store, readOld, (ops, old) => addAll(ops, old, { same: true }));
  } catch (error) {
    return say(`전에 저장한 빌드를 옮기지 못했습니다 (${why(error)}). 그대로 두었으니 다음에 다시 옮깁니다.`);
  }
  if (!moved || !moved.asides) return;
  const names = moved.bad.map(({ text }) => {
    try {
      const { name } = JSON.parse(text);
      return typeof name === "string" ? name : "(이름 없음)";
    } catch {
      return "(이름 없음)";
    }
  });
  if (moved.bad.length)
    say(
      `전에 저장한 빌드 ${moved.builds}개를 옮겼습니다. 읽지 못한 빌드 ${names.length}개(${some(names)})는 따로 보관했습니다: ${moved.bad[0].why}`,
      [asideButton()]
    );
  else say("전에 저장한 빌드를 읽지 못해 그 내용을 따로 보관했습니다.", [asideButton()]);
}

// v: the module; a: { current(), open(text, name), pin(text, name), goal(name) }.
export function listen(v, a) {
  model = v;
  actions = a;
  open = readOpen();
  if (open) nameInput.value = open.name;
  ready = busy(start)
    .catch((error) => {
      console.error(error);
      say(`저장한 빌드를 읽지 못했습니다 (${why(error)}).`);
    })
    .finally(() => ($("builds").dataset.ready = "true"));
  $("save-build").addEventListener("click", () => busy(save));
  nameInput.addEventListener("keydown", (event) => {
    if (event.key === "Enter") busy(save);
  });
  list.addEventListener("click", (event) => busy(() => clicked(event)));
  more.addEventListener("click", drawMore);
  // The next rows come as the end of the list scrolls into view.
  if (typeof IntersectionObserver === "function")
    new IntersectionObserver((entries) => entries.some((e) => e.isIntersecting) && !more.hidden && drawMore(), {
      rootMargin: "400px",
    }).observe(more);
  $("export-builds").addEventListener("click", () => exportAll());
  $("builds-file").addEventListener("change", (event) => busy(() => importFile(event.target)));
}

// The builds as they stand, in order, and a listener told of every change to
// them: listener(names), the names of the builds changed, or null for all.
export const all = () => builds;
// A build's place in all(), or -1.
export function position(name) {
  const build = named.get(name);
  return build ? indexOf(build) : -1;
}
// A name as the shelf shows it.
export const shown = (name) => shownName(name);
export const byName = (name) => named.get(name);
export function onChange(listener) {
  changeListeners.push(listener);
}
