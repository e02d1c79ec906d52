// The model, through its WebAssembly binding (web/binding.h). Texts cross as
// UTF-8; every name, label and number the page shows is a text the binding
// wrote. Nothing here computes, parses or formats a number.
"use strict";
var Veltrane = window.Veltrane || (window.Veltrane = {});

Veltrane.binding = (() => {
  const SET_RESULTS = ["ok", "bad", "unknown"];
  const PROBLEMS = { 1: "missing", 2: "zero" };
  const WEAPONS = { sword: 1, spear: 2 };

  function wrap(m) {
    const text = (pointer) => m.UTF8ToString(pointer);

    // Runs use(pointer, length) with the UTF-8 of s in the module's memory.
    function withText(s, use) {
      const length = m.lengthBytesUTF8(s);
      const pointer = m._malloc(length + 1);
      if (!pointer) throw new Error("out of memory");
      try {
        m.stringToUTF8(s, pointer, length + 1);
        return use(pointer, length);
      } finally {
        m._free(pointer);
      }
    }

    const skills = [];
    for (let s = 0; s < m._vt_skill_count(); s++) {
      const ranks = [];
      for (let p = 0; p < m._vt_rank_count(s); p++)
        ranks.push({ value: text(m._vt_rank_short_name(s, p)), label: text(m._vt_rank_label(s, p)) });
      skills.push({
        key: text(m._vt_skill_name(s)),
        label: text(m._vt_skill_label(s)),
        sword: m._vt_weapon_reads(WEAPONS.sword, s) === 1,
        spear: m._vt_weapon_reads(WEAPONS.spear, s) === 1,
        ranks,
      });
    }

    const targets = [];
    for (let t = 0; t < m._vt_target_count(); t++)
      targets.push({ value: String(t), label: text(m._vt_target_label(t)), defence: m._vt_target_defence(t) });

    const weapons = {};
    for (const [key, id] of Object.entries(WEAPONS)) {
      const rows = [];
      for (let r = 0; r < m._vt_row_count(id); r++)
        rows.push({ label: text(m._vt_row_label(id, r)), critical: m._vt_row_has_critical(id, r) === 1 });
      weapons[key] = { id, name: text(m._vt_weapon_name(id)), rows };
    }

    return {
      skills,
      targets,
      weapons,
      clear: (slot) => m._vt_clear(slot),
      // "ok", "bad" (the text is no value of the key) or "unknown" (no such key).
      set: (slot, key, value) =>
        withText(key, (k, kl) => withText(value, (v, vl) => SET_RESULTS[m._vt_set(slot, k, kl, v, vl)])),
      // The value as a link writes it; "" while empty or bad.
      get: (slot, key) => withText(key, (k, kl) => text(m._vt_get(slot, k, kl))),
      // 0 accepted, 1 weapon missing, 2 input invalid.
      evaluate: (slot) => m._vt_evaluate(slot),
      refusalMessage: (check) => text(m._vt_refusal_message(check)),
      problems(slot) {
        const found = [];
        for (let i = 0; i < m._vt_problem_count(slot); i++)
          found.push({ key: text(m._vt_problem_key(slot, i)), kind: PROBLEMS[m._vt_problem_kind(slot, i)] });
        return found;
      },
      // value: 0 normal min, 1 critical min, 2 normal max, 3 critical max.
      shown: (slot, row, value) => text(m._vt_shown(slot, row, value)),
      // which: 0 min with extra, 1 min without, 2 max with extra, 3 max without.
      baseText: (slot, which) => text(m._vt_base_text(slot, which)),
    };
  }

  return {
    load: () => createVeltraneModule().then(wrap),
  };
})();
