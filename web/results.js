// The results: the chosen weapon's table with the texts the model wrote, the
// target and base-damage lines, Liberate's switch, and in place of all that
// the calculator's refusal or the list of fields to fix.
"use strict";
var Veltrane = window.Veltrane || (window.Veltrane = {});

Veltrane.results = (() => {
  const VALUE_NAMES = ["normal_min", "critical_min", "normal_max", "critical_max"];
  const $ = (id) => document.getElementById(id);
  const table = $("results");
  const body = table.tBodies[0];
  let shownWeapon = null; // whose rows the table body holds

  // Each edit touches only what changed: an unchanged text or state is left
  // alone, so the browser lays out no more than it must.
  function show(el, visible) {
    if (el.hidden === visible) el.hidden = !visible;
  }

  function setText(el, text) {
    if (el.textContent !== text) el.textContent = text;
  }

  function clearTable() {
    if (shownWeapon) body.replaceChildren();
    shownWeapon = null;
    show(table, false);
    show($("target-line"), false);
    show($("base-line"), false);
    if (!$("copy-table").disabled) $("copy-table").disabled = true;
  }

  // One row per attack, built once per weapon; the cells are refilled after.
  function buildRows(weapon) {
    const rows = weapon.rows.map((row, i) => {
      const tr = document.createElement("tr");
      tr.dataset.row = String(i + 1);
      const th = document.createElement("th");
      th.scope = "row";
      th.textContent = row.label;
      tr.append(th);
      for (const name of VALUE_NAMES) {
        const td = document.createElement("td");
        td.dataset.value = name;
        tr.append(td);
      }
      return tr;
    });
    body.replaceChildren(...rows);
    shownWeapon = weapon;
  }

  function showSpearOptions(visible, liberate) {
    show($("spear-options"), visible);
    setText($("liberate-state"), liberate ? "On" : "Off");
  }

  function showProblem(message, items) {
    clearTable();
    setText($("refusal-message"), message);
    // Rewritten only when it changes: the alert is read out again on every change.
    const list = $("refusal-fields");
    if ([...list.children].map((li) => li.textContent).join("\n") !== items.join("\n"))
      list.replaceChildren(
        ...items.map((text) => {
          const li = document.createElement("li");
          li.textContent = text;
          return li;
        })
      );
    show($("refusal"), true);
    show($("status"), false);
  }

  // A result: { weapon, liberate, target: {label, defence}, base: [4 texts],
  // cells(row, value) -> text }.
  function showResult(r) {
    show($("refusal"), false);
    show($("status"), false);
    if (shownWeapon !== r.weapon) buildRows(r.weapon);
    for (let i = 0; i < body.rows.length; i++) {
      const cells = body.rows[i].cells;
      for (let k = 0; k < 4; k++) setText(cells[k + 1], r.cells(i, k));
    }
    const caption = r.weapon.key === "spear" ? `${r.weaponLabel} (리버레이트 ${r.liberate ? "On" : "Off"})` : r.weaponLabel;
    setText($("results-caption"), caption);
    setText($("target-line"), `대상체: ${r.target.label} (방어력 ${r.target.defence})`);
    const [minWith, minWithout, maxWith, maxWithout] = r.base;
    setText(
      $("base-line"),
      `기본 데미지 최소 ${minWith} (추가 피해 없이 ${minWithout}), 최대 ${maxWith} (추가 피해 없이 ${maxWithout})`
    );
    show(table, true);
    show($("target-line"), true);
    show($("base-line"), true);
    if ($("copy-table").disabled) $("copy-table").disabled = false;
  }

  function showStatus(text) {
    clearTable();
    show($("refusal"), false);
    setText($("status"), text);
    show($("status"), true);
  }

  return { showResult, showProblem, showStatus, showSpearOptions, table };
})();
