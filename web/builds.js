// The shelf of builds: setups saved under a name in this browser's storage, as
// the file of builds the model writes ({"builds": [{"name", "setup"}]}), the
// very file the export downloads and veltrane-calc --setup FILE --build NAME
// reads. Every open tab lists the same builds (the storage event tells each
// tab of another's change). A save never overwrites a build that another tab
// changed since this tab opened or saved it: it is saved under a new name, and
// the player is told.
import { download, faultText } from "./files.js";

const KEY = "veltrane.builds";
const UNREADABLE_KEY = "veltrane.builds.unreadable";
const OPEN_KEY = "veltrane.open-build"; // per tab (session storage)
const FILE_NAME = "veltrane-builds.json";
const $ = (id) => document.getElementById(id);
const list = $("build-list");
const nameInput = $("build-name");
const status = $("builds-status");

let binding = null;
let actions = null; // { current(): setup text, open(build), pin(build), goal(build) }
let builds = []; // [{ name, setup }], setup as the setup file's object, in stored order
let unreadable = null; // the stored text, when the model could not read it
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

const setupText = (setup) => JSON.stringify(setup);

function readOpen() {
  try {
    return JSON.parse(sessionStorage.getItem(OPEN_KEY)) || null;
  } catch {
    return null;
  }
}

function setOpen(name, setup) {
  open = name === null ? null : { name, base: setupText(setup) };
  try {
    if (open) sessionStorage.setItem(OPEN_KEY, JSON.stringify(open));
    else sessionStorage.removeItem(OPEN_KEY);
  } catch {
    // without session storage the open build is forgotten on reload
  }
}

function say(text, undo) {
  const children = [element("span", { textContent: text })];
  if (undo) {
    const button = element("button", { type: "button", textContent: "되돌리기", className: "undo" });
    button.addEventListener("click", () => {
      undo();
      button.remove();
    });
    children.push(" ", button);
  }
  status.replaceChildren(...children);
}

// The stored builds as the model reads them. A text it cannot read is kept
// aside (never silently dropped) the first time this tab writes.
function load() {
  let text = null;
  try {
    text = localStorage.getItem(KEY);
  } catch {
    text = null;
  }
  unreadable = null;
  if (!text) return (builds = []);
  const read = binding.model.readBuilds(text);
  if (read.error) {
    unreadable = text;
    say(`저장된 빌드를 읽지 못했습니다 (${read.error.message}). 새로 저장하면 읽지 못한 내용은 따로 보관됩니다.`);
    return (builds = []);
  }
  return (builds = read.builds);
}

function store(next) {
  const text = binding.model.writeBuilds(next);
  try {
    if (unreadable !== null) localStorage.setItem(UNREADABLE_KEY, unreadable);
    localStorage.setItem(KEY, text);
  } catch {
    say("브라우저 저장소에 저장하지 못했습니다 (저장소가 꺼져 있거나 가득 찼습니다).");
    return false;
  }
  unreadable = null;
  builds = next;
  return true;
}

// The first of "name", "name (2)", "name (3)", ... that no build has; a name
// that has its number already counts on from it ("name (2)" gives "name (3)").
function freeName(name, taken = builds) {
  const names = new Set(taken.map((b) => b.name));
  if (!names.has(name)) return name;
  const numbered = name.match(/^(.*) \((\d+)\)$/);
  const base = numbered ? numbered[1] : name;
  let n = numbered ? Number(numbered[2]) + 1 : 2;
  while (names.has(`${base} (${n})`)) n++;
  return `${base} (${n})`;
}

const find = (name) => builds.find((b) => b.name === name);

// A name for a build saved without one: "빌드 N", N the first free from the count.
function defaultName() {
  for (let n = builds.length + 1; ; n++) if (!find(`빌드 ${n}`)) return `빌드 ${n}`;
}

