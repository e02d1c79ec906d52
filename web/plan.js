// The way to a goal build: from the current setup to a goal of the same weapon
// (a saved build, the setup pinned as A, or a pasted share link), each part
// that differs set to the goal's value one step at a time, in the order the
// model gives (the largest change first), with each step's change and the
// running total. Every text is the model's.
import { offerRows, rowOf, showRowGain } from "./advice.js";
import * as builds from "./builds.js";

const $ = (id) => document.getElementById(id);
const section = $("plan");
const goal = $("plan-goal");
const linkField = $("plan-link-field");
const linkInput = $("plan-link");
const row = $("plan-row");
const table = $("plan-table");
const status = $("plan-status");
const BUILD = "build:";
let model = null; // the module (veltrane.mjs)
let pinnedSetup = () => null; // the setup pinned as A, while there is one
const isPinned = () => pinnedSetup() !== null;
let rowsFor = null; // the weapon whose rows the ranking list offers
let last = null; // the start at the last showing ({ weapon, setup }), or null while hidden

function say(text) {
  if (status.textContent !== text) status.textContent = text;
  if (!table.hidden) table.hidden = true;
}

// The goal list: the pinned A (while there is one), the saved builds, a pasted
// link. A long shelf offers its first GOALS builds here (a list of a hundred
// thousand is of no use to choose from, and takes long to make); any build
// comes in with its "목표로" on the shelf.
const GOALS = 500;
const buildOptions = new Map(); // a saved build's name -> its option
const linkOption = new Option("붙여 넣은 공유 링크", "link");
const moreOption = new Option("", "");
moreOption.disabled = true;

const buildOption = (name) => {
  const option = new Option(`빌드: ${builds.shown(name)}`, BUILD + name);
  option.title = model.shownText(name, Infinity);
  buildOptions.set(name, option);
  return option;
};

// The note after the builds offered, when the shelf holds more.
function countMore() {
  const left = builds.all().length - GOALS;
  if (left <= 0) return moreOption.remove();
  moreOption.text = `… 빌드 ${left}개 더: 저장한 빌드의 "목표로"로 고르세요`;
  if (!moreOption.isConnected) goal.add(moreOption, linkOption);
}

function offerGoals() {
  const chosen = goal.value;
  buildOptions.clear();
  const options = document.createDocumentFragment();
  options.append(new Option("목표를 고르세요", ""));
  if (isPinned()) options.append(new Option("고정한 A", "pinned"));
  const all = builds.all();
  for (let i = 0; i < Math.min(all.length, GOALS); i++) options.append(buildOption(all[i].name));
  options.append(linkOption);
  goal.replaceChildren(options);
  countMore();
  // A build chosen beyond those offered stays chosen.
  if (chosen.startsWith(BUILD) && !buildOptions.has(chosen.slice(BUILD.length)) && builds.byName(chosen.slice(BUILD.length)))
    goal.add(buildOption(chosen.slice(BUILD.length)), moreOption.isConnected ? moreOption : linkOption);
  goal.value = [...goal.options].some((o) => o.value === chosen) ? chosen : "";
  linkField.hidden = goal.value !== "link";
}

// Builds changed on the shelf (null: all of them): only their options are
// taken out and put back in the shelf's order. Writing ten thousand options
// anew takes longer than a save may.
function followBuilds(names) {
  if (names === null) return offerGoals();
  for (const name of names) {
    buildOptions.get(name)?.remove();
    buildOptions.delete(name);
  }
  // From the last in the shelf's order, so that the one after each is in place.
  const all = builds.all();
  const placed = names.map((name) => [builds.position(name), name]).filter(([at]) => at >= 0 && at < GOALS);
  const tail = () => (moreOption.isConnected ? moreOption : linkOption);
  for (const [at, name] of placed.sort((a, b) => b[0] - a[0]))
    goal.add(buildOption(name), (all[at + 1] && buildOptions.get(all[at + 1].name)) || tail());
  // Builds pushed past the end of those offered leave it (but the one chosen).
  for (let option = tail().previousElementSibling; buildOptions.size > GOALS && option?.value.startsWith(BUILD); ) {
    const before = option.previousElementSibling;
    if (option.value !== goal.value) {
      buildOptions.delete(option.value.slice(BUILD.length));
      option.remove();
    }
    option = before;
  }
  countMore();
  linkField.hidden = goal.value !== "link";
}

// The pasted text's share-link query: what follows '#' in an address, or the text itself.
function queryOf(text) {
  const at = text.indexOf("#");
  return (at >= 0 ? text.slice(at + 1) : text).trim().replace(/^\?/, "");
}

