// What the tests of the shelf of builds share: reading the page's store, its
// rows, and an action done once the shelf has no action waiting for the store.

// The names of the rows drawn, in order.
export const names = (page) => page.$$eval("#build-list li", (items) => items.map((li) => li.dataset.build));

// What the page's store holds (IndexedDB): { builds: [{ name, setup }] } in the
// shelf's order, and the texts set aside.
export const stored = (page) =>
  page.evaluate(async () => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open("veltrane", 1);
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

