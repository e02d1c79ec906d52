// What the tests of the shelf of builds share: reading the page's store, its
// rows and what it says, and an action done once the shelf has no action
// waiting for the store. Each takes a Playwright page or a tab of engines.mjs
// alike (evaluate, waitForSelector, innerText, fill, click).

import { skills, sixRankSkills } from "./site.mjs";

// The names of the rows drawn, in order.
export const names = (page) =>
  page.evaluate(() => [...document.querySelectorAll("#build-list li")].map((li) => li.dataset.build));

// What the page's store holds (IndexedDB): { builds: [{ name, setup }] } in the
// shelf's order, and the texts set aside.
export const stored = (page) =>
  page.evaluate(async () => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open("veltrane");
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const all = (store) =>
      new Promise((resolve) => (db.transaction(store).objectStore(store).getAll().onsuccess = (e) => resolve(e.target.result)));
    const [records, aside] = [await all("builds"), await all("aside")];
    db.close();
    const order = (a, b) => {
      for (let i = 0; i < Math.min(a.length, b.length); i++) if (a[i] !== b[i]) return a[i] - b[i];
      return a.length - b.length;
    };
    records.sort((a, b) => order(a.order, b.order));
    return { builds: records.map(({ name, setup }) => ({ name, setup })), aside };
  });
export const setupOf = async (page, name) => (await stored(page)).builds.find((b) => b.name === name).setup;
const row = (name) => `#build-list li[data-build="${name.replace(/["\\]/g, "\\$&")}"]`;
export const build = (page, name, action) => page.click(`${row(name)} button[data-action="${action}"]`);
// Once the shelf has no action waiting for the store.
export const settled = (page) => page.waitForSelector("#builds[data-ready]:not([aria-busy])", { state: "attached" });
export const status = async (page) => (await settled(page), page.innerText("#builds-status"));

export async function save(page, name) {
  await settled(page);
  await page.fill("#build-name", name);
  await page.click("#save-build");
  return status(page);
}


// Every status the shelf says from now on, in order, in the page's window.said.
export const listenToStatus = (page) =>
  page.evaluate(() => {
    window.said = [];
    new MutationObserver(() => window.said.push(document.getElementById("builds-status").textContent)).observe(
      document.getElementById("builds-status"),
      { childList: true, subtree: true, characterData: true }
    );
  });

// In the page: clicks "지금 설정 저장" for each name, one after another without
// waiting for the store.
export function clickSaves(all) {
  const input = document.getElementById("build-name");
  for (const name of all) {
    input.value = name;
    document.getElementById("save-build").click();
  }
}

// A shelf of count builds, "빌드 0", "빌드 1", ..., each of a whole setup
// (as large in a file of builds as a player's), written straight into the page's
// store, for the page to find when it is loaded again; with pad, each name
// goes on with a blank and that many x's (the same bytes in fewer builds).
export const storedName = (i, pad = 0) => `빌드 ${i}${pad ? ` ${"x".repeat(pad)}` : ""}`;
export async function fillStore(page, count, pad = 0) {
  const ranks = Object.fromEntries(skills.map((s) => [s, sixRankSkills.includes(s) ? "A" : "6"]));
  await page.evaluate(
    async ({ count, ranks, names }) => {
      const db = await new Promise((resolve, reject) => {
        const request = indexedDB.open("veltrane", 1);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      const tx = db.transaction("builds", "readwrite");
      const builds = tx.objectStore("builds");
      for (let i = 0; i < count; i++) {
        const setup = { weapon: i % 2 ? "sword" : "spear", attack: 1000 + i, balance: 80, will: 300, agility: 200, extra: 40, target: i % 59, ranks };
        builds.put({ name: names[i], order: [i + 1], setup });
      }
      await new Promise((resolve, reject) => {
        tx.oncomplete = resolve;
        tx.onerror = () => reject(tx.error);
      });
      db.close();
    },
    { count, ranks, names: Array.from({ length: count }, (_, i) => storedName(i, pad)) }
  );
}
