// Where a setup is kept: the browser's local storage and the share link. Both
// hold the same text, the link's query that the model writes and reads
// (weapon=sword&attack=6128&...&gut-stinger=A&...); this only keeps it.
const STORAGE_KEY = "veltrane.setup";

// The setup in the page's address (what follows '#'), or null when it has none.
export function fromLink() {
  const fragment = location.hash.replace(/^#/, "");
  return fragment === "" ? null : fragment;
}

// The setup kept from the last visit, or null.
export function fromStorage() {
  try {
    return localStorage.getItem(STORAGE_KEY) || null;
  } catch {
    return null; // storage turned off: start empty
  }
}

// The write to storage waits until the page has drawn: the first use of
// storage in a page costs milliseconds that a share link's first frame need
// not wait for.
let pending = null; // the text to write
let writing = false;

function write() {
  writing = false;
  if (pending === null) return;
  try {
    localStorage.setItem(STORAGE_KEY, pending);
  } catch {
    // storage full or turned off: the link still holds the setup
  }
  pending = null;
}

// The page may be closed before a frame is drawn.
addEventListener("pagehide", write);

// The address of this page holding the setup.
export function link(text) {
  return location.href.replace(/#.*$/, "") + "#" + text;
}

// Keeps the setup in storage and in the address bar (without a history entry
// for every keystroke), so the address is always the share link. An empty
// form leaves the address without a fragment.
export function keep(text) {
  pending = text;
  if (!writing) {
    writing = true;
    requestAnimationFrame(() => setTimeout(write, 0));
  }
  if (location.hash.replace(/^#/, "") === text) return;
  history.replaceState(null, "", text === "" ? location.href.replace(/#.*$/, "") : "#" + text);
}
