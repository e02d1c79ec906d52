// Setup files: the current setup downloaded as the JSON file that
// veltrane-calc --setup reads, and such a file (or a saved veltrane-calc
// result) read back. The model writes and reads the file; this words its
// faults in Korean, naming the field.
const FILE_NAME = "veltrane-setup.json";
const status = document.getElementById("file-status");
// The model, for its rule of showing outside text (a file's name, a key in it).
let model = null;

// Called once the model has started.
export function listen(m) {
  model = m;
}

// A key given twice, in a file or a link: which of its values was meant is not known.
export const TWICE = "항목이 두 번 있습니다";

// What the model's kind of fault means, for a field label (or the key as
// written, when it is no field).
const FAULTS = {
  "not-json": () => "JSON 형식이 아닙니다",
  "not-utf-8": () => "UTF-8 텍스트가 아닙니다 (UTF-8로 저장한 파일만 읽습니다)",
  "too-large": () => "파일이 너무 큽니다 (설정 파일은 몇 KB입니다)",
  "too-deep": () => "JSON이 너무 깊게 중첩되어 있습니다",
  "not-setup": () => "설정이 아닙니다 (JSON 객체가 아닙니다)",
  "unknown-key": (field) => `알 수 없는 항목이 있습니다: ${field}`,
  "duplicate-key": (field) => `${field} ${TWICE}`,
  "wrong-type": (field) => `${field}: 값의 형식이 맞지 않습니다`,
  "beyond-range": (field) => `${field}: 정수 범위(-2147483648 ~ 2147483647)를 벗어났습니다`,
  "unknown-weapon": (field) => `${field}: 알 수 없는 무기입니다 (sword, spear)`,
  "unknown-target": (field) => `${field}: 없는 대상체입니다`,
  "unknown-skill": (field) => `알 수 없는 스킬이 있습니다: ${field}`,
  "unknown-rank": (field) => `${field}: 없는 랭크입니다`,
  "builds-file": () => "빌드 파일입니다 (설정 파일이 아닙니다)",
  "setup-file": () => "설정 파일입니다 (빌드 파일이 아닙니다)",
};

// Starts the download of a JSON text as a file of that name.
export function download(text, name) {
  const url = URL.createObjectURL(new Blob([text], { type: "application/json" }));
  const link = Object.assign(document.createElement("a"), { href: url, download: name });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// Starts the download of the setup file.
export function save(json) {
  download(json + "\n", FILE_NAME);
}

// The message for a fault the binding reported: { kind, key, message }.
// label(key) gives a field's label; a skill's key in the file is "ranks.NAME".
export function faultText(fault, label) {
  const key = fault.key.startsWith("ranks.") ? fault.key.slice("ranks.".length) : fault.key;
  const known = fault.kind !== "unknown-key" && fault.kind !== "unknown-skill";
  const field = known && key !== "" ? label(key) : model.quote(key);
  const words = FAULTS[fault.kind] || (() => "설정 파일이 아닙니다");
  return words(field);
}

function report(lines, bad) {
  status.classList.toggle("bad", bad);
  status.replaceChildren(
    ...lines.map((text, i) => Object.assign(document.createElement("p"), { textContent: text, className: i ? "detail" : "" }))
  );
}

export function loaded(name) {
  report([`설정 파일을 불러왔습니다: ${model.quote(name)}`], false);
}

// offer: { text, button } when the file is something else the page can take (a file of builds).
export function refused(name, fault, label, offer = null) {
  if (!offer) return report([`설정 파일을 불러오지 못했습니다 (${model.quote(name)}): ${faultText(fault, label)}`, fault.message], true);
  report([`설정 파일을 불러오지 못했습니다 (${model.quote(name)}): ${offer.text}`], true);
  status.append(offer.button);
}
