// Debian's chromium driven by Playwright: headless, no browser download,
// nothing from the network. Playwright starts it on a fresh profile directory
// of its own (its --user-data-dir) and removes it on close; each test takes a
// new context, with storage of its own.
import { chromium } from "playwright-core";

export const chromiumPath = process.env.VELTRANE_CHROMIUM || "/usr/bin/chromium";

export const flags = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export function launch() {
  return chromium.launch({ executablePath: chromiumPath, headless: true, args: flags });
}