// The chosen goal's setup; null when there is none to plan to.
function goalSetup() {
  const choice = goal.value;
  if (choice === "pinned") return pinnedSetup();
  if (choice.startsWith(BUILD)) return builds.byName(choice.slice(BUILD.length))?.setup ?? null;
  if (choice === "link" && queryOf(linkInput.value) !== "") return model.readLink(queryOf(linkInput.value)).setup;
  return null;
}

function steps(plan) {
  const body = table.tBodies[0];
  const rows = plan.steps.map((step, i) => {
    const tr = document.createElement("tr");
    tr.dataset.change = step.change;
    const { shown } = step;
    const texts = [String(i + 1), step.label, `${shown.from} → ${shown.to}`, `${shown.percent}%`, `${shown.total_percent}%`, shown.row_gain ?? ""];
    texts.forEach((text, k) => {
      const cell = document.createElement(k === 1 ? "th" : "td");
      if (k === 1) cell.scope = "row";
      cell.textContent = text;
      if (k >= 3) cell.className = text.startsWith("+") ? "up" : text.startsWith("-") ? "down" : "";
      if (k === 5) cell.classList.add("row-gain");
      tr.append(cell);
    });
    return tr;
  });
  body.replaceChildren(...rows);
  showRowGain(table, plan.ranked_by !== "mean");
  status.textContent = `${plan.steps.length}단계입니다. 누적은 지금 설정에 대한 그 단계까지의 변화입니다.`;
  table.hidden = false;
}

// Shows the way from the start (accepted; weapon: the module's, of its
// setup) to the chosen goal, by the module's plan: the goal measured against
// the start's target with the start's Liberate, as the model plans it.
function show(start) {
  const { weapon } = start;
  if (rowsFor !== weapon) offerRows(row, weapon);
  rowsFor = weapon;
  last = start;
  section.hidden = false;
  const to = goalSetup();
  if (!to) {
    if (goal.value === "link") return say("목표로 삼을 빌드의 공유 링크를 붙여 넣으세요.");
    return say(goal.value === "" ? "저장한 빌드, 고정한 A, 또는 공유 링크를 목표로 고르세요." : "목표 빌드를 읽지 못했습니다.");
  }
  const plan = model.plan(start.setup, to, rowOf(row));
  // A plan holds its steps; without them, the goal's refusal or fault, or why none leads there.
  if (!plan.steps && plan.goal) {
    if (plan.goal.refused) return say(`목표 설정은 계산할 수 없습니다: ${plan.goal.refused.message}`);
    return say("목표 빌드를 읽지 못했습니다.");
  }
  if (plan.error) {
    if (plan.error.kind === "other-weapon")
      return say(`목표는 ${model.weapons[to.weapon].label} 설정입니다. 같은 무기의 목표만 고를 수 있습니다.`);
    return say(`순서를 낼 수 없습니다: ${plan.error.message}`);
  }
  if (plan.steps.length === 0) return say("목표와 다른 항목이 없습니다: 이미 목표 빌드입니다.");
  steps(plan);
}

// Called after each evaluation of the start: { weapon, setup } when accepted, else null.
export function update(start) {
  if (start) return show(start);
  last = null;
  say("지금 설정이 계산되면 목표까지의 순서가 나옵니다.");
}

// Chooses a saved build as the goal and brings the plan into view.
export function goalTo(name) {
  if (!buildOptions.has(name)) goal.add(buildOption(name), moreOption.isConnected ? moreOption : linkOption);
  goal.value = BUILD + name;
  linkField.hidden = true;
  if (last) show(last);
  section.scrollIntoView({ block: "start" });
  goal.focus({ preventScroll: true });
}

// The goal list follows the pin.
export function refreshGoals() {
  const option = goal.querySelector('option[value="pinned"]');
  if (isPinned() && !option) goal.add(new Option("고정한 A", "pinned"), goal.options[1] || null);
  else if (!isPinned() && option) option.remove();
  linkField.hidden = goal.value !== "link";
}

// v: the module; pinned(): the setup pinned as A, or null.
export function listen(v, pinned) {
  model = v;
  pinnedSetup = pinned;
  offerGoals();
  // Before the first accepted setup, the ranking by the mean; each attack once the weapon is known.
  if (row.options.length === 0) offerRows(row, null);
  builds.onChange((names) => {
    followBuilds(names);
    if (last) show(last);
  });
  const again = () => {
    linkField.hidden = goal.value !== "link";
    if (last) show(last);
  };
  goal.addEventListener("input", again);
  row.addEventListener("input", again);
  linkInput.addEventListener("input", again);
}
