// The results: the chosen weapon's table with the texts the model wrote (or,
// with a setup pinned as A, the comparison of A and the current setup B), the
// target and base-damage lines, Liberate's switch, and in place of all that the
// calculator's refusal or the list of fields to fix.
const VALUE_NAMES = ["normal_min", "critical_min", "normal_max", "critical_max"];
// The model's words: the headings of the four values, by name, of the attack
// and of a difference.
let words = null;
// A compared row's sides: B (the current setup) first, then A and the
// difference; side: the compared value's shown text of the side. On a narrow
// screen each side is a line under the attack's name; from 900 px up the
// sides stand in columns, A, B and the difference under each value.
const SIDES = [
  { side: "b", label: "B", attribute: "value" },
  { side: "a", label: "A", attribute: "a" },
  { side: "delta", label: null, attribute: "delta" }, // the model's word
];
const COLUMN_SIDES = ["a", "b", "delta"];
const WIDE = matchMedia("(min-width: 900px)");
const $ = (id) => document.getElementById(id);
const table = $("results");
let layout = null; // what the table's rows were built for: a weapon, or a comparison's row list
let compared = null; // the comparison shown: its result, and per row each side's cells (null: the side is not shown)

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
  compared = null;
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

// A compared row's layout: its label and its numbers in A's and B's tables,
// and whether the sides stand in columns.
const layoutOf = (rows) =>
  (WIDE.matches ? "columns\n" : "lines\n") + rows.map((r) => `${r.label}\t${r.row_a}\t${r.row_b}`).join("\n");

// The sides a compared row has: a row only one setup has shows that setup's
// numbers alone, with no empty side and no difference.
function sidesOf(row) {
  if (row.row_a === null) return ["b"];
  if (row.row_b === null) return ["a"];
  return ["b", "a", "delta"];
}

// The row's label: B is the current setup, so its rows open their breakdown;
// a row only A has has none.
const compareLabel = (row) => (row.row_b !== null ? [explainButton(row.label, row.row_b)] : [row.label]);

// A line per side, in a group of its own: B's numbers (the line holds data-row
// and data-value), A's (data-row-a, data-a) and the differences (data-delta).
function compareLines(row, cells) {
  const lines = sidesOf(row).map((side) => {
    const { label, attribute } = SIDES.find((s) => s.side === side);
    const values = valueCells(attribute);
    cells[side] = values;
    const tr = element("tr", { className: `side-${side}` }, [
      element("th", { scope: "row", className: "side", textContent: label ?? words.difference }),
      ...values,
    ]);
    if (side === "b") tr.dataset.row = String(row.row_b);
    if (side === "a") tr.dataset.rowA = String(row.row_a);
    return tr;
  });
  lines[0].prepend(element("th", { scope: "rowgroup", rowSpan: lines.length }, compareLabel(row)));
  return lines;
}

// One line per compared row, A, B and the difference side by side under each value.
function compareColumns(row, cells) {
  const present = sidesOf(row);
  const tds = [];
  for (const name of VALUE_NAMES) {
    for (const side of COLUMN_SIDES) {
      const td = document.createElement("td");
      td.className = `side-${side}`;
      if (present.includes(side)) {
        td.dataset[SIDES.find((s) => s.side === side).attribute] = name;
        (cells[side] ??= []).push(td);
      }
      tds.push(td);
    }
  }
  const tr = element("tr", {}, [element("th", { scope: "rowgroup" }, compareLabel(row)), ...tds]);
  if (row.row_b !== null) tr.dataset.row = String(row.row_b);
  if (row.row_a !== null) tr.dataset.rowA = String(row.row_a);
  return [tr];
}

function columnsHeading() {
  const top = [element("th", { scope: "col", rowSpan: 2, textContent: words.attack })];
  const sides = [];
  for (const name of VALUE_NAMES) {
    top.push(element("th", { scope: "colgroup", colSpan: COLUMN_SIDES.length, textContent: words.values[name] }));
    for (const side of COLUMN_SIDES)
      sides.push(element("th", { scope: "col", className: "side", textContent: side === "delta" ? words.difference : side.toUpperCase() }));
  }
  table.tHead.replaceChildren(element("tr", {}, top), element("tr", {}, sides));
}

// Each compared row in a group of its own. rows: the module's comparison's
// rows (row_a, row_b: the row's number in A's and B's table, null where that
// table lacks it).
function buildComparedRows(rows) {
  const wide = WIDE.matches;
  if (wide) columnsHeading();
  else heading(true);
  const cells = [];
  const groups = rows.map((row) => {
    const rowCells = { a: null, b: null, delta: null };
    cells.push(rowCells);
    const lines = wide ? compareColumns(row, rowCells) : compareLines(row, rowCells);
    const kind = row.row_b === null ? " a-only" : row.row_a === null ? " b-only" : "";
    return element("tbody", { className: `compared${kind}` }, lines);
  });
  for (const body of [...table.tBodies]) body.remove();
  table.classList.toggle("columns", wide);
  table.append(...groups);
  layout = layoutOf(rows);
  return cells;
}

// words: the model's words (the module's v.words).
export function listen(modelWords) {
  words = modelWords;
  // A window that crosses 900 px lays the comparison out anew.
  WIDE.addEventListener("change", () => {
    if (compared) showComparison(compared.result);
  });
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
  compared = null;
  table.classList.remove("columns");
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
  const cells = layout !== layoutOf(r.rows) || !compared ? buildComparedRows(r.rows) : compared.cells;
  compared = { result: r, cells };
  for (let i = 0; i < r.rows.length; i++) {
    for (const side of COLUMN_SIDES) {
      const sideCells = cells[i][side];
      if (!sideCells) continue;
      for (let k = 0; k < 4; k++) {
        const text = r.rows[i][VALUE_NAMES[k]].shown[side];
        const cell = sideCells[k];
        setText(cell, text);
        if (side === "delta") {
          cell.classList.toggle("up", text.startsWith("+"));
          cell.classList.toggle("down", text.startsWith("-"));
        }
      }
    }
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
  if (compared) {
    const heading = [words.attack];
    for (const text of VALUE_NAMES.map((name) => words.values[name]))
      heading.push(`${text} A`, `${text} B`, `${text} ${words.difference}`);
    lines.push(heading);
    for (const row of compared.result.rows) {
      const line = [row.label];
      for (const name of VALUE_NAMES) line.push(...COLUMN_SIDES.map((side) => row[name].shown[side]));
      lines.push(line);
    }
  } else {
    for (const row of table.rows) lines.push(cellTexts(row));
  }
  return lines.map((line) => line.join("\t")).join("\n") + "\n";
}
