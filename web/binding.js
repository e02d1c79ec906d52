// The page's own binding of the model (web/binding.h): setups kept in slots and
// given part by part as the form holds them, and the texts the page shows. The
// model's parts, weapons and targets come from the module (veltrane.mjs).
// Every name, label and number the page shows is a text the model wrote;
// nothing here computes, parses or formats a number.
import { start } from "./veltrane.mjs";
import { channel, moduleOf } from "./model-core.mjs";

const SET_RESULTS = ["ok", "bad", "unknown"];
const STATES = ["empty", "given", "bad"];

// v: the model (veltrane.mjs); m: its module's exports.
function wrap(v, m) {
  const { text, withText } = channel(m);
  const withKey = (key, use) => withText(key, use);
  const weapons = {};
  for (const [name, { id, label, rows }] of Object.entries(v.weapons))
    weapons[name] = { id, name, label, rows: rows.map(([rowLabel, critical]) => ({ label: rowLabel, critical })) };
  const parts = v.parts.map(({ key, label, kind, reads, choices }) => ({
    key,
    label,
    kind,
    reads,
    choices: choices.map(([value, choiceLabel]) => ({ value, label: choiceLabel })),
  }));

  return {
    model: v,
    parts,
    part: (key) => parts.find((p) => p.key === key),
    weapons,
    targets: v.targets.map(([label, defence], t) => ({ value: String(t), label, defence })),
    maxSetupSize: v.maxSetupSize,
    // The worked example's share link query, for a first visit.
    exampleLink: v.exampleLink,

    // The value as a link writes it; "" while empty or bad.
    get: (slot, key) => withKey(key, (k, kl) => text(m.vt_get(slot, k, kl))),
    // The text as given, and whether it was "empty", "given" or "bad".
    text: (slot, key) => withKey(key, (k, kl) => text(m.vt_text(slot, k, kl))),
    state: (slot, key) => withKey(key, (k, kl) => STATES[m.vt_state(slot, k, kl)]),
    // The value as the page shows it: "듀얼소드", "On", a target's or a rank's label.
    valueLabel: (slot, key) => withKey(key, (k, kl) => text(m.vt_value_label(slot, k, kl))),
    // A query read into the slot, true when the link held a part's key, false
    // when it held none (no setup in it: "#builds", a link cut short; the slot
    // is emptied all the same).
    readLink: (slot, query) => withText(query, (q, ql) => m.vt_read_link_into(slot, q, ql)) === 1,

    // 0 accepted, 1 weapon missing, 2 input invalid.
    evaluate: (slot) => m.vt_evaluate(slot),
    refusalMessage: (check) => text(m.vt_refusal_message(check)),

    // The way from the setup in one slot to the setup in another, both
    // evaluated: { steps: [{ change, label, from, to, percent, total }] } (every
    // text the model's) or { error: { kind, key, message } }.
    plan: (startSlot, goalSlot, row) => JSON.parse(text(m.vt_plan(startSlot, goalSlot, row))),

    // Pinning: the setup of one slot copied to another.
    copy: (from, to) => m.vt_copy(from, to),
    // The comparison of two accepted slots, A and B: B's rows in its order,
    // then A's own; each row's texts(value, side) with side 0 A, 1 B, 2 the
    // signed difference. null when either is refused.
    compare(slotA, slotB) {
      const count = m.vt_compare(slotA, slotB);
      if (count < 0) return null;
      const rows = [];
      for (let row = 0; row < count; row++)
        rows.push({
          label: text(m.vt_compared_label(row)),
          rowA: m.vt_compared_row_a(row),
          rowB: m.vt_compared_row_b(row),
          texts: [0, 1, 2, 3].map((value) => [0, 1, 2].map((side) => text(m.vt_compared_text(row, value, side)))),
        });
      return rows;
    },
    // Reads a setup file's text into the slot, by the same rules as
    // veltrane-calc: true when read; the slot is unchanged when not (the
    // module's readSetup words the fault).
    readSetupJson: (slot, json) => SET_RESULTS[withText(json, (t, tl) => m.vt_read_setup_json(slot, t, tl))] === "ok",
  };
}

// Calls ready(binding) once the module has started (at once where it can).
export function load(ready, failed) {
  start((v) => ready(wrap(v, moduleOf(v))), failed);
}
