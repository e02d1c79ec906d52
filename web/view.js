// The view on a narrow screen: the page shows either the form ("form") or the
// results ("results"), and a bar at the top of the screen, always in reach,
// moves between them with one tap. From 900 px up the two stand side by side
// and the bar is not there; the view is still kept, for when the window
// narrows. Which view is shown is main's data-view; style.css hides the other.
const NARROW = matchMedia("not all and (min-width: 900px)");
const main = document.querySelector("main");
const buttons = { form: document.getElementById("show-form"), results: document.getElementById("show-results") };
const panels = { form: document.getElementById("setup"), results: document.getElementById("output") };
// Each view comes back where the player left it: the form at the field they
// were at, the results at the attack they were reading.
const scrolled = { form: 0, results: 0 };
let shown = null;

// Shows the view ("form" or "results"). A focused control inside the view
// being hidden would leave the keyboard nowhere: the focus goes to the bar's
// button of the view now shown.
export function show(view) {
  if (view === shown) return;
  const previous = shown;
  const switching = previous !== null && NARROW.matches;
  // Read before the views change, which would clamp it to the new page's height.
  if (switching) scrolled[previous] = window.scrollY;
  main.dataset.view = view;
  for (const [name, button] of Object.entries(buttons)) button.setAttribute("aria-pressed", String(name === view));
  shown = view;
  if (!switching) return;
  if (panels[previous].contains(document.activeElement)) buttons[view].focus({ preventScroll: true });
  window.scrollTo(0, scrolled[view]);
}

export function listen() {
  for (const [name, button] of Object.entries(buttons)) button.addEventListener("click", () => show(name));
}
