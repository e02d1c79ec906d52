// Wires the page: on every edit the form's pairs go to the binding, which
// reads, checks and evaluates them; the page writes what it returns (the
// results, or the comparison with the setup pinned as A, and the advice) and
// keeps the setup in storage and in the share link.
import { load as loadBinding } from "./binding.js";
import * as form from "./form.js";
import * as results from "./results.js";
import * as advice from "./advice.js";
import * as files from "./files.js";
import * as storage from "./storage.js";
import * as clipboard from "./clipboard.js";

const SLOT = 0; // the current setup, B in a comparison
const PINNED = 1; // the setup pinned as A
const $ = (id) => document.getElementById(id);
const BAD_NUMBER = "정수만 쓸 수 있습니다 (-2147483648 ~ 2147483647)";
const BAD_VALUE = (value) => `읽을 수 없는 값입니다: ${value}`;
const MISSING_TEXT = "비어 있습니다";
const MISSING_CHOICE = "선택되지 않았습니다";
const ZERO = "0이면 계산할 수 없습니다";
let binding = null;
let kept = null; // the query text last kept, to tell our own address changes from a pasted link
let pinned = null; // A: { line, values: key -> value as a link writes it }

function weaponNamed(name) {
  return Object.entries(binding.weapons).find(([, w]) => w.name === name);
}

function weaponLabel(key) {
  return $(`weapon-${key}`).parentElement.textContent.trim();
}

// The lines above a table: weapon (and Liberate), target, base damages.
function setupLine(slot) {
  const [key] = weaponNamed(binding.get(slot, "weapon"));
  const liberate = key === "spear" ? ` (리버레이트 ${binding.get(slot, "liberate") === "1" ? "On" : "Off"})` : "";
  const target = binding.targets[Number(binding.get(slot, "target"))];
  const base = [0, 1, 2, 3].map((which) => binding.baseText(slot, which));
  return `${weaponLabel(key)}${liberate} · ${target.label} (방어력 ${target.defence}) · ${results.baseText(base)}`;
}

// Pins the current setup as A, for as long as the page is open.
function pin() {
  binding.copy(SLOT, PINNED);
  if (binding.evaluate(PINNED) !== 0) return;
  pinned = {
    line: `A: ${setupLine(PINNED)}`,
    values: new Map(form.keys().map((key) => [key, binding.get(PINNED, key)])),
  };
}

