// Where a setup is kept: the browser's local storage and the share link. Both
// hold the same text, the setup's keys in URL query form
// (weapon=sword&attack=6128&...&gut-stinger=A&...); an empty field is left out.
const STORAGE_KEY = "veltrane.setup";

export function query(pairs) {
  return new URLSearchParams(pairs.filter(([, value]) => value !== "")).toString();
}

export function pairs(text) {
  return [...new URLSearchParams(text)];
}

// The setup in the page's address, or null when it has none.
export function fromLink() {
  const fragment = location.hash.replace(/^#/, "");
  return fragment === "" ? null : pairs(fragment);
}

export function fromStorage() {
  try {
    const text = localStorage.getItem(STORAGE_KEY);
    return text ? pairs(text) : null;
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
