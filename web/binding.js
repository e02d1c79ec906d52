// The model, through its WebAssembly binding (web/binding.h). Texts cross as
// UTF-8; every name, label and number the page shows is a text the binding
// wrote. Nothing here computes, parses or formats a number.
import { start } from "./module.js";

const SET_RESULTS = ["ok", "bad", "unknown"];
const PROBLEMS = { 1: "missing", 2: "zero" };

const decoder = new TextDecoder();
const encoder = new TextEncoder();

// m: the module's exports (module.js).
function wrap(m) {
  // A view of the memory as it is now: it may have grown since the last call.
  const memory = () => new Uint8Array(m.memory.buffer);

  // The UTF-8 text that ends in '\0' at pointer.
  function text(pointer) {
    const heap = memory();
    let end = pointer;
    while (heap[end] !== 0) end++;
    return decoder.decode(heap.subarray(pointer, end));
  }

  // Runs use(pointer, length) with the UTF-8 of s in the module's memory.
  function withText(s, use) {
    const bytes = encoder.encode(s);
    const pointer = m.malloc(bytes.length + 1);
    if (!pointer) throw new Error("out of memory");
    try {
      const heap = memory();
      heap.set(bytes, pointer);
      heap[pointer + bytes.length] = 0;
      return use(pointer, bytes.length);
    } finally {
      m.free(pointer);
    }
  }

  // The model's names and lists, in one call: the page builds its form from them.
  const lists = JSON.parse(text(m.vt_lists()));
  const skills = lists.skills.map(({ key, label, sword, spear, ranks }) => ({
    key,
    label,
    sword,
    spear,
    ranks: ranks.map(([value, label]) => ({ value, label })),
  }));
  const targets = lists.targets.map(([label, defence], t) => ({ value: String(t), label, defence }));
  const weapons = {};
  for (const [name, { id, rows }] of Object.entries(lists.weapons))
    weapons[name] = { id, name, rows: rows.map(([label, critical]) => ({ label, critical })) };

  return {
    skills,
    targets,
    weapons,
    clear: (slot) => m.vt_clear(slot),
    // "ok", "bad" (the text is no value of the key) or "unknown" (no such key).
    set: (slot, key, value) =>
      withText(key, (k, kl) => withText(value, (v, vl) => SET_RESULTS[m.vt_set(slot, k, kl, v, vl)])),
    // The value as a link writes it; "" while empty or bad.
    get: (slot, key) => withText(key, (k, kl) => text(m.vt_get(slot, k, kl))),
    // 0 accepted, 1 weapon missing, 2 input invalid.
    evaluate: (slot) => m.vt_evaluate(slot),
    refusalMessage: (check) => text(m.vt_refusal_message(check)),
    problems(slot) {
      const found = [];
      for (let i = 0; i < m.vt_problem_count(slot); i++)
        found.push({ key: text(m.vt_problem_key(slot, i)), kind: PROBLEMS[m.vt_problem_kind(slot, i)] });
      return found;
    },
    // value: 0 normal min, 1 critical min, 2 normal max, 3 critical max.
    shown: (slot, row, value) => text(m.vt_shown(slot, row, value)),
    // which: 0 min with extra, 1 min without, 2 max with extra, 3 max without.
    baseText: (slot, which) => text(m.vt_base_text(slot, which)),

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
    // Every single step up from an accepted setup, ranked by the mean change
    // of the normal maxima or by one row's (from 1; 0 for the mean); null
    // when refused.
    advise(slot, rankedByRow) {
      const count = m.vt_advise(slot, rankedByRow);
      if (count < 0) return null;
      const steps = [];
      for (let i = 0; i < count; i++)
        steps.push({
          change: text(m.vt_advice_change(i)),
          label: text(m.vt_advice_label(i)),
          from: text(m.vt_advice_from(i)),
          to: text(m.vt_advice_to(i)),
          percent: text(m.vt_advice_percent(i)),
          gain: text(m.vt_advice_gain(i)),
          gainRow: m.vt_advice_gain_row(i),
        });
      return { rankedBy: m.vt_advice_ranked_by(), steps };
    },

    // The slot's setup as the JSON file veltrane-calc --setup reads.
    setupJson: (slot) => text(m.vt_setup_json(slot)),
    // Reads a setup file into the slot: null when read, else the fault:
    // { kind: "not-json", "unknown-rank", ..., key, message (in English) }.
    readSetupJson(slot, json) {
      const result = withText(json, (t, tl) => m.vt_read_setup_json(slot, t, tl));
      if (SET_RESULTS[result] === "ok") return null;
      return {
        kind: text(m.vt_setup_error_kind()),
        key: text(m.vt_setup_error_key()),
        message: text(m.vt_setup_error_message()),
      };
    },
  };
}

// Calls ready(binding) once the module has started (at once where it can).
export function load(ready, failed) {
  start((exports) => ready(wrap(exports)), failed);
}
