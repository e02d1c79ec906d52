// Copying to the clipboard: the results table's tab-separated text (which
// results.js writes) and the share link.
// Resolves when the text is on the clipboard. Pages opened from file:// or a
// host without HTTPS may lack the clipboard API; the old copy command works there.
export function copy(text) {
  if (navigator.clipboard && window.isSecureContext)
    return navigator.clipboard.writeText(text).catch(() => copyByCommand(text));
  return copyByCommand(text);
}

function copyByCommand(text) {
  const area = document.createElement("textarea");
  area.value = text;
  area.setAttribute("readonly", "");
  area.style.position = "fixed";
  area.style.opacity = "0";
  document.body.append(area);
  const focused = document.activeElement;
  area.select();
  const done = document.execCommand("copy");
  area.remove();
  if (focused) focused.focus();
  return done ? Promise.resolve() : Promise.reject(new Error("copy refused"));
}
