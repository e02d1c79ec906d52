// The results: the chosen weapon's table with the texts the model wrote (or,
// with a setup pinned as A, the comparison of A and the current setup B), the
// target and base-damage lines, Liberate's switch, and in place of all that the
// calculator's refusal or the list of fields to fix.
const VALUE_NAMES = ["normal_min", "critical_min", "normal_max", "critical_max"];
// The model's words: the headings of the four values, by name, of the attack
// and of a difference.
let words = null;
// A compared row's three lines: B (the current setup) first, then A and the
// difference; side: the compared value's shown text of the line.
const SIDES = [
  { side: "b", label: "B", attribute: "value" },
  { side: "a", label: "A", attribute: "a" },
  { side: "delta", label: null, attribute: "delta" }, // the model's word
];
const $ = (id) => document.getElementById(id);
const table = $("results");
let layout = null; // what the table's rows were built for: a weapon, or a comparison's row list

// Each edit touches only what changed: an unchanged text or state is left
// alone, so the browser lays out no more than it must.
function show(el, visible) {
  if (el.hidden === visible) el.hidden = !visible;
}

function setText(el, text) {
  if (el.textContent !== text) el.textContent = text;
}

function element(name, properties, children = []) {
  const el = document.createElement(name);
  Object.assign(el, properties);
  el.append(...children);
  return el;
}

function heading(compared) {
  const cells = [element("th", { scope: "col", textContent: words.attack })];
  if (compared) cells.push(element("th", { scope: "col", textContent: "구분" }));
  for (const name of VALUE_NAMES) cells.push(element("th", { scope: "col", textContent: words.values[name] }));
  table.tHead.replaceChildren(element("tr", {}, cells));
}

function valueCells(attribute) {
  return VALUE_NAMES.map((name) => {
    const td = document.createElement("td");
    if (attribute) td.dataset[attribute] = name;
    return td;
  });
}

function clearTable() {
  if (layout) {
    for (const body of [...table.tBodies]) body.remove();
    layout = null;
  }
  show(table, false);
  show($("target-line"), false);
  show($("base-line"), false);
  show($("pinned-line"), false);
  if (!$("copy-table").disabled) $("copy-table").disabled = true;
}

// A row's label as the button that opens the row's breakdown (explain.js).
function explainButton(label, row) {
  const button = element("button", { type: "button", className: "explain-row", textContent: label });
  button.dataset.explain = String(row);
  return button;
}

// One row per attack, built once per weapon (the module's, its rows [label, has
// critical]); the cells are refilled after.
function buildRows(weapon) {
  heading(false);
  const rows = weapon.rows.map(([label], i) => {
    const tr = element("tr", {}, [element("th", { scope: "row" }, [explainButton(label, i + 1)]), ...valueCells("value")]);
    tr.dataset.row = String(i + 1);
    return tr;
  });
  for (const body of [...table.tBodies]) body.remove();
  table.append(element("tbody", {}, rows));
  layout = weapon;
}

// A compared row's layout: its label and its numbers in A's and B's tables.
const layoutOf = (rows) => rows.map((r) => `${r.label}\t${r.row_a}\t${r.row_b}`).join("\n");

// Three lines per compared row, in a group of its own: B's numbers (the row
// holds data-row and data-value only where B's table has it), A's and the
// differences. rows: the module's comparison's rows (row_a, row_b: the row's
// number in A's and B's table, null where that table lacks it).
function buildComparedRows(rows) {
  heading(true);
  const groups = rows.map((row) => {
    const lines = SIDES.map(({ side, label, attribute }) => {
      const present = attribute !== "value" || row.row_b !== null;
      const tr = element("tr", { className: `side-${side}` }, [
        element("th", { scope: "row", className: "side", textContent: label ?? words.difference }),
        ...valueCells(present ? attribute : null),
      ]);
      return tr;
    });
    const [b, a] = lines;
    if (row.row_b !== null) b.dataset.row = String(row.row_b);
    if (row.row_a !== null) a.dataset.rowA = String(row.row_a);
    // B is the current setup: its rows open their breakdown; a row only A has has none.
    const label = row.row_b !== null ? [explainButton(row.label, row.row_b)] : [row.label];
    b.prepend(element("th", { scope: "rowgroup", rowSpan: SIDES.length }, label));
    return element("tbody", { className: row.row_b === null ? "compared a-only" : "compared" }, lines);
  });
  for (const body of [...table.tBodies]) body.remove();
  table.append(...groups);
  layout = layoutOf(rows);
}

