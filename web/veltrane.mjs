// Veltrane's damage model for JavaScript: the same C++ model as the desktop
// program and veltrane-calc, as WebAssembly, speaking the JSON veltrane-calc
// prints. The page uses it, and so can any other tool:
//
//   import { load, isFault, isRefused } from "veltrane";
//   const v = await load();
//   const result = v.evaluate({ weapon: "sword", attack: 8000, balance: 80, will: 300, agility: 200,
//                               target: 4, ranks: { "gut-stinger": "A", ... } });
//   if (!isFault(result) && !isRefused(result)) result.rows;
//
// Every number is the model's: this file computes, parses and formats none
// itself (JSON.parse reads the model's JSON, in which a number beyond 2^53 is a
// string of its digits).
import { start as startModule } from "./module.js";

const decoder = new TextDecoder();
const encoder = new TextEncoder();

// The room a text is written into for a call, kept for the module's life: a
// setup's JSON takes a few hundred bytes, and encoding it into a fresh array
// and copying that into memory asked of the module's malloc took about a
// microsecond a call, an eighth of an evaluation. A longer text, or one that comes while the room is in use
// (the second text of a comparison), has room of its own for its call.
const roomSize = 16384;

// Texts in and out of a started module's memory, as UTF-8. Never exported: a
// tool that could write into that memory could break the model for every
// later call.
function channel(m) {
  const room = m.malloc(roomSize);
  let roomInUse = false;
  // Views of the memory, made afresh only when it has grown (which leaves the
  // old ones empty).
  let buffer = null;
  let heap;
  let roomView;
  const views = () => {
    if (buffer !== m.memory.buffer) {
      buffer = m.memory.buffer;
      heap = new Uint8Array(buffer);
      roomView = room ? heap.subarray(room, room + roomSize) : null;
    }
  };
  return {
    // The memory as it is now, for a view of the module's own arrays.
    memory() {
      views();
      return buffer;
    },
    // The text just returned, at pointer.
    text(pointer) {
      views();
      return decoder.decode(heap.subarray(pointer, pointer + m.vt_text_length()));
    },
    // The bytes in memory asked of the module's malloc, for a call that takes
    // them over (and frees them).
    copy(bytes) {
      const pointer = m.malloc(Math.max(bytes.length, 1));
      if (!pointer) throw new Error("the calculator is out of memory");
      views();
      heap.set(bytes, pointer);
      return pointer;
    },
    // Runs use(pointer, length) with the UTF-8 of s (a string), or the bytes of s
    // (a Uint8Array or an ArrayBuffer) as they are, in the module's memory.
    // Anything else is refused before any memory is asked for: a number taken
    // for bytes would be read as a length, that many bytes asked of the module.
    withText(s, use) {
      let bytes;
      if (typeof s === "string") {
        // At most three bytes of UTF-8 for each UTF-16 unit, and the '\0'.
        if (room && !roomInUse && 3 * s.length < roomSize) {
          views();
          const { written } = encoder.encodeInto(s, roomView);
          roomView[written] = 0;
          roomInUse = true;
          try {
            return use(room, written);
          } finally {
            roomInUse = false;
          }
        }
        bytes = encoder.encode(s);
      } else if (s instanceof Uint8Array) bytes = s;
      else if (s instanceof ArrayBuffer) bytes = new Uint8Array(s);
      else throw new TypeError("a text is a string, a Uint8Array or an ArrayBuffer");
      const pointer = m.malloc(bytes.length + 1);
      if (!pointer) throw new Error("the calculator is out of memory");
      try {
        views();
        heap.set(bytes, pointer);
        heap[pointer + bytes.length] = 0;
        return use(pointer, bytes.length);
      } finally {
        m.free(pointer);
      }
    },
  };
}

// A value JSON has no form for, as JavaScript names it; null for any other.
function scriptWord(value) {
  if (value === undefined) return "undefined";
  if (typeof value !== "number" || Number.isFinite(value)) return null;
  return value !== value ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
}

// Whether an object holds one within `depth` levels: a setup's faults name
// the values of its keys, of its ranks and of a saved result's input, no
// deeper. A loop over the keys, which allocates nothing: it runs before
// every evaluation.
function hasScriptWord(value, depth) {
  for (const key in value) {
    const inner = value[key];
    if (inner === undefined) return true;
    if (typeof inner === "number") {
      if (inner - inner !== 0) return true; // NaN, Infinity, -Infinity
    } else if (depth > 1 && inner !== null && typeof inner === "object" && hasScriptWord(inner, depth - 1)) return true;
  }
  return false;
}

