// The breakdown of a row: how each of its numbers is made, step by step, as the
// model explains it: the very lines veltrane-calc --explain writes. A row's
// label is the button that opens it; Escape or the close button closes it.
const dialog = document.getElementById("explain");
const lines = document.getElementById("explain-lines");
let model = null;
let setupShown = () => null;

// The model's lines: the row and the target first, then each step (its label,
// its name and formula) with its operands and operations indented under it.
function show(texts) {
  const [title, target, ...steps] = texts;
  document.getElementById("explain-title").textContent = title;
  const items = [Object.assign(document.createElement("p"), { className: "explain-target", textContent: target })];
  for (const text of steps) {
    const detail = text.startsWith("  ");
    items.push(
      Object.assign(document.createElement("p"), {
        className: detail ? "explain-detail" : "explain-step",
        textContent: detail ? text.trim() : text,
      })
    );
  }
  lines.replaceChildren(...items);
}

export function open(row) {
  const setup = setupShown();
  if (!setup) return;
  const explained = model.explain(setup, row);
  if (explained.error) return;
  show(explained.lines);
  dialog.dataset.row = String(row);
  if (!dialog.open) dialog.showModal();
  document.getElementById("explain-close").focus();
}

// Closed, the keyboard goes back to the row's button; the table may have been
// built anew meanwhile (the setup changed in another way), so the button is
// found by its row, and the browser's own return to the element focused
// before is not relied on (not every engine makes it).
function returnFocus() {
  const button = document.querySelector(`#results button[data-explain="${dialog.dataset.row}"]`);
  if (button) button.focus();
  else document.getElementById("output-title").focus();
}

// v: the model (veltrane.mjs); the breakdowns are of the setup shown(), the
// one whose numbers are on the page (B in a comparison), or null.
export function listen(v, shown) {
  model = v;
  setupShown = shown;
  document.getElementById("results").addEventListener("click", (event) => {
    const button = event.target.closest("button[data-explain]");
    if (button) open(Number(button.dataset.explain));
  });
  document.getElementById("explain-close").addEventListener("click", () => dialog.close());
  dialog.addEventListener("close", returnFocus);
}
