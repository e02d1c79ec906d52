// Setup files: the current setup downloaded as the JSON file that
// veltrane-calc --setup reads, and such a file (or a saved veltrane-calc
// result) read back. The model writes and reads the file, and words its
// faults in Korean.
const FILE_NAME = "veltrane-setup.json";
const status = document.getElementById("file-status");
// The model, for its rule of showing outside text (a file's name, a key in it).
let model = null;

// Called once the model has started.
export function listen(m) {
  model = m;
}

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

function report(lines, bad) {
  status.classList.toggle("bad", bad);
  status.replaceChildren(
    ...lines.map((text, i) => Object.assign(document.createElement("p"), { textContent: text, className: i ? "detail" : "" }))
  );
}

export function loaded(name) {
  report([`설정 파일을 불러왔습니다: ${model.quote(name)}`], false);
}

// fault: the model's { kind, key, message, text }; offer: { text, button }
// when the file is something else the page can take (a file of builds).
export function refused(name, fault, offer = null) {
  if (!offer) return report([`설정 파일을 불러오지 못했습니다 (${model.quote(name)}): ${fault.text}`, fault.message], true);
  report([`설정 파일을 불러오지 못했습니다 (${model.quote(name)}): ${offer.text}`], true);
  status.append(offer.button);
}
