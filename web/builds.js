// The shelf of builds on the page: its list, its buttons and what it says.
// The builds are setups saved under a name in this browser (the store,
// build-store.js: one record per build; the builds this tab lists and the
// actions on them, shelf.js), the very builds the export writes as
// the model's file of builds and veltrane-calc --setup FILE --build NAME
// reads. Every open tab lists the same builds: each action changes only the
// builds it names, in one transaction, and tells the other tabs which. A save
// never overwrites a build that another tab changed since this tab opened or
// saved it: it is saved under a new name, and the player is told. Nothing is
// said to be done before the store has committed it.
import { download } from "./files.js";
import { OLD_KEY, inBrowser } from "./build-store.js";
import { createShelf } from "./shelf.js";

const FILE_NAME = "veltrane-builds.json";
const ASIDE_FILE_NAME = "veltrane-builds-unreadable.json";
const ROWS = 50; // rows drawn at a time, more as the list is scrolled to its end
const LISTED = 5; // names a message lists before saying how many more
const $ = (id) => document.getElementById(id);
const list = $("build-list");
const nameInput = $("build-name");
const status = $("builds-status");
const more = $("builds-more");

let model = null; // the module (veltrane.mjs)
let actions = null; // { current(): setup text, open(build), pin(build), goal(build) }
let shelf = null; // the builds and the actions on them (shelf.js)
let ready = null; // resolves once the store is open and the builds listed
// The first `drawn` builds of shelf.all() have their row in the list.
let drawn = 0;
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

// A few names of a list, and how many more.
function some(names) {
  const listed = names.slice(0, LISTED).map(quote).join(", ");
  return names.length > LISTED ? `${listed} 외 ${names.length - LISTED}개` : listed;
}

// The shelf is aria-busy while an action waits for the store.
let pending = 0;
let drawFault = null; // a fault of drawing during the action under way, said with its words
async function busy(work) {
  if (pending++ === 0) {
    $("builds").setAttribute("aria-busy", "true");
    drawFault = null;
  }
  try {
    return await work();
  } finally {
    if (--pending === 0) $("builds").removeAttribute("aria-busy");
  }
}

function say(text, buttons = []) {
  if (drawFault) text += ` 다만 목록을 그리지 못했습니다 (${why(drawFault)}). 새로 고침하면 보입니다.`;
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

// Records that are no builds left the shelf for the store's aside.
function setAside(count) {
  say(`빌드가 아닌 기록 ${count}개를 목록에서 빼 따로 보관했습니다.`, [asideButton()]);
}

function asideButton() {
  return button("따로 보관한 내용 내려받기", async () => {
    const asides = await shelf.asides();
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
      shelf.openName() === name ? element("span", { className: "build-open", textContent: "열림" }) : "",
    ]),
    element("div", { className: "build-actions" }, buttons),
  ]);
  li.dataset.build = name;
  return li;
}

function rowOf(name) {
  const at = shelf.position(name);
  return at >= 0 && at < drawn ? list.children[at] : null;
}

function redraw(name) {
  const li = rowOf(name);
  if (li) li.replaceWith(row(shelf.byName(name)));
}

// The build at `at` left the list.
function removed(at) {
  if (at < drawn) {
    list.children[at].remove();
    drawn--;
  }
}

// A build came in at `at`: its row in its place (drawn when the rows before it are).
function inserted(at) {
  const builds = shelf.all();
  if (at < drawn || drawn === builds.length - 1) {
    list.insertBefore(row(builds[at]), list.children[at] || null);
    drawn++;
  }
}

function drawMore() {
  const builds = shelf.all();
  const until = Math.min(builds.length, drawn + ROWS);
  list.append(...builds.slice(drawn, until).map(row));
  drawn = until;
  counts();
}

