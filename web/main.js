// Wires the page: on every edit the form's texts go to the model in one call
// (the module's readForm), which reads, checks and evaluates them; the page
// writes what it returns (the results, or the comparison with the setup pinned
// as A, and the advice) and keeps the setup in storage and in the share link.
import { start } from "./veltrane.mjs";
import * as form from "./form.js";
import * as results from "./results.js";
import * as advice from "./advice.js";
import * as files from "./files.js";
import * as storage from "./storage.js";
import * as clipboard from "./clipboard.js";
import * as offline from "./offline.js";
import * as view from "./view.js";
import * as firstVisit from "./first-visit.js";
import * as explain from "./explain.js";
import * as builds from "./builds.js";
import * as plan from "./plan.js";

const $ = (id) => document.getElementById(id);
let v = null; // the model (the module, veltrane.mjs)
let kept = null; // the query text last kept, to tell our own address changes from a pasted link
let pinned = null; // A: { setup, line, values: key -> its value as shown }
// What the model read of the form at the last edit (readForm's document).
let current = null;
// The parts a link read into the form gave twice, with the text kept of each:
// marked while the field holds that text (which of the two was meant is not
// known), until the player changes it.
let twice = new Map();

// The form's texts read by the model in one call, a part a link gave twice
// marked while its text is the one kept.
function readForm(texts) {
  for (const [key, text] of twice) if (texts[key] !== text) twice.delete(key);
  return v.readForm(texts, { twice: [...twice.keys()] });
}

const accepted = (read) => Boolean(read.shown);
const partOf = (key) => v.parts.find((part) => part.key === key);
// A share link's query read, with the texts the form's fields take from it.
const linkOf = (query) => ({ ...v.readLink(query), texts: v.formTexts(query) });
// The texts the form's fields take from a setup (a file's, a build's).
const setupTexts = (setup) => v.formTexts(v.writeLink(setup));

// The lines above a table: weapon (and Liberate), target, base damages.
function setupLine({ shown }) {
  return `${shown.weapon}${shown.liberate ? ` (${shown.liberate})` : ""} · ${shown.target} · ${shown.base}`;
}

// Pins a setup as A, for as long as the page is open: the current one, or a
// saved build's (its setup file's text) by its name. false when it is refused.
function pin(build) {
  let read = current;
  if (build) {
    const file = v.readSetup(build.text);
    if (file.error) return false;
    read = v.readForm(setupTexts(file.setup));
  }
  if (!read || !accepted(read)) return false;
  // A build's name is outside text: shown as the model shows it, never applied.
  const name = build ? ` (${v.shownText(build.name)})` : "";
  pinned = { setup: read.setup, line: `A${name}: ${setupLine(read)}`, values: read.shown.values };
  plan.refreshGoals();
  return true;
}

// Where the current setup differs from A, field by field.
function changesFromPinned() {
  const changes = [];
  for (const [key, a] of Object.entries(pinned.values)) {
    const b = current.shown.values[key];
    if (a === b) continue;
    changes.push(`${form.label(key)} ${a || "(없음)"} → ${b || "(없음)"}`);
  }
  return changes.length ? `A와 다른 입력: ${changes.join(", ")}` : "A와 같은 입력입니다";
}

// Marks each field and lists it beside the message; no numbers are shown.
function showProblems(message, fields) {
  const items = fields.map(([key, text]) => {
    form.mark(key, text);
    return `${form.label(key)}: ${text}`;
  });
  results.showProblem(message, items);
}

function showPinControls(accepted) {
  const pinButton = $("pin");
  if (pinButton.hidden !== Boolean(pinned)) pinButton.hidden = Boolean(pinned);
  if (pinButton.disabled !== !accepted) pinButton.disabled = !accepted;
  if ($("unpin").hidden !== !pinned) $("unpin").hidden = !pinned;
}

// Liberate's switch, shown for a weapon that has it (or while its text is bad), with its state's label.
function showSwitch(read, texts) {
  const liberate = partOf("liberate");
  const fault = read.faults[liberate.key];
  const [, label] = (!fault && liberate.choices.find(([value]) => value === texts[liberate.key])) || liberate.choices[0];
  results.showSpearOptions(Boolean(liberate.reads[read.setup.weapon]) || Boolean(fault), label);
}

// The numbers of the accepted setup read: its table, or its comparison with A.
function showAccepted(read) {
  const { shown } = read;
  const result = {
    weapon: v.weapons[read.setup.weapon],
    weaponLabel: shown.weapon,
    liberateText: shown.liberate ?? "",
    targetLabel: partOf("target").label,
    targetText: shown.target,
    baseLine: shown.base,
  };
  if (pinned) {
    result.rows = v.compare(pinned.setup, read.setup).rows;
    result.pinned = { setup: pinned.line, changes: changesFromPinned() };
    results.showComparison(result);
  } else {
    result.cells = (row, value) => shown.rows[row][value];
    results.showResult(result);
  }
}