// Saves the current setup under the name typed (or "빌드 N"). The build this
// tab has open is replaced while no other tab has changed it; any other name
// that is taken gets a free one ("name (2)"), and the player is told why.
function save() {
  load(); // another tab may have written since the last storage event
  const setup = JSON.parse(actions.current());
  const name = nameInput.value.trim() || defaultName();
  const existing = find(name);
  const ours = open !== null && open.name === name;
  const replace = existing && ours && open.base === setupText(existing.setup);
  const saved = existing && !replace ? freeName(name) : name;
  const next = replace
    ? builds.map((b) => (b.name === name ? { name, setup } : b))
    : [...builds, { name: saved, setup }];
  if (!store(next)) return;
  setOpen(saved, setup);
  render();
  nameInput.value = saved;
  if (saved === name) say(`"${name}" 빌드를 저장했습니다.`);
  else if (ours) say(`"${name}" 빌드가 다른 탭에서 바뀌어, 덮어쓰지 않고 "${saved}"(으)로 저장했습니다.`);
  else say(`"${name}" 빌드가 이미 있어, 덮어쓰지 않고 "${saved}"(으)로 저장했습니다. 바꾸려면 그 빌드를 열고 저장하세요.`);
}

function rename(from, to) {
  load();
  to = to.trim();
  if (!find(from)) return say(`"${from}" 빌드가 없습니다 (다른 탭에서 지워졌습니다).`);
  if (to === "" || to === from) return render();
  if (find(to)) return say(`"${to}" 빌드가 이미 있습니다. 다른 이름을 쓰세요.`);
  if (!store(builds.map((b) => (b.name === from ? { name: to, setup: b.setup } : b)))) return;
  if (open && open.name === from) {
    setOpen(to, JSON.parse(open.base));
    nameInput.value = to;
  }
  render();
  say(`"${from}" 빌드의 이름을 "${to}"(으)로 바꿨습니다.`);
}

function duplicate(name) {
  load();
  const build = find(name);
  if (!build) return say(`"${name}" 빌드가 없습니다 (다른 탭에서 지워졌습니다).`);
  const copy = { name: freeName(name), setup: build.setup };
  const at = builds.indexOf(build) + 1;
  if (!store([...builds.slice(0, at), copy, ...builds.slice(at)])) return;
  render();
  say(`"${name}" 빌드를 "${copy.name}"(으)로 복제했습니다.`);
}

function remove(name) {
  load();
  const at = builds.findIndex((b) => b.name === name);
  if (at < 0) return render();
  const build = builds[at];
  if (!store(builds.filter((b) => b !== build))) return;
  if (open && open.name === name) setOpen(null);
  render();
  say(`"${name}" 빌드를 지웠습니다.`, () => {
    load();
    const restored = { name: freeName(name), setup: build.setup };
    if (!store([...builds.slice(0, at), restored, ...builds.slice(at)])) return;
    render();
    say(`"${restored.name}" 빌드를 되살렸습니다.`);
  });
}

function openBuild(name) {
  const build = find(name);
  if (!build) return;
  actions.open(setupText(build.setup), name);
  setOpen(name, build.setup);
  nameInput.value = name;
  render();
  say(`"${name}" 빌드를 열었습니다.`);
}

// The name in place of its line, as a text field: Enter renames, Escape does not.
function startRename(li, name) {
  const input = element("input", { type: "text", value: name, maxLength: 100, spellcheck: false });
  input.setAttribute("aria-label", `"${name}"의 새 이름`);
  const done = element("button", { type: "button", textContent: "확인" });
  const cancel = element("button", { type: "button", textContent: "취소" });
  done.addEventListener("click", () => rename(name, input.value));
  cancel.addEventListener("click", () => render());
  input.addEventListener("keydown", (event) => {
    if (event.key === "Enter") rename(name, input.value);
    else if (event.key === "Escape") {
      event.stopPropagation();
      render();
      list.querySelector(`li[data-build="${CSS.escape(name)}"] button[data-action="rename"]`)?.focus();
    }
  });
  li.replaceChildren(element("div", { className: "build-rename" }, [input, done, cancel]));
  input.focus();
  input.select();
}

const ACTIONS = [
  ["open", "열기"],
  ["pin", "A로 고정"],
  ["goal", "목표로"],
  ["rename", "이름 바꾸기"],
  ["duplicate", "복제"],
  ["delete", "삭제"],
];

function render() {
  const items = builds.map(({ name, setup }) => {
    const weapon = binding.weapons[setup.weapon];
    const buttons = ACTIONS.map(([action, text]) => {
      const button = element("button", { type: "button", textContent: text });
      button.dataset.action = action;
      button.setAttribute("aria-label", `${name} ${text}`);
      return button;
    });
    const li = element("li", {}, [
      element("div", { className: "build-title" }, [
        element("span", { className: "build-name", textContent: name }),
        element("span", { className: "build-weapon", textContent: weapon ? weapon.label : "무기 없음" }),
        open && open.name === name ? element("span", { className: "build-open", textContent: "열림" }) : "",
      ]),
      element("div", { className: "build-actions" }, buttons),
    ]);
    li.dataset.build = name;
    return li;
  });
  list.replaceChildren(...items);
  $("builds-none").hidden = builds.length > 0;
  $("export-builds").disabled = builds.length === 0;
  for (const listener of changeListeners) listener(builds);
}