// words: the model's words (the module's v.words).
export function listen(modelWords) {
  words = modelWords;
}

// visible: whether the weapon has Liberate; state: its state's label ("On", "Off").
export function showSpearOptions(visible, state) {
  show($("spear-options"), visible);
  setText($("liberate-state"), state);
}

export function showProblem(message, items) {
  clearTable();
  setText($("refusal-message"), message);
  // Rewritten only when it changes: the alert is read out again on every change.
  const list = $("refusal-fields");
  if ([...list.children].map((li) => li.textContent).join("\n") !== items.join("\n"))
    list.replaceChildren(...items.map((text) => element("li", { textContent: text })));
  show($("refusal"), true);
  show($("status"), false);
}

// The lines above the table, for a result or the B of a comparison.
function showLines(r) {
  show($("refusal"), false);
  show($("status"), false);
  const caption = r.liberateText ? `${r.weaponLabel} (${r.liberateText})` : r.weaponLabel;
  setText($("results-caption"), r.pinned ? `${caption} (B) — 고정한 A와 비교` : caption);
  setText($("target-line"), `${r.targetLabel}: ${r.targetText}`);
  setText($("base-line"), r.baseLine);
  show(table, true);
  show($("target-line"), true);
  show($("base-line"), true);
  if ($("copy-table").disabled) $("copy-table").disabled = false;
}

// A result: { weapon, weaponLabel, liberateText (for a weapon that has it), targetLabel (the part's),
// targetText: the target with its defence, as the model words it,
// baseLine: the base damages' line, cells(row, value) -> text }.
export function showResult(r) {
  showLines(r);
  show($("pinned-line"), false);
  if (layout !== r.weapon) buildRows(r.weapon);
  const rows = table.tBodies[0].rows;
  for (let i = 0; i < rows.length; i++) {
    const cells = rows[i].cells;
    for (let k = 0; k < 4; k++) setText(cells[k + 1], r.cells(i, k));
  }
}

// A comparison: the result's fields for B, rows: the rows of the module's
// compare (A, B), and pinned: the line that says what A is.
export function showComparison(r) {
  showLines(r);
  setText($("pinned-setup"), r.pinned.setup);
  setText($("pinned-changes"), r.pinned.changes);
  show($("pinned-line"), true);
  if (layout !== layoutOf(r.rows)) buildComparedRows(r.rows);
  const groups = table.tBodies;
  for (let i = 0; i < r.rows.length; i++) {
    const lines = groups[i].rows;
    SIDES.forEach(({ side }, line) => {
      // The first line's cells follow the group's label and its side.
      const cells = lines[line].cells;
      const first = line === 0 ? 2 : 1;
      for (let k = 0; k < 4; k++) {
        const text = r.rows[i][VALUE_NAMES[k]].shown[side];
        const cell = cells[first + k];
        setText(cell, text);
        if (side === "delta") {
          const change = text.startsWith("+") ? "up" : text.startsWith("-") ? "down" : "";
          if (cell.className !== change) cell.className = change;
        }
      }
    });
  }
}

export function showStatus(text) {
  clearTable();
  show($("refusal"), false);
  setText($("status"), text);
  show($("status"), true);
}

// The table as tab-separated lines, as a spreadsheet takes it: the heading,
// then one line per row; a comparison as the command line lays it out, with
// A, B and the difference of each number side by side.
export function tableText() {
  const lines = [];
  const cellTexts = (row) => [...row.cells].map((cell) => cell.textContent.trim());
  if (typeof layout === "string") {
    const heading = [words.attack];
    for (const text of VALUE_NAMES.map((name) => words.values[name]))
      heading.push(`${text} A`, `${text} B`, `${text} ${words.difference}`);
    lines.push(heading);
    for (const group of table.tBodies) {
      const [b, a, delta] = [...group.rows].map(cellTexts);
      const line = [b[0]];
      for (let k = 0; k < 4; k++) line.push(a[k + 1], b[k + 2], delta[k + 1]);
      lines.push(line);
    }
  } else {
    for (const row of table.rows) lines.push(cellTexts(row));
  }
  return lines.map((line) => line.join("\t")).join("\n") + "\n";
}