// The counts on the page, and whoever follows the builds (the plan's goals).
function counts() {
  const builds = shelf.all();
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

// The whole list anew: its first rows, or (keep: after an import) as many as
// were drawn, a replaced build's among them; the rest come as the list is
// scrolled.
function listed(keep) {
  const builds = shelf.all();
  const rows = keep ? Math.max(drawn, ROWS) : ROWS;
  drawn = 0;
  list.replaceChildren();
  if (!keep) return drawMore();
  const drawnAgain = document.createDocumentFragment();
  for (const build of builds.slice(0, Math.min(rows, builds.length))) drawnAgain.append(row(build));
  list.append(drawnAgain);
  drawn = Math.min(rows, builds.length);
}

// ---- Actions. Each one: one transaction; its words once it has committed.

// Runs an action of the shelf: { result }, or null (and the player told) when the store did not keep it.
async function change(action, failed) {
  try {
    return { result: await action() };
  } catch (error) {
    say(`${failed} (${why(error)}).`);
    return null;
  }
}

const gone = (name) => say(`${quote(name)} 빌드가 없습니다 (다른 탭에서 지워졌습니다).`);
const onlyHere = () => (shelf.kept ? "" : " 이 탭을 닫으면 사라집니다.");

// Saves the current setup under the name typed (or "빌드 N"). The build this
// tab has open is replaced while no other tab has changed it; any other name
// that is taken gets a free one ("name (2)"), and the player is told why.
async function save() {
  const setup = JSON.parse(actions.current());
  const typed = typedName(nameInput.value);
  const fault = typed ? shelf.nameFault(typed, setup) : null;
  if (fault) return say(`이 이름으로는 저장할 수 없습니다: ${fault}`);
  await ready;
  const done = await change(() => shelf.save(setup, typed), "빌드를 저장하지 못했습니다");
  if (!done) return;
  const { record, name, ours } = done.result;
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
  const build = shelf.byName(from);
  if (to === "" || to === from) {
    redraw(from);
    return from;
  }
  const fault = shelf.nameFault(to, build ? build.setup : {});
  if (fault) {
    say(`이 이름으로는 바꿀 수 없습니다: ${fault}`);
    return null;
  }
  const done = await change(() => shelf.rename(from, to), "이름을 바꾸지 못했습니다");
  if (!done) return null;
  const { result } = done;
  if (result.gone) {
    gone(from);
    return "";
  }
  if (result.taken) {
    say(`${quote(to)} 빌드가 이미 있습니다. 다른 이름을 쓰세요.`);
    return null;
  }
  if (result.wasOpen) nameInput.value = to;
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
  const done = await change(() => shelf.duplicate(name), "빌드를 복제하지 못했습니다");
  if (!done) return;
  const record = done.result;
  if (!record) return gone(name);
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
        restored = await shelf.restore(record);
      } catch (error) {
        undo.disabled = false;
        say(`${quote(record.name)} 빌드를 되살리지 못했습니다 (${why(error)}). 다시 되돌리거나 이 빌드를 파일로 내보내 두세요.`, [
          undo,
          exportOne(record),
        ]);
        return undo.focus();
      }
      say(`${quote(restored.name)} 빌드를 되살렸습니다.`);
      // The keyboard goes where it was before the deletion: the build's own row.
      focusRow(restored.name, "delete");
    }),
    "undo"
  );
  return undo;
}

async function remove(name) {
  const done = await change(() => shelf.remove(name), "빌드를 지우지 못했습니다");
  if (!done) return;
  const record = done.result;
  if (!record) return gone(name);
  say(`${quote(name)} 빌드를 지웠습니다.`, [undoButton(record)]);
}