function clicked(event) {
  const button = event.target.closest("button[data-action]");
  if (!button) return;
  const name = button.closest("li").dataset.build;
  const build = find(name);
  const action = button.dataset.action;
  if (action === "open") openBuild(name);
  else if (action === "pin" && build) actions.pin(setupText(build.setup), name);
  else if (action === "goal" && build) actions.goal(name);
  else if (action === "rename") return startRename(button.closest("li"), name);
  else if (action === "duplicate") duplicate(name);
  else if (action === "delete") remove(name);
  // The list was drawn anew: the keyboard stays on the build's same button,
  // or on the list's heading once the build is gone.
  if (!button.isConnected && !document.querySelector("dialog[open]")) {
    const again = list.querySelector(`li[data-build="${CSS.escape(name)}"] button[data-action="${action}"]`);
    (again || nameInput).focus();
  }
}

function exportAll() {
  download(binding.model.writeBuilds(builds), FILE_NAME);
}

// Asks what to do with imported builds whose names are taken: "both" (the
// imported ones get a free name), "replace", or "cancel".
function askAboutNames(names) {
  const dialog = $("import-choice");
  $("import-choice-names").textContent = names.map((n) => `"${n}"`).join(", ");
  return new Promise((resolve) => {
    const chosen = (event) => {
      const button = event.target.closest("button[value]");
      if (!button) return;
      dialog.removeEventListener("click", chosen);
      dialog.close(button.value);
    };
    dialog.addEventListener("click", chosen);
    dialog.addEventListener("close", () => resolve(dialog.returnValue || "cancel"), { once: true });
    dialog.returnValue = "";
    dialog.showModal();
    $("import-keep-both").focus();
  });
}

// A builds file's key within a build, for the field's label: "builds[2].setup.ranks.windmill" -> "ranks.windmill".
const buildKey = (key) => key.replace(/^builds\[\d+\]\.(setup\.)?/, "");

async function importFile(input, label) {
  const file = input.files[0];
  if (!file) return;
  input.value = "";
  const read =
    file.size > binding.maxSetupSize
      ? { error: binding.tooLarge() }
      : binding.model.readBuilds(new Uint8Array(await file.arrayBuffer()));
  if (read.error) {
    const fault = { ...read.error, key: buildKey(read.error.key) };
    return say(`빌드 파일을 가져오지 못했습니다 (${file.name}): ${faultText(fault, label)} — ${read.error.message}`);
  }
  load();
  const taken = read.builds.filter((b) => find(b.name)).map((b) => b.name);
  const choice = taken.length ? await askAboutNames(taken) : "both";
  if (choice === "cancel") return say("빌드를 가져오지 않았습니다.");
  load(); // the dialog may have been open a while
  let next = [...builds];
  for (const build of read.builds) {
    const at = next.findIndex((b) => b.name === build.name);
    if (at >= 0 && choice === "replace") next[at] = build;
    else next.push({ name: freeName(build.name, next), setup: build.setup });
  }
  if (!store(next)) return;
  if (choice === "replace" && open && taken.includes(open.name)) setOpen(null);
  render();
  say(`빌드 ${read.builds.length}개를 가져왔습니다 (${file.name}).`);
}

// b: the binding; a: { current(), open(text, name), pin(text, name), goal(name) }.
// label(key): a field's label.
export function listen(b, a, label) {
  binding = b;
  actions = a;
  open = readOpen();
  load();
  render();
  $("save-build").addEventListener("click", save);
  nameInput.addEventListener("keydown", (event) => {
    if (event.key === "Enter") save();
  });
  if (open) nameInput.value = open.name;
  list.addEventListener("click", clicked);
  $("export-builds").addEventListener("click", exportAll);
  $("builds-file").addEventListener("change", (event) => importFile(event.target, label));
  addEventListener("storage", (event) => {
    if (event.key !== KEY && event.key !== null) return;
    load();
    render();
  });
}

// The builds as they stand, and a listener told of every change to them.
export const all = () => builds;
export const byName = (name) => find(name);
export function onChange(listener) {
  changeListeners.push(listener);
}
