// A first visit (no share link, nothing kept from an earlier one) opens on an
// empty form: a note near its top says how to start, and its button fills the
// worked example. The note goes once the form holds anything and is not
// offered again in this visit; a later visit finds the setup in storage.
const note = document.getElementById("first-visit");
const exampleButton = document.getElementById("fill-example");

// Shows the note; fill() is called when the player asks for the example.
export function offer(fill) {
  note.hidden = false;
  exampleButton.addEventListener("click", fill);
}

// Called on every edit that leaves something in the form.
export function dismiss() {
  if (note.hidden) return;
  // The focused button goes with the note: the keyboard stays at the top of
  // the form, on the weapon, rather than falling back to the page's start.
  const keyboardHere = note.contains(document.activeElement);
  note.hidden = true;
  if (keyboardHere) (document.querySelector("#weapon input:checked") || document.querySelector("#weapon input")).focus();
}
