// The breakdown of a row: how each of its numbers is made, step by step, as the
// model explains it: the very lines veltrane-calc --explain writes. A row's
// label is the button that opens it; Escape or the close button closes it.
const dialog = document.getElementById("explain");
const lines = document.getElementById("explain-lines");
let binding = null;
let slot = 0;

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
  const texts = binding.explain(slot, row);
  if (texts.length === 0) return;
  show(texts);
  dialog.dataset.row = String(row);
  if (!dialog.open) dialog.showModal();
  document.getElementById("explain-close").focus();
}

// b: the binding; the breakdowns are of the setup in slot s, as last evaluated.
export function listen(b, s) {
  binding = b;
  slot = s;
  document.getElementById("results").addEventListener("click", (event) => {
    const button = event.target.closest("button[data-explain]");
    if (button) open(Number(button.dataset.explain));
  });
  document.getElementById("explain-close").addEventListener("click", () => dialog.close());
}