// Where the current setup differs from A, field by field.
function changesFromPinned() {
  const changes = [];
  for (const [key, a] of pinned.values) {
    const b = binding.get(SLOT, key);
    if (a !== b) changes.push(`${form.label(key)} ${form.valueLabel(key, a)} → ${form.valueLabel(key, b)}`);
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

// advice: false leaves the advice as it was (the first frame's results come without it).
function update({ advice: withAdvice = true } = {}) {
  const pairs = form.read();
  form.startMarks();
  binding.clear(SLOT);
  const bad = [];
  for (const [key, value] of pairs)
    if (binding.set(SLOT, key, value) === "bad") bad.push([key, BAD_NUMBER]);
  for (const [key, value] of form.badLinkValues()) bad.push([key, BAD_VALUE(value)]);

  const weaponValue = pairs.find(([key]) => key === "weapon")[1];
  const liberate = pairs.find(([key]) => key === "liberate")[1] === "1";
  const found = weaponNamed(weaponValue);
  results.showSpearOptions((found && found[0] === "spear") || bad.some(([k]) => k === "liberate"), liberate);

  const untouched = pairs.every(([key, value]) => value === "" || (key === "liberate" && value === "0"));
  const text = untouched ? "" : storage.query(pairs);
  let accepted = false;
  if (bad.length > 0) {
    showProblems("잘못된 값이 있어 계산하지 않았습니다", bad);
  } else if (untouched) {
    results.showStatus("값을 입력하면 결과가 바로 나옵니다.");
  } else {
    const check = binding.evaluate(SLOT);
    if (check !== 0) {
      const fields = binding.problems(SLOT).map(({ key, kind }) => [
        key,
        kind === "zero" ? ZERO : form.isNumberKey(key) ? MISSING_TEXT : MISSING_CHOICE,
      ]);
      showProblems(binding.refusalMessage(check), fields);
    } else {
      accepted = true;
      const [key, weapon] = found;
      const result = {
        weapon: Object.assign({ key }, weapon),
        weaponLabel: weaponLabel(key),
        liberate,
        target: binding.targets[Number(binding.get(SLOT, "target"))],
        base: [0, 1, 2, 3].map((which) => binding.baseText(SLOT, which)),
      };
      if (pinned) {
        result.rows = binding.compare(PINNED, SLOT);
        result.pinned = { setup: pinned.line, changes: changesFromPinned() };
        results.showComparison(result);
      } else {
        result.cells = (row, value) => binding.shown(SLOT, row, value);
        results.showResult(result);
      }
      if (withAdvice) advice.show(binding.advise(SLOT, advice.rankedBy()), weapon);
    }
  }
  if (!accepted) advice.hide();
  showPinControls(accepted);
  form.endMarks();
  kept = text;
  storage.keep(text);
  $("share-link").href = storage.link(text);
}

function copied(promise, done) {
  const status = $("copy-status");
  promise.then(
    () => (status.textContent = done),
    () => (status.textContent = "복사하지 못했습니다")
  );
}

// Reads a chosen setup file into the form.
async function loadFile(input) {
  const file = input.files[0];
  if (!file) return;
  const fault = binding.readSetupJson(SLOT, await file.text());
  input.value = ""; // the same file may be chosen again
  if (fault) return files.refused(file.name, fault, form.label);
  form.write(form.keys().map((key) => [key, binding.get(SLOT, key)]));
  update();
  files.loaded(file.name);
}

function listen() {
  const edited = (event) => {
    if (event.target.name) form.forget(event.target.name);
    update();
  };
  form.element.addEventListener("input", edited);
  // Liberate's switch sits by the results, outside the form element.
  $("liberate").addEventListener("input", edited);
  // Enter submits: the results are already there, and nothing is lost.
  form.element.addEventListener("submit", (event) => {
    event.preventDefault();
    update();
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
  $("save-setup").addEventListener("click", () => files.save(binding.setupJson(SLOT)));
  $("setup-file").addEventListener("change", (event) => loadFile(event.target));
  // A link pasted into the address bar of the open page changes only the fragment.
  window.addEventListener("hashchange", () => {
    const pairs = storage.fromLink();
    if (pairs && location.hash.replace(/^#/, "") !== kept) {
      form.write(pairs);
      update();
    }
  });
}

function failed(error) {
  document.documentElement.classList.remove("loading", "settling");
  console.error(error);
  results.showStatus("계산기를 불러오지 못했습니다. 이 브라우저가 WebAssembly를 지원하는지 확인해 주세요.");
}

// Runs while the page is being read, after the header's frame: the form, the
// setup and its numbers are laid out once, all together, except on a wide
// screen, where the form beside the results is left out of that first frame
// ("settling") so that the numbers are drawn sooner. Two frames on, the form
// and the advice below the results follow (one frame on, their layout would
// compete with the drawing of the first); then the page is ready.
loadBinding((b) => {
  try {
    performance.mark("veltrane-module-ready");
    binding = b;
    form.build(b);
    // A share link comes before the setup kept from the last visit.
    const pairs = storage.fromLink() || storage.fromStorage();
    if (pairs) form.write(pairs);
    update({ advice: false });
    listen();
    const root = document.documentElement;
    root.classList.add("settling");
    root.classList.remove("loading");
    performance.mark("veltrane-first-results");
    requestAnimationFrame(() =>
      requestAnimationFrame(() =>
        setTimeout(() => {
          root.classList.remove("settling");
          update();
          root.dataset.ready = "true";
        })
      )
    );
  } catch (error) {
    failed(error);
  }
}, failed);
