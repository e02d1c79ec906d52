// The setup form: the rank and target lists filled from the model, the fields
// read as (key, text) pairs in share-link order, pairs written back into the
// fields, and fields marked with what is wrong with them.
const NUMBER_KEYS = ["attack", "balance", "will", "agility", "extra"];
const NO_CHOICE = "—";
const form = document.getElementById("setup");
let binding = null;
let selectKeys = []; // target and the skill keys, in form order
// Keys whose value in a link or in storage was no value of theirs, until
// the player changes that field.
const badValues = new Map();

function option(value, label) {
  const o = document.createElement("option");
  o.value = value;
  o.textContent = label;
  return o;
}

function skillField(skill) {
  const field = document.createElement("div");
  field.className = "field";
  const label = document.createElement("label");
  label.htmlFor = skill.key;
  label.textContent = skill.label + " :";
  const select = document.createElement("select");
  select.id = select.name = skill.key;
  select.setAttribute("aria-describedby", skill.key + "-note");
  select.append(option("", NO_CHOICE), ...skill.ranks.map((r) => option(r.value, r.label)));
  const note = document.createElement("p");
  note.className = "note";
  note.id = skill.key + "-note";
  field.append(label, select, note);
  return field;
}

// Builds the lists; the desktop program's groups: the skills only the Dual
// Sword reads, those only the Dual Spear reads, and those both read.
export function build(b) {
  binding = b;
  for (const skill of b.skills) {
    const group = skill.sword && skill.spear ? "common-skills" : skill.sword ? "sword-skills" : "spear-skills";
    document.getElementById(group).append(skillField(skill));
  }
  const target = form.elements.target;
  target.append(option("", NO_CHOICE), ...b.targets.map((t) => option(t.value, t.label)));
  document.getElementById("weapon-sword").value = b.weapons.sword.name;
  document.getElementById("weapon-spear").value = b.weapons.spear.name;
  selectKeys = ["target", ...b.skills.map((s) => s.key)];
}

function weaponRadios() {
  return [document.getElementById("weapon-sword"), document.getElementById("weapon-spear")];
}

// Every key with the field's text, in the order a share link lists them.
export function read() {
  const e = form.elements;
  const checked = weaponRadios().find((r) => r.checked);
  const pairs = [["weapon", checked ? checked.value : ""]];
  for (const key of NUMBER_KEYS) pairs.push([key, e[key].value]);
  pairs.push(["target", e.target.value], ["liberate", e.liberate.checked ? "1" : "0"]);
  for (const skill of binding.skills) pairs.push([skill.key, e[skill.key].value]);
  return pairs;
}

// Empties every field, then fills in the keys given. A number field shows
// its text as given (a bad one is marked when the setup is read); a list, the
// weapon or Liberate whose value is none of theirs stays empty and marked.
export function write(pairs) {
  const e = form.elements;
  for (const key of NUMBER_KEYS) e[key].value = "";
  for (const key of selectKeys) e[key].value = "";
  for (const r of weaponRadios()) r.checked = false;
  e.liberate.checked = false;
  badValues.clear();
  binding.clear(0);
  for (const [key, value] of pairs) {
    if (NUMBER_KEYS.includes(key)) {
      e[key].value = value;
      continue;
    }
    const known = key === "weapon" || key === "liberate" || selectKeys.includes(key);
    if (!known || value === "") continue;
    // The model reads the value and gives it back as the list holds it
    // ("A" for "a랭크", a target's position for its label).
    if (binding.set(0, key, value) !== "ok") {
      badValues.set(key, value);
      continue;
    }
    const normal = binding.get(0, key);
    if (key === "weapon") for (const r of weaponRadios()) r.checked = r.value === normal;
    else if (key === "liberate") e.liberate.checked = normal === "1";
    else e[key].value = normal;
  }
}

// Puts every rank list on its highest rank.
export function rankMax() {
  for (const skill of binding.skills) {
    form.elements[skill.key].value = skill.ranks[0].value;
    badValues.delete(skill.key);
  }
}

// Every key, in the order a share link lists them.
export function keys() {
  return read().map(([key]) => key);
}

// A value (as a link writes it) as the field shows it: the list entry's or
// the weapon's label, Liberate's On or Off, a number as it is.
export function valueLabel(key, value) {
  if (value === "") return "(없음)";
  if (key === "liberate") return value === "1" ? "On" : "Off";
  if (key === "weapon") {
    const radio = weaponRadios().find((r) => r.value === value);
    return radio ? radio.parentElement.textContent.trim() : value;
  }
  const list = form.elements[key];
  const entry = list && list.options ? [...list.options].find((o) => o.value === value) : null;
  return entry ? entry.textContent : value;
}

// The field's own label without its " :", for messages about it.
export function label(key) {
  if (key === "weapon") return document.querySelector("#weapon legend").textContent;
  if (key === "liberate") return "리버레이트";
  const l = form.querySelector(`label[for="${key}"]`);
  return l ? l.textContent.replace(/\s*:\s*$/, "") : key;
}

function controls(key) {
  if (key === "weapon") return weaponRadios();
  return [form.elements[key]];
}

function noteOf(key) {
  return document.getElementById(key + "-note");
}

// Marks are set afresh on every edit; keys marked last time and not this
// time are cleared at the end, so an unchanged mark is never touched.
let marked = new Map(); // key -> message
let marking = null;

export function startMarks() {
  marking = new Map();
}

export function mark(key, message) {
  marking.set(key, message);
  if (marked.get(key) === message) return;
  for (const c of controls(key)) c.setAttribute("aria-invalid", "true");
  const note = noteOf(key);
  if (note) note.textContent = message;
}

export function endMarks() {
  for (const key of marked.keys()) {
    if (marking.has(key)) continue;
    for (const c of controls(key)) c.removeAttribute("aria-invalid");
    const note = noteOf(key);
    if (note) note.textContent = "";
  }
  marked = marking;
}

// Called when the player changes a field: a bad value from a link is gone.
export function forget(key) {
  badValues.delete(key);
}

// The keys whose value from a link or from storage was bad, with that value.
export function badLinkValues() {
  return new Map(badValues);
}

export function isNumberKey(key) {
  return NUMBER_KEYS.includes(key);
}

export { form as element };
