// Wires the page: on every edit the form's pairs go to the binding, which
// reads, checks and evaluates them; the page writes what it returns and keeps
// the setup in storage and in the share link.
"use strict";
(() => {
  const V = Veltrane;
  const SLOT = 0; // the current setup
  const $ = (id) => document.getElementById(id);
  const BAD_NUMBER = "정수만 쓸 수 있습니다 (-2147483648 ~ 2147483647)";
  const BAD_VALUE = (value) => `읽을 수 없는 값입니다: ${value}`;
  const MISSING_TEXT = "비어 있습니다";
  const MISSING_CHOICE = "선택되지 않았습니다";
  const ZERO = "0이면 계산할 수 없습니다";
  let binding = null;
  let kept = null; // the query text last kept, to tell our own address changes from a pasted link

  function weaponNamed(name) {
    return Object.entries(binding.weapons).find(([, w]) => w.name === name);
  }

  function weaponLabel(key) {
    return $(`weapon-${key}`).parentElement.textContent.trim();
  }

  // Marks each field and lists it beside the message; no numbers are shown.
  function showProblems(message, fields) {
    const items = fields.map(([key, text]) => {
      V.form.mark(key, text);
      return `${V.form.label(key)}: ${text}`;
    });
    V.results.showProblem(message, items);
  }

  function update() {
    const pairs = V.form.read();
    V.form.startMarks();
    binding.clear(SLOT);
    const bad = [];
    for (const [key, value] of pairs)
      if (binding.set(SLOT, key, value) === "bad") bad.push([key, BAD_NUMBER]);
    for (const [key, value] of V.form.badLinkValues()) bad.push([key, BAD_VALUE(value)]);

    const weaponValue = pairs.find(([key]) => key === "weapon")[1];
    const liberate = pairs.find(([key]) => key === "liberate")[1] === "1";
    const found = weaponNamed(weaponValue);
    V.results.showSpearOptions((found && found[0] === "spear") || bad.some(([k]) => k === "liberate"), liberate);

    const untouched = pairs.every(([key, value]) => value === "" || (key === "liberate" && value === "0"));
    const text = untouched ? "" : V.storage.query(pairs);
    if (bad.length > 0) {
      showProblems("잘못된 값이 있어 계산하지 않았습니다", bad);
    } else if (untouched) {
      V.results.showStatus("값을 입력하면 결과가 바로 나옵니다.");
    } else {
      const check = binding.evaluate(SLOT);
      if (check !== 0) {
        const fields = binding.problems(SLOT).map(({ key, kind }) => [
          key,
          kind === "zero" ? ZERO : V.form.isNumberKey(key) ? MISSING_TEXT : MISSING_CHOICE,
        ]);
        showProblems(binding.refusalMessage(check), fields);
      } else {
        const [key, weapon] = found;
        const target = binding.targets[Number(binding.get(SLOT, "target"))];
        V.results.showResult({
          weapon: Object.assign({ key }, weapon),
          weaponLabel: weaponLabel(key),
          liberate,
          target,
          base: [0, 1, 2, 3].map((which) => binding.baseText(SLOT, which)),
          cells: (row, value) => binding.shown(SLOT, row, value),
        });
      }
    }
    V.form.endMarks();
    kept = text;
    V.storage.keep(text);
    $("share-link").href = V.storage.link(text);
  }

  function copied(promise, done) {
    const status = $("copy-status");
    promise.then(
      () => (status.textContent = done),
      () => (status.textContent = "복사하지 못했습니다")
    );
  }

  function listen() {
    const form = V.form.element;
    const edited = (event) => {
      if (event.target.name) V.form.forget(event.target.name);
      update();
    };
    form.addEventListener("input", edited);
    // Liberate's switch sits by the results, outside the form element.
    $("liberate").addEventListener("input", edited);
    // Enter submits: the results are already there, and nothing is lost.
    form.addEventListener("submit", (event) => {
      event.preventDefault();
      update();
    });
    $("rank-max").addEventListener("click", () => {
      V.form.rankMax();
      update();
    });
    $("copy-table").addEventListener("click", () =>
      copied(V.clipboard.copy(V.clipboard.tableText(V.results.table)), "표를 복사했습니다")
    );
    $("copy-link").addEventListener("click", () =>
      copied(V.clipboard.copy(V.storage.link(kept || "")), "링크를 복사했습니다")
    );
    // A link pasted into the address bar of the open page changes only the fragment.
    window.addEventListener("hashchange", () => {
      const pairs = V.storage.fromLink();
      if (pairs && location.hash.replace(/^#/, "") !== kept) {
        V.form.write(pairs);
        update();
      }
    });
  }

  V.binding
    .load()
    .then((b) => {
      performance.mark("veltrane-module-ready");
      binding = b;
      V.form.build(b);
      performance.mark("veltrane-form-built");
      // A share link comes before the setup kept from the last visit.
      const pairs = V.storage.fromLink() || V.storage.fromStorage();
      if (pairs) V.form.write(pairs);
      update();
      listen();
      document.documentElement.classList.remove("loading");
      performance.mark("veltrane-first-results");
      document.documentElement.dataset.ready = "true";
    })
    .catch((error) => {
      document.documentElement.classList.remove("loading");
      console.error(error);
      V.results.showStatus("계산기를 불러오지 못했습니다. 이 브라우저가 WebAssembly를 지원하는지 확인해 주세요.");
    });
})();
