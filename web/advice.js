// Advice: what each single step up from the current setup is worth (the next
// rank of each skill the weapon reads, each statistic raised by its step),
// ranked as the model ranks them, by the mean change of every row's normal
// maximum or by one attack's. Every text is the model's.
const COLUMNS = ["place", "change", "step", "percent", "row_gain", "gain", "row"];
let mean = null; // the model's words for a ranking by the mean
const $ = (id) => document.getElementById(id);
const section = $("advice");
export const choice = $("advice-row");
const body = $("advice-table").tBodies[0];
let choicesFor = null; // the weapon whose rows the ranking list offers

function setText(el, text) {
  if (el.textContent !== text) el.textContent = text;
}

// A ranking list (advice's or the plan's): the mean, then each attack of the
// weapon (none before a weapon is known). A chosen row the weapon lacks falls
// back to the mean.
export function offerRows(select, weapon) {
  const chosen = select.value;
  const options = [new Option(mean, "0")];
  weapon?.rows.forEach(([label], i) => options.push(new Option(`${i + 1}행 ${label}`, String(i + 1))));
  select.replaceChildren(...options);
  select.value = options.some((o) => o.value === chosen) ? chosen : "0";
}

// words: the model's words (the module's v.words).
export function listen(words) {
  mean = words.mean;
  for (const heading of document.querySelectorAll("th.row-gain")) heading.textContent = words.row_gain;
}

// Ranked by one row, the column of that row's own gain is shown.
export function showRowGain(tableElement, shown) {
  for (const row of tableElement.rows)
    for (const cell of row.querySelectorAll(".row-gain")) if (cell.hidden === shown) cell.hidden = !shown;
}

// The row a ranking list ranks by, from 1; 0 for the mean.
export const rowOf = (select) => (select.value === "" ? 0 : Number(select.value));
// The list offers the weapon's rows first, so that a row chosen for another
// weapon that this one lacks has fallen back to the mean.
export function rankedBy(weapon) {
  if (choicesFor !== weapon) offerRows(choice, weapon);
  choicesFor = weapon;
  return rowOf(choice);
}

// advice: the module's advice document (v.advise) for the row rankedBy(weapon)
// gave; weapon: its rows' labels.
export function show(advice, weapon) {
  const steps = advice.steps;
  while (body.rows.length > steps.length) body.lastElementChild.remove();
  while (body.rows.length < steps.length) {
    const tr = document.createElement("tr");
    for (const column of COLUMNS) {
      const cell = document.createElement(column === "change" ? "th" : "td");
      if (column === "change") cell.scope = "row";
      if (column === "row_gain") cell.className = "row-gain";
      cell.dataset.column = column;
      tr.append(cell);
    }
    body.append(tr);
  }
  steps.forEach((step, i) => {
    const tr = body.rows[i];
    if (tr.dataset.change !== step.change) tr.dataset.change = step.change;
    const { shown } = step;
    const texts = [
      String(i + 1),
      step.label,
      `${shown.from} → ${shown.to}`,
      `${shown.percent}%`,
      shown.row_gain ?? "",
      shown.gain,
      weapon.rows[shown.gain_row - 1][0],
    ];
    texts.forEach((text, k) => setText(tr.cells[k], text));
  });
  showRowGain($("advice-table"), advice.ranked_by !== "mean");
  $("advice-none").hidden = steps.length > 0;
  $("advice-table").hidden = steps.length === 0;
  if (section.hidden) section.hidden = false;
}

export function hide() {
  if (!section.hidden) section.hidden = true;
}