// A link's numbers before the form is built: a setup the model accepts as it
// stands, with no text that is no value of its part, is shown at once; false
// for any other, which is shown once the form is there to mark its fields.
// link: linkOf(its query).
function showLinkFirst(link) {
  if (v.parts.some(({ key }) => Object.hasOwn(link.bad, key))) return false;
  const { texts } = link;
  twice = new Map();
  const read = readForm(texts);
  if (!accepted(read)) return false;
  current = read;
  form.prepare(v, texts);
  showSwitch(read, texts);
  showAccepted(read);
  return true;
}

// advice: false leaves the advice as it was (the first frame's results come without it).
function update({ advice: withAdvice = true } = {}) {
  // Each part's text as the form holds it; where a link, storage or a file gave
  // a text that was no value of its part (one a list cannot show, a line break
  // a text field drops), that text, until the player changes the field. So the
  // address and the kept setup hold what the player sees marked, and a reload
  // marks it again.
  const given = form.badGivenValues();
  const texts = Object.fromEntries(form.read().map(([key, value]) => [key, given.has(key) ? given.get(key) : value]));
  // Each text read by the model's rule for its part, a part a link gave twice
  // marked while its text is the one kept, and the setup checked and evaluated
  // when every text reads.
  const read = readForm(texts);
  current = read;
  form.startMarks();
  showSwitch(read, texts);

  const untouched = read.untouched;
  const text = untouched ? "" : read.link;
  const faulted = (keys) => keys.map((key) => [key, read.faults[key].text]);
  if (!read.evaluation) {
    showProblems(read.message, faulted(Object.keys(read.faults)));
  } else if (untouched) {
    results.showStatus("값을 입력하면 결과가 바로 나옵니다.");
  } else if (!accepted(read)) {
    // In the order the calculator judges the parts, as its refusal lists them.
    showProblems(read.message, faulted(read.evaluation.refused.missing));
  } else {
    showAccepted(read);
    if (withAdvice) {
      const weapon = v.weapons[read.setup.weapon];
      advice.show(v.advise(read.setup, advice.rankedBy(weapon)), weapon);
      plan.update({ weapon, setup: read.setup });
    }
  }
  const shown = !untouched && accepted(read);
  if (!shown) {
    advice.hide();
    plan.update(null);
  }
  if (!untouched) firstVisit.dismiss();
  showPinControls(shown);
  form.endMarks();
  kept = text;
  storage.keep(text);
  $("share-link").href = storage.link(text);
}

const holdsSetup = (link) => !link.empty;

// Says that the link the page was opened with (or given) held no setup, so
// the setup on the page is not the link's; gone at the player's next edit.
function noSetupIn(query) {
  const note = $("link-note");
  note.textContent = `링크에 설정이 없습니다 (#${v.shownText(query)}). 지금 설정을 그대로 두었습니다.`;
  note.hidden = false;
}

function copied(promise, done) {
  const status = $("copy-status");
  promise.then(
    () => (status.textContent = done),
    () => (status.textContent = "복사하지 못했습니다")
  );
}

// Reads a chosen setup file into the form: its bytes, read by the model as
// veltrane-calc reads a file; a file larger than a setup may be is refused by
// its size, unread.
async function loadFile(input) {
  const file = input.files[0];
  if (!file) return;
  const bytes = file.size > v.maxSetupSize ? null : new Uint8Array(await file.arrayBuffer());
  const read = bytes ? v.readSetup(bytes) : v.tooLarge;
  input.value = ""; // the same file may be chosen again
  // A file of builds is offered to the shelf.
  if (read.error) return files.refused(file.name, read.error, bytes && builds.importOffer(bytes, file.name));
  twice = new Map();
  form.fill({ texts: setupTexts(read.setup) });
  update();
  files.loaded(file.name);
}

// Opens a saved build: its setup file's text read into the form.
function openBuild(text) {
  const read = v.readSetup(text);
  if (read.error) return;
  twice = new Map();
  form.fill({ texts: setupTexts(read.setup) });
  update();
}

// A saved build pinned as A.
function pinBuild(text, name) {
  if (!pin({ text, name })) {
    $("builds-status").textContent = `${v.quote(name)} 빌드는 계산할 수 없어 A로 고정하지 않았습니다.`;
    return;
  }
  update();
  $("pinned-line").scrollIntoView({ block: "nearest" });
}

// Fills the form with a share link's or the stored setup's query (linkOf it).
function loadLink(link) {
  const { bad, duplicate = [] } = link;
  twice = new Map(duplicate.map((key) => [key, bad[key]]));
  form.fill(link);
}

// The first visit's example: the worked example's share link, read as any
// link is, and its numbers shown.
function showExample() {
  loadLink(linkOf(v.exampleLink));
  view.show("results");
  update();
}