// A caller's value as JSON text, with every value JSON lacks written as its
// bare word (NaN, Infinity, -Infinity, undefined), which the model reads from
// the module alone and names as given, where JSON.stringify would write null
// or leave the key out. The words go through JSON.stringify as strings with a
// mark of this call's own, then lose their quotes and the mark: a mark that
// the caller's own text holds somewhere (a key, a name) is found by counting,
// and another is drawn. Only a value that holds such a word is written so:
// the rest (every evaluation of a form) take JSON.stringify alone.
function scriptText(value, depth) {
  const object = value !== null && typeof value === "object";
  if (object ? !hasScriptWord(value, depth) : scriptWord(value) === null) return JSON.stringify(value);
  for (;;) {
    const mark = `vt${Math.random().toString(36).slice(2)}${Math.random().toString(36).slice(2)}:`;
    let marked = 0;
    const text = JSON.stringify(value, (key, inner) => {
      const word = scriptWord(inner);
      if (word === null) return inner;
      marked++;
      return mark + word;
    });
    if (text.split(mark).length - 1 === marked)
      return text.replace(new RegExp(`"${mark}(NaN|Infinity|-Infinity|undefined)"`, "g"), "$1");
  }
}

// A setup object as JSON text for the model; anything else is the caller's fault.
function setupText(setup) {
  if (setup === null || typeof setup !== "object" || Array.isArray(setup))
    throw new TypeError("a setup is an object in the setup file's form, such as { weapon: \"sword\", attack: 8000, ... }");
  return scriptText(setup, 3);
}

// A build ({ name, setup }) as JSON text, its setup's values as setupText writes them.
const buildText = (build) => scriptText(build, 4);

// How much of a shelf goes to the model at a time, in UTF-16 units of its
// JSON: little beside a file's limit, and few calls.
const pieceSize = 1 << 20;

// A text argument: a string, or where a file's bytes are allowed, a Uint8Array
// or an ArrayBuffer. Anything else is the caller's fault, and never coerced: a
// number taken for bytes would be read as a length, that many bytes asked of
// the module.
function textArgument(text, what, bytesAllowed = false) {
  if (typeof text === "string") return text;
  if (bytesAllowed && (text instanceof Uint8Array || text instanceof ArrayBuffer)) return text;
  throw new TypeError(`${what} is a string${bytesAllowed ? ", a Uint8Array or an ArrayBuffer" : ""}`);
}

const wellFormed = (text) => (typeof text.toWellFormed === "function" ? text.toWellFormed() : text);

// A row is a whole number, handed to the model as the double it is, so
// that the model judges any whole number outside the table (2 ** 32 + 1
// included, which an i32 would wrap to row 1) and names it as given.
function checkRow(row, what) {
  if (!Number.isInteger(row)) throw new TypeError(what);
}

// A query or a whole address: the part after '#', if it has one; nothing, for
// an address ("https://...") without one.
function queryOf(link) {
  const hash = link.indexOf("#");
  if (hash >= 0) return link.slice(hash + 1);
  return /^[a-z][a-z0-9+.-]*:\/\//i.test(link) ? "" : link;
}

// The object and everything in it, frozen.
function frozen(value) {
  if (value !== null && typeof value === "object") {
    for (const inner of Object.values(value)) frozen(inner);
    Object.freeze(value);
  }
  return value;
}

// An error of the model's JSON ({ error: { kind, key, message } }) thrown.
function thrown({ error }) {
  return Object.assign(new Error(error.message), { kind: error.kind, key: error.key });
}

