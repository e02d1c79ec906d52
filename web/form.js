// The setup form, built from the model's parts: each part's field with the
// model's label and values (the weapon's radio buttons, a text field for each
// statistic, lists for the target and the ranks, Liberate's switch by the
// results), read as (key, text) pairs in share-link order, filled with the
// texts the model read from a link or a file, and fields marked with what is
// wrong with them.
const NO_CHOICE = "—";
const form = document.getElementById("setup");
let parts = []; // the model's parts, in share-link order
const partOf = new Map(); // a part's key -> the part
// Keys whose text in a link, in storage or in a file was no value of theirs,
// with that text, until the player changes that field.
const badValues = new Map();

function element(name, properties, children = []) {
  const el = document.createElement(name);
  Object.assign(el, properties);
  el.append(...children);
  return el;
}

const note = (key) => element("p", { className: "note", id: key + "-note" });

// A statistic's field asks a phone for its number keyboard. Some of those
// (an iPhone's) have no minus key, and a statistic may be negative: the field
// stays a text field, so any keyboard types any sign, and a button beside it
// puts a minus before the text or takes it away, as a key would. Reading the
// text stays the model's.
function numberField(part) {
  const input = element("input", { type: "text", inputMode: "numeric", spellcheck: false, autocomplete: "off" });
  const sign = element("button", { type: "button", className: "sign", textContent: "−", tabIndex: -1 });
  sign.setAttribute("aria-label", `${part.label} 부호 바꾸기`);
  sign.addEventListener("click", () => {
    input.value = input.value.startsWith("-") ? input.value.slice(1) : "-" + input.value;
    input.focus();
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
  return [input, element("span", { className: "number" }, [input, sign])];
}

// A labelled field: a text field for a statistic, a list for a rank or the target.
function field(part) {
  const [control, box] =
    part.kind === "statistic"
      ? numberField(part)
      : [element("select", {}, [
          new Option(NO_CHOICE, ""),
          ...part.choices.map(([value, label]) => new Option(label, value)),
        ])];
  control.id = control.name = part.key;
  control.setAttribute("aria-describedby", part.key + "-note");
  return element("div", { className: "field" }, [
    element("label", { htmlFor: part.key, textContent: part.label + " :" }),
    box || control,
    note(part.key),
  ]);
}

// The weapon's radio buttons, in the fieldset that the page's layout gives it.
function weaponChoices(part) {
  const fieldset = document.getElementById("weapon");
  fieldset.querySelector("legend").textContent = part.label;
  const radios = part.choices.map(([value, label]) =>
    element("label", { className: "choice" }, [
      element("input", { type: "radio", name: part.key, id: `${part.key}-${value}`, value }),
      " " + label,
    ])
  );
  fieldset.insertBefore(element("div", { className: "choices" }, radios), document.getElementById("weapon-note"));
}

// Liberate's switch stands by the results; its label and states are the model's.
function switchLabel(part) {
  document.getElementById(part.key + "-label").textContent = part.label;
}

// Builds every field from the model's parts, in the desktop program's groups:
// the statistics; the skills only the Dual Sword reads, those only the Dual
// Spear reads, and those both read; the target.
export function build(v) {
  prepare(v);
  for (const part of parts) {
    if (part.kind === "weapon") weaponChoices(part);
    else if (part.kind === "switch") continue;
    else if (part.kind === "statistic") document.getElementById("statistics").append(field(part));
    else if (part.kind === "target") document.getElementById("target-field").append(field(part));
    else {
      const group = part.reads.sword && part.reads.spear ? "common-skills" : part.reads.sword ? "sword-skills" : "spear-skills";
      document.getElementById(group).append(field(part));
    }
  }
}

// What the results need before the form is built (a share link's first frame
// leaves the form out): the model's parts (v, the module), and the switch by
// the results labelled and, given a form's texts, set as they hold it.
export function prepare(v, texts = null) {
  parts = v.parts;
  for (const part of parts) partOf.set(part.key, part);
  for (const part of parts) {
    if (part.kind !== "switch") continue;
    switchLabel(part);
    if (texts) switchOf(part.key).checked = texts[part.key] === part.choices[1][0];
  }
}

function radios(key) {
  return [...form.querySelectorAll(`input[type=radio][name="${key}"]`)];
}

// The switch sits by the results, outside the form element.
const switchOf = (key) => document.getElementById(key);

// One part's text as its field holds it.
function fieldText(part) {
  if (part.kind === "weapon") {
    const checked = radios(part.key).find((r) => r.checked);
    return checked ? checked.value : "";
  }
  if (part.kind === "switch") return part.choices[switchOf(part.key).checked ? 1 : 0][0];
  return form.elements[part.key].value;
}

// Every part's key with its field's text, in the order a share link lists them.
export function read() {
  return parts.map((part) => [part.key, fieldText(part)]);
}

// Fills every field with the texts the model read from a link, the stored
// setup or a file (texts: the module's formTexts; bad: readLink's, the parts
// whose text is no value of theirs). A statistic shows its text as given;
// a list, the weapon or Liberate shows the value as the model read it ("A" for
// "a랭크", a target's position for its label). A text that is no value of its
// part stays marked until the player changes the field: a list cannot show it,
// and a text field drops a line break from what it is given.
export function fill({ texts, bad = {} }) {
  badValues.clear();
  for (const part of parts) {
    const text = texts[part.key] ?? "";
    const isBad = Object.hasOwn(bad, part.key);
    if (isBad) badValues.set(part.key, bad[part.key]);
    const value = isBad ? "" : text;
    if (part.kind === "weapon") for (const r of radios(part.key)) r.checked = r.value === value;
    else if (part.kind === "switch") switchOf(part.key).checked = value === part.choices[1][0];
    else if (part.kind === "statistic") form.elements[part.key].value = text;
    else form.elements[part.key].value = value;
  }
}

// Puts every rank list on its highest rank.
export function rankMax() {
  for (const part of parts) {
    if (part.kind !== "rank") continue;
    form.elements[part.key].value = part.choices[0][0];
    badValues.delete(part.key);
  }
}

// The field's own label, without its " :", for messages about it.
export function label(key) {
  const part = partOf.get(key);
  return part ? part.label : key;
}

function controls(key) {
  const part = partOf.get(key);
  if (part && part.kind === "weapon") return radios(key);
  if (part && part.kind === "switch") return [switchOf(key)];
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
  const n = noteOf(key);
  if (n) n.textContent = message;
}

export function endMarks() {
  for (const key of marked.keys()) {
    if (marking.has(key)) continue;
    for (const c of controls(key)) c.removeAttribute("aria-invalid");
    const n = noteOf(key);
    if (n) n.textContent = "";
  }
  marked = marking;
}

// Called when the player changes a field: a bad value it was given is gone.
export function forget(key) {
  badValues.delete(key);
}

// The keys whose text from a link, storage or a file was bad, with that text.
export function badGivenValues() {
  return new Map(badValues);
}

export function isTyped(key) {
  const part = partOf.get(key);
  return Boolean(part) && part.kind === "statistic";
}

export { form as element };