function openBuild(name) {
  const build = shelf.byName(name);
  if (!build) return;
  actions.open(setupText(build.setup), name);
  shelf.setOpen(name, build.setup);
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
  const build = shelf.byName(name);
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
function exportAll(list = shelf.all()) {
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
  const wanted = typed && !shelf.nameFault(typed, setup) ? typed : null;
  await ready;
  const done = await change(() => shelf.keep(setup, wanted), "빌드를 저장하지 못했습니다");
  if (!done) return;
  say(`${quote(fileName)}의 설정을 ${quote(done.result.name)} 빌드로 저장했습니다.${onlyHere()}`);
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
  const taken = added.filter((b) => shelf.byName(b.name)).map((b) => b.name);
  const choice = taken.length ? await askAboutNames(taken) : "both";
  if (choice === "cancel") return say("빌드를 가져오지 않았습니다.");
  const progress = (count, all) => say(`빌드를 가져오는 중입니다: ${count} / ${all}`);
  const done = await change(
    () => shelf.bringIn(added, { replace: choice === "replace", progress }),
    `빌드를 가져오지 못했습니다 (${quote(fileName)})`
  );
  if (!done) return;
  const replaced = choice === "replace" && taken.includes(shelf.openName());
  // Kept: said first, whatever drawing the list may meet.
  say(`빌드 ${added.length}개를 가져왔습니다 (${quote(fileName)}).${onlyHere()}`);
  try {
    await shelf.placeAll(done.result);
    if (replaced) shelf.setOpen(null);
  } catch (error) {
    say(`빌드 ${added.length}개를 가져왔지만 목록을 그리지 못했습니다 (${why(error)}). 새로 고침하면 보입니다.`);
  }
}

// Opens the store, moves the builds an older page kept, and lists them.
async function start() {
  // A browser whose storage hangs (a damaged profile) is named, not waited on in silence.
  const slow = setTimeout(() => say("브라우저 저장소가 답하지 않아 저장한 빌드를 아직 읽지 못했습니다."), 5000);
  await shelf.open().finally(() => clearTimeout(slow));
  const note = $("builds-storage");
  note.hidden = shelf.kept;
  if (!shelf.kept)
    note.textContent =
      "이 브라우저에서는 빌드를 보관할 저장소를 쓸 수 없습니다 (저장소가 꺼져 있거나, 개인 정보 보호 창이거나, 파일로 연 페이지입니다). " +
      "저장한 빌드는 이 탭에만 있고 탭을 닫으면 사라집니다: 빌드 모두 내보내기로 파일에 보관하세요.";
  await moveOld();
  await shelf.readAll();
  shelf.listen();
  // An older version of the page, open in another tab, still writes the old way.
  addEventListener("storage", (event) => {
    if (event.key === OLD_KEY && event.newValue !== null) busy(() => moveOld().then(() => shelf.readAll()));
  });
}

// The database went from under the tab (another tab, or the browser, deleted
// it): the builds this tab lists may be the only copy left. The player is told
// at once and offered them as a file, or back into the store, which is made
// anew.
async function lost(left) {
  const putBack = button("이 탭의 빌드 다시 저장", () =>
    busy(async () => {
      putBack.disabled = true;
      const done = await change(() => shelf.putBack(left), "빌드를 다시 저장하지 못했습니다");
      if (!done) return (putBack.disabled = false);
      await shelf.readAll();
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
    await shelf.reopen();
  } catch (error) {
    say(`저장한 빌드가 지워졌고, 저장소를 다시 열지 못했습니다 (${why(error)}). 이 탭에 남은 빌드를 파일로 내보내세요.`, [exportLeft]);
  }
}

// Moves the builds an older page kept into the store, and tells of an old text
// that the model could not read.
async function moveOld() {
  let moved = null;
  try {
    moved = await shelf.moveOld();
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
  // What the page's drawing is told of the shelf. A fault in drawing comes
  // after the shelf has kept the change, so it must not read as the change
  // having failed: it is logged, and said beside whatever the action says.
  const drawing =
    (draw) =>
    (...args) => {
      try {
        return draw(...args);
      } catch (error) {
        console.error(error);
        drawFault = error;
        say("빌드는 저장소에 있습니다.");
      }
    };
  const view = { busy, lost };
  for (const [name, draw] of Object.entries({ removed, inserted, listed, changed, redraw, setAside }))
    view[name] = drawing(draw);
  shelf = createShelf(v, inBrowser(), view);
  if (shelf.openName() !== null) nameInput.value = shelf.openName();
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
// Before listen(), the shelf has no builds.
export const all = () => (shelf ? shelf.all() : []);
// A build's place in all(), or -1.
export const position = (name) => (shelf ? shelf.position(name) : -1);
// A name as the shelf shows it.
export const shown = (name) => shownName(name);
export const byName = (name) => shelf?.byName(name);
export function onChange(listener) {
  changeListeners.push(listener);
}