function wrap(m) {
  const io = channel(m);
  const call = (fn, ...texts) => {
    // One text or two, each in the module's memory for the length of the call.
    if (texts.length === 1) return JSON.parse(io.withText(texts[0], (p, n) => io.text(fn(p, n))));
    return JSON.parse(io.withText(texts[0], (p, n) => io.withText(texts[1], (q, k) => io.text(fn(p, n, q, k)))));
  };
  // A text in, a text out (not JSON).
  const textCall = (fn, s) => io.withText(s, (p, n) => io.text(fn(p, n)));
  // A text and how many of its code points to show, for the text rule.
  const shownCall = (fn, text, shown) => {
    textArgument(text, "a text");
    if (!(shown === Infinity || (Number.isInteger(shown) && shown >= 0)))
      throw new TypeError("shown is a count of code points (a whole number from 0), or Infinity");
    const count = shown > 0x7fffffff ? -1 : shown;
    return io.withText(text, (p, n) => io.text(fn(p, n, count)));
  };
  // Frozen: evaluate builds its results from these lists, so a caller that
  // sorted v.targets or trimmed a weapon's rows would otherwise change every
  // later result.
  const lists = frozen(JSON.parse(io.text(m.vt_lists())));
  // A file's text (or bytes) is too large to be a setup or a file of builds
  // when its length says so: a string's every UTF-16 unit is at least one byte
  // of UTF-8. Such a text is refused unread, in the model's words, rather than
  // copied into the module's memory, which would grow for good (and could not,
  // for the largest strings).
  const tooLarge = (text) => (typeof text === "string" ? text.length : text.byteLength) > lists.max_setup_size;
  // A fresh copy each time: the answer is the caller's to change.
  const tooLargeFault = () => ({ error: { ...lists.too_large.error } });
  // A file's text: a string, a Uint8Array or an ArrayBuffer.
  const readFile = (fn, text, what) =>
    tooLarge(textArgument(text, what, true)) ? tooLargeFault() : call(fn, text);
  // Readers of files of builds that their callers dropped unclosed: each is
  // freed, with its copy of the file, once the garbage collector takes it.
  const unclosed =
    typeof FinalizationRegistry === "function" ? new FinalizationRegistry((handle) => m.vt_builds_reader_close(handle)) : null;
  // A file of builds read a part at a time: next(count) reads at most count
  // more builds. The file's bytes are copied into the module's memory once,
  // for the reader's life, and freed at its end or on close(); a file too
  // large is refused unread, at the first next().
  function buildsReader(text) {
    textArgument(text, "a file of builds", true);
    let bytes = null;
    if (!tooLarge(text)) {
      bytes = typeof text === "string" ? encoder.encode(text) : text instanceof ArrayBuffer ? new Uint8Array(text) : text;
      // Its UTF-8 may be longer than the string.
      if (bytes.length > lists.max_setup_size) bytes = null;
    }
    let handle = bytes ? m.vt_builds_reader_open(io.copy(bytes), bytes.length) : 0;
    let open = true;
    const token = {};
    const finish = () => {
      open = false;
      if (handle) unclosed?.unregister(token);
      handle = 0;
    };
    const reader = {
      next(count = 1000) {
        if (!(count === Infinity || (Number.isInteger(count) && count >= 1)))
          throw new TypeError("count is how many builds to read: a whole number from 1, or Infinity");
        if (!open) throw new Error("this reader of builds has finished or been closed");
        if (!handle) {
          finish();
          return tooLargeFault();
        }
        const answer = JSON.parse(io.text(m.vt_builds_reader_next(handle, Math.min(count, 0x7fffffff))));
        // At its end the model has closed the reader.
        if (answer.done || answer.error) finish();
        return answer;
      },
      close() {
        if (handle) m.vt_builds_reader_close(handle);
        finish();
      },
    };
    if (handle) unclosed?.register(reader, handle, token);
    return Object.freeze(reader);
  }
  const weaponNames = {};
  for (const [name, { id }] of Object.entries(lists.weapons)) weaponNames[id] = name;
  const ranksKey = io.text(m.vt_ranks_key());
  // Views of the last result's words and numbers (binding.h lays them out),
  // made afresh when the memory has grown.
  const wordsAt = m.vt_result_words();
  const numbersAt = m.vt_result_numbers();
  let resultMemory = null;
  let words;
  let numbers;

  // What vt_json_evaluate's JSON parsed would be, built from the numbers of
  // vt_evaluate_numbers and the model's own lists: the same object, key for key
  // and double for double, without a JSON text of 3 KB to parse, which would
  // take most of an evaluation's time (the tests hold the two to the same).
  // Its "input" is put together from the model's keys in the model's order,
  // each value placed as the model says, a choice's text taken from its part's
  // choices: no JSON text is written or read for it either.
  function evaluated() {
    if (resultMemory !== io.memory()) {
      resultMemory = io.memory();
      words = new Int32Array(resultMemory, wordsAt, m.vt_result_words_length());
      numbers = new Float64Array(resultMemory, numbersAt, m.vt_result_numbers_length());
    }
    const weapon = weaponNames[words[0]];
    const table = lists.weapons[weapon].rows;
    const position = words[1];
    const [label, defence] = lists.targets[position];
    const rows = new Array(table.length);
    for (let i = 0, n = 4; i < table.length; i++, n += 4) {
      const critical = table[i][1];
      rows[i] = {
        row: i + 1,
        label: table[i][0],
        normal_min: numbers[n],
        critical_min: critical ? numbers[n + 1] : null,
        normal_max: numbers[n + 2],
        critical_max: critical ? numbers[n + 3] : null,
      };
    }
    const input = {};
    let ranks = null;
    for (let i = 0, w = 4; i < words[3]; i++, w += 4) {
      const part = lists.parts[words[w]];
      const form = words[w + 1];
      const value = form === 0 ? words[w + 3] : form === 1 ? words[w + 3] === 1 : part.choices[words[w + 3]][0];
      if (words[w + 2] === 1) {
        if (ranks === null) ranks = input[ranksKey] = {};
        ranks[part.key] = value;
      } else {
        input[part.key] = value;
      }
    }
    return {
      weapon,
      liberate: words[2] === 1,
      target: { position, label, defence },
      base_damage: {
        min_with_extra: numbers[0],
        min_without_extra: numbers[1],
        max_with_extra: numbers[2],
        max_without_extra: numbers[3],
      },
      rows,
      input,
    };
  }

  const v = {
    // The setup's parts: [{ key, label, kind, reads: { sword, spear }, choices: [[text, label], ...] }],
    // in share-link order; the weapons with their rows; the targets with their defence.
    parts: lists.parts,
    weapons: lists.weapons,
    targets: lists.targets,
    // The most bytes a setup file may hold.
    maxSetupSize: lists.max_setup_size,
    // The worked example (the Dual Sword's), as a share link's query.
    exampleLink: lists.example,
    // The fault of a file larger than maxSetupSize, for a caller that refuses
    // one by its size, unread.
    tooLarge: lists.too_large,
    // The words shown beside the numbers: each value's heading, what a ranking
    // by the mean is, a key given twice, each target with its defence.
    words: lists.words,

    // What veltrane-calc --format json prints for the setup; or
    // { input, refused: { message, missing } }; or { error: { kind, key, message } }.
    evaluate(setup) {
      const text = setupText(setup);
      if (io.withText(text, m.vt_evaluate_numbers) === 0) return evaluated();
      return call(m.vt_json_evaluate, text);
    },
    // What veltrane-calc --compare --format json prints; or { a: ... } / { b: ... }
    // with the setup's refusal or error.
    compare: (a, b) => call(m.vt_json_compare, setupText(a), setupText(b)),
    // What veltrane-calc --advise [ROW] --format json prints; row from 1, or 0
    // (the default) for the mean of every row.
    advise: (setup, row = 0) => {
      const text = setupText(setup);
      checkRow(row, "a row is a whole number: 0 for the mean, or a row from 1");
      return io.withText(text, (p, n) => JSON.parse(io.text(m.vt_json_advise(p, n, row))));
    },
    // How one row (from 1) is made: what veltrane-calc --explain ROW --format json
    // prints: every operand and rounded step, from the statistics to the shown numbers.
    explain: (setup, row) => {
      const text = setupText(setup);
      checkRow(row, "a row is a whole number, from 1");
      return io.withText(text, (p, n) => JSON.parse(io.text(m.vt_json_explain(p, n, row))));
    },
    // The way from a start to a goal setup of the same weapon, ranked by the mean
    // (row 0, the default) or by one row: what veltrane-calc --plan FILE [ROW]
    // --format json prints.
    plan: (start, goal, row = 0) => {
      const texts = [setupText(start), setupText(goal)];
      checkRow(row, "a row is a whole number: 0 for the mean, or a row from 1");
      return io.withText(texts[0], (p, n) =>
        io.withText(texts[1], (q, k) => JSON.parse(io.text(m.vt_json_plan(p, n, q, k, row))))
      );
    },
    // A file of saved builds, {"builds": [{"name", "setup"}, ...]}, read as
    // veltrane-calc --build reads it: that object, or { error: { kind, key, message } }.
    readBuilds: (text) => readFile(m.vt_json_read_builds, text, "a file of builds"),
    // The same file read a part at a time, so that no one call holds up the
    // page however large the file: a reader { next(count), close() }.
    // next(count = 1000) reads at most count more builds and returns
    // { builds: [...] } while the file goes on, { builds: [...], done: true } at
    // the end of a file of builds (the builds of every answer, in order, are
    // what readBuilds gives), or { error: { kind, key, message, text } }
    // (readBuilds' error) when the file is none, the builds of the answers
    // before it not counting. After done or error, or close(), next throws;
    // close() frees the reader's copy of the file at once, before its end.
    buildsReader,
    // Builds ([{ name, setup }, ...]) as one file of builds; an error of
    // kind "too-large" when they take more than one file's limit (maxSetupSize):
    // buildsFiles writes them as several.
    writeBuilds(builds) {
      const writer = exporter(builds, true);
      writer.add(builds);
      return writer.end().files[0];
    },
    // A writer of builds as numbered files of builds, each within
    // maxSetupSize, which every reader takes: add(builds) takes the next
    // builds of a shelf, in order, and returns the files they finished (file
    // texts); end() returns { files (the rest: the last), written (how many
    // builds the files hold), tooLarge: [{ index, name, message }] (each build
    // too large for a file of its own, left out; name quoted and shortened) }.
    // When everything fits, the one file is writeBuilds' text. A fault of a
    // build throws (the writer is then done); so does a name that the file
    // being written holds already. cancel() drops a writer not ended. With
    // { bytes: true } each file is its UTF-8 bytes (a Uint8Array), as a
    // download takes them, rather than a string: a file of 16 MiB is not
    // decoded into a string only to be encoded again.
    buildsFiles: ({ bytes = false } = {}) => exporter([], false, bytes),
    // Text from outside (a build's name, a file's name, a link's value) as it
    // may be shown, by the rule of veltrane-calc's messages: control and
    // direction characters as \u escapes, cut after `shown` code points (40;
    // Infinity for all) with an ellipsis. quote also puts it in double quotes,
    // the quote and the backslash escaped.
    shownText: (text, shown = 40) => shownCall(m.vt_shown_text, text, shown),
    quote: (text, shown = 40) => shownCall(m.vt_quoted_text, text, shown),
    // The name a copy of a build takes when its own is taken: "x" gives
    // "x (2)", "x (2)" gives "x (3)", however large the number; the model's rule.
    nextName(name) {
      return textCall(m.vt_next_name, textArgument(name, "a name"));
    },
    // The first of name, nextName(name), nextName(nextName(name)), ... that is
    // not taken: taken is a Set of names or a function name -> boolean. The
    // names never repeat, so a Set's free name is found within its size + 1 tries.
    freeName(name, taken) {
      textArgument(name, "a name");
      const isTaken =
        taken instanceof Set ? (n) => taken.has(n) : typeof taken === "function" ? (n) => Boolean(taken(n)) : null;
      if (!isTaken) throw new TypeError("taken is a Set of names or a function name -> boolean");
      let free = name;
      while (isTaken(free)) free = v.nextName(free);
      return free;
    },
    // A setup file's text (or its bytes) read as veltrane-calc --setup reads it:
    // { setup } or { error: { kind, key, message } }.
    readSetup: (text) => readFile(m.vt_json_read_setup, text, "a setup file"),
    // A setup object as the setup file's text.
    writeSetup(setup) {
      const written = call(m.vt_json_write_setup, setupText(setup));
      if (written.error) throw thrown(written);
      return written.text;
    },
    // A share link (an address, or its part after '#') read: { setup, bad: { key: text } },
    // bad holding every key whose text gives no value (a part's key given twice,
    // with its first text, and a key that is no part's); duplicate: [the
    // parts' keys given twice] when there are any; empty: true when the link
    // held no part's key with a value (no setup in it).
    readLink: (link) => call(m.vt_json_read_link, queryOf(textArgument(link, "a link"))),
    // The texts a form's fields take from a share link (an address, or its part
    // after '#'): { key: text } for every part, "" for one it lacks; a
    // statistic's and a bad text as the link has them, a choice's value as a
    // link writes it ("A" for "a랭크"). readForm reads them back as the link's
    // setup, marking what readLink marks bad; formTexts(writeLink(setup)) are
    // a setup's.
    formTexts: (link) => call(m.vt_json_form_texts, queryOf(textArgument(link, "a link"))),
    // A form's texts ({ key: text as typed }) read as a form shows them, in one
    // call: { setup (the parts read), faults: { key: { kind, text } }, link,
    // untouched, message (why no numbers, unless accepted), evaluation (what
    // evaluate gives for the setup read, absent while a text is bad) }. twice:
    // the keys a link gave twice (readLink's duplicate) whose text is still the
    // one it kept.
    readForm(texts, { twice = [] } = {}) {
      if (texts === null || typeof texts !== "object" || Array.isArray(texts) || !Array.isArray(twice))
        throw new TypeError("a form is { part key: text }, and twice a list of part keys");
      // A typed text may hold half a surrogate pair (a paste can), which JSON
      // carries as an escape the model refuses: it goes as the text shown,
      // U+FFFD in its place, and is marked bad like any other.
      const typed = Object.fromEntries(
        Object.entries(texts).map(([key, text]) => [key, typeof text === "string" ? wellFormed(text) : text])
      );
      const read = io.withText(JSON.stringify({ texts: typed, twice }), (p, n) => io.text(m.vt_json_read_form(p, n)));
      if (read === "")
        throw new TypeError("a form is { part key: text } with a string for each part's key, and twice a list of part keys");
      return JSON.parse(read);
    },
    // A setup object as a share link's query (what follows '#').
    writeLink(setup) {
      const written = call(m.vt_json_write_link, setupText(setup));
      if (written.error) throw thrown(written);
      return written.text;
    },
  };

  // A shelf written a piece at a time, the finished files taken from the
  // model's memory as soon as they are done: it holds a file at most, never
  // the whole shelf's text.
  function exporter(check, oneFile, bytes = false) {
    if (!Array.isArray(check)) throw new TypeError("builds are a list of { name, setup }");
    let out = m.vt_builds_files_begin(oneFile ? 1 : 0);
    const done = () => {
      if (out) m.vt_builds_files_free(out);
      out = 0;
    };
    const live = () => {
      if (!out) throw new Error("this writer of files of builds has ended");
    };
    const taken = (count) => {
      const files = [];
      for (let i = 0; i < count; i++) {
        const at = m.vt_builds_files_take(out);
        files.push(bytes ? new Uint8Array(io.memory(), at, m.vt_text_length()).slice() : io.text(at));
      }
      return files;
    };
    const send = (texts) => {
      const answer = call((p, n) => m.vt_json_builds_files_add(out, p, n), `{"builds":[${texts.join(",")}]}`);
      if (answer.error) throw thrown(answer);
      return taken(answer.files);
    };
    // A fault ends the writer: what it had written is no longer whole.
    const ending = (work) => (...args) => {
      live();
      try {
        return work(...args);
      } catch (error) {
        done();
        throw error;
      }
    };
    return {
      add: ending((builds) => {
        if (!Array.isArray(builds)) throw new TypeError("builds are a list of { name, setup }");
        const files = [];
        let texts = [];
        let size = 0;
        for (const build of builds) {
          const text = buildText(build);
          if (size + text.length > pieceSize && texts.length) {
            files.push(...send(texts));
            texts = [];
            size = 0;
          }
          texts.push(text);
          size += text.length + 1;
        }
        if (texts.length) files.push(...send(texts));
        return files;
      }),
      end: ending(() => {
        const answer = JSON.parse(io.text(m.vt_json_builds_files_end(out)));
        if (answer.error) throw thrown(answer);
        const ended = { files: taken(answer.files), written: answer.written, tooLarge: answer.too_large };
        done();
        return ended;
      }),
      cancel: done,
    };
  }
  return Object.freeze(v);
}

// Calls ready(v) with the model once its module has started, compiled in the
// background (ready comes in a later task, never during the call);
// failed(error) if it cannot start.
export function start(ready, failed) {
  startModule((m) => ready(wrap(m)), failed);
}

// The model, once its module has started.
export function load() {
  return new Promise((resolve, reject) => start(resolve, reject));
}

// Which of its three forms an answer takes, told by the key each form alone
// has: the answers are the very objects veltrane-calc prints, so no key is
// added to them to tell them apart. veltrane.cjs says the same for CommonJS.
export const isFault = (answer) => answer !== null && typeof answer === "object" && "error" in answer;
export const isRefused = (answer) => answer !== null && typeof answer === "object" && "refused" in answer;