function listen() {
  const edited = (event) => {
    $("link-note").hidden = true;
    const key = event.target.name;
    if (key) {
      form.forget(key);
      // The player's edit makes the field's text theirs, even the one a link
      // gave twice: the mark goes with the old text.
      twice.delete(key);
    }
    update();
  };
  form.element.addEventListener("input", edited);
  // Liberate's switch sits by the results, outside the form element.
  $("liberate").addEventListener("input", edited);
  // Enter submits: the results are already there, and nothing is lost. On a
  // narrow screen it is the player asking to see them.
  form.element.addEventListener("submit", (event) => {
    event.preventDefault();
    update();
    view.show("results");
  });
  $("rank-max").addEventListener("click", () => {
    form.rankMax();
    update();
  });
  $("pin").addEventListener("click", () => {
    pin();
    update();
    if (pinned) $("unpin").focus();
  });
  $("unpin").addEventListener("click", () => {
    pinned = null;
    plan.refreshGoals();
    update();
    $("pin").focus();
  });
  advice.choice.addEventListener("input", () => update());
  $("copy-table").addEventListener("click", () =>
    copied(clipboard.copy(results.tableText()), "표를 복사했습니다")
  );
  $("copy-link").addEventListener("click", () =>
    copied(clipboard.copy(storage.link(kept || "")), "링크를 복사했습니다")
  );
  $("save-setup").addEventListener("click", () => files.save(v.writeSetup(current.setup)));
  $("setup-file").addEventListener("change", (event) => loadFile(event.target));
  // A link pasted into the address bar of the open page changes only the fragment.
  window.addEventListener("hashchange", () => {
    const query = storage.fromLink();
    if (query === null || query === kept) return;
    const link = linkOf(query);
    if (!holdsSetup(link)) {
      noSetupIn(query);
      storage.keep(kept ?? ""); // the address holds the setup the form holds
      return;
    }
    $("link-note").hidden = true;
    loadLink(link);
    update();
    view.show("results");
  });
  view.listen();
}

// What the first frame does without: the breakdowns, the shelf of builds (its
// first read of storage) and the plan.
function listenLater() {
  explain.listen(v, () => (current && accepted(current) ? current.setup : null));
  builds.listen(v, { current: () => v.writeSetup(current.setup), open: openBuild, pin: pinBuild, goal: plan.goalTo });
  plan.listen(v, () => pinned?.setup ?? null);
}

function failed(error) {
  document.documentElement.classList.remove("loading", "settling");
  view.show("results"); // where the message is
  console.error(error);
  // The site's page opened from the disk cannot fetch its module beside it; the
  // page as one file carries it inside.
  if (error?.name === "ModuleFileError" && location.protocol === "file:")
    results.showStatus("파일에서 연 이 페이지는 계산기를 불러올 수 없습니다. 한 파일로 된 Veltrane-web.html을 열어 주세요.");
  else results.showStatus("계산기를 불러오지 못했습니다. 이 브라우저가 WebAssembly를 지원하는지 확인해 주세요.");
}

// Runs while the page is being read, after the header's frame. A setup that
// the model accepts opens on its numbers alone: the first frame holds the
// results, and the form (which it would not show: it stands beside them on a
// wide screen, behind a tap on a narrow one), the shelf, the advice and the
// plan come two frames on (one frame on, their layout would compete with the
// drawing of the first). Any other setup, or none, opens on the form, built at
// once, with the fields to fix or the first visit's note; only the view shown
// (view.js) is laid out. Then the page is ready.
start((model) => {
  try {
    performance.mark("veltrane-module-ready");
    v = model;
    files.listen(v);
    results.listen(v.words);
    advice.listen(v.words);
    // A share link comes before the setup kept from the last visit; a link
    // that holds no setup ("#builds", one cut short) leaves the kept one as it is.
    const linked = storage.fromLink();
    let link = linked === null ? null : linkOf(linked);
    if (link && !holdsSetup(link)) {
      noSetupIn(linked);
      link = null;
    }
    const query = link ? linked : storage.fromStorage();
    if (!link && query !== null) link = linkOf(query);
    const numbersFirst = link !== null && showLinkFirst(link);
    const withForm = () => {
      form.build(v);
      if (query) loadLink(link);
      else firstVisit.offer(showExample);
    };
    if (!numbersFirst) {
      withForm();
      update({ advice: false });
    }
    view.show(query ? "results" : "form");
    const root = document.documentElement;
    root.classList.add("settling");
    root.classList.remove("loading");
    performance.mark("veltrane-first-results");
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(() => settle(numbersFirst && withForm))));
  } catch (error) {
    failed(error);
  }
}, failed);

// The next task: what comes after a step waits for the page to draw and to
// take the player's input, if any came.
const nextTask = () => new Promise((resolve) => setTimeout(resolve));

// The rest of the page after the first frame, a step a task, so that none
// holds the page's thread for long: on a slow phone each takes several times
// as long as here, and input waits for the task in the way. First the form
// (when the numbers came without it) and the listeners, so that an edit is
// taken from then on; then the shelf, the plan and the breakdowns; then the
// advice and the plan drawn for the setup, and the page is ready; then the
// service worker.
async function settle(buildForm) {
  try {
    if (buildForm) buildForm();
    listen();
    document.documentElement.classList.remove("settling");
    await nextTask();
    listenLater();
    await nextTask();
    update();
    document.documentElement.dataset.ready = "true";
    await nextTask();
    offline.start();
  } catch (error) {
    failed(error);
  }
}
