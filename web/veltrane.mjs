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
// setup's JSON is short and comes with every evaluation, and encoding it
// straight into memory the module already holds spares each call a fresh
// array, a copy and a malloc and free in the module. A longer text, or one that
// comes while the room is in use (the second text of a comparison), has room
// of its own for its call.
const roomSize = 16384;

// Texts in and out of a started module's memory, as UTF-8. Never exported: a
// tool that could write into that memory could break the model for every
// later call.
function channel(m) {
  const room = m.malloc(roomSize);
  let roomInUse = false;
  // Views of the memory, made afresh only when it has grown (which leaves the
  // old ones empty).
  /** @type {ArrayBuffer | null} */
  let buffer = null;
  /** @type {Uint8Array} */
  let heap;
  /** @type {Uint8Array | null} */
  let roomView;
  const views = () => {
    const memory = m.memory.buffer;
    if (buffer !== memory) {
      buffer = memory;
      heap = new Uint8Array(memory);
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
          const view = /** @type {Uint8Array} */ (roomView);
          const { written } = encoder.encodeInto(s, view);
          view[written] = 0;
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

// The key of a value's mark in a result's shape (vt_json_result_shape).
const valueMark = "@value";

// A result's shape as a function of its values (a view of the module's array
// of doubles): the document's objects and arrays made afresh on each call, in
// the shape's key order, its texts and constants as the shape has them, each
// mark replaced by its value. The shape is the model's document, so a key the
// model adds to a result comes through with no change here.
/** @param {any} shape @returns {(values: Float64Array) => any} */
function resultReader(shape) {
  if (Array.isArray(shape)) {
    const items = shape.map(resultReader);
    return (values) => {
      const array = [];
      for (let i = 0; i < items.length; i++) array.push(items[i](values));
      return array;
    };
  }
  if (shape === null || typeof shape !== "object") return () => shape;
  if (valueMark in shape) {
    const at = shape[valueMark];
    if (shape.form === "boolean") return (values) => values[at] === 1;
    if (shape.form === "choice") {
      const choices = shape.choices;
      return (values) => choices[values[at]];
    }
    return (values) => values[at];
  }
  // The object's constants stand in its pattern, which each result copies;
  // each other member holds its place there (so the copy has every key in
  // order) until it is set.
  /** @type {{ [key: string]: unknown }} */
  const pattern = {};
  const keys = [];
  const members = [];
  const numbers = [];
  for (const key of Object.keys(shape)) {
    const inner = shape[key];
    if (inner === null || typeof inner !== "object") {
      pattern[key] = inner;
      continue;
    }
    const number = valueMark in inner && inner.form === "number";
    pattern[key] = null;
    keys.push(key);
    members.push(resultReader(inner));
    numbers.push(number ? inner[valueMark] : -1);
  }
  return (numbers.every((at) => at >= 0) && numbersSet(pattern, keys, numbers)) || membersSet(pattern, keys, members);
}

// Builders of an object from its pattern: a copy of the pattern, then each
// member set by a store written out on its own line rather than in a loop. A
// store then meets one key, in objects of the few patterns with as many
// members, and V8 keeps it fast; a loop's one store would meet every key of
// every object and be slow for all of them. The copy has the pattern's keys
// in order at once, where an empty object would grow key by key. numbersSet
// serves an object whose members are all numbers (a row, the base damages),
// taken from the values as they are; membersSet any other, each member made
// by its reader, an object with more members than it writes out (the input's
// ranks) having the rest set in a loop.
/** @param {object} pattern @param {string[]} keys @param {number[]} at */
function numbersSet(pattern, keys, at) {
  const [k0, k1, k2, k3] = keys;
  const [a0, a1, a2, a3] = at;
  /** @type {(values: Float64Array) => any} */
  let set;
  switch (keys.length) {
    case 1: set = (v) => { const o = { ...pattern }; o[k0] = v[a0]; return o; }; break;
    case 2: set = (v) => { const o = { ...pattern }; o[k0] = v[a0]; o[k1] = v[a1]; return o; }; break;
    case 3: set = (v) => { const o = { ...pattern }; o[k0] = v[a0]; o[k1] = v[a1]; o[k2] = v[a2]; return o; }; break;
    case 4: set = (v) => { const o = { ...pattern }; o[k0] = v[a0]; o[k1] = v[a1]; o[k2] = v[a2]; o[k3] = v[a3]; return o; }; break;
    default: return null;
  }
  return set;
}

/** @param {object} pattern @param {string[]} keys @param {((values: Float64Array) => any)[]} members */
function membersSet(pattern, keys, members) {
  const [k0, k1, k2, k3, k4, k5] = keys;
  const [f0, f1, f2, f3, f4, f5] = members;
  /** @type {(values: Float64Array) => any} */
  let head;
  switch (Math.min(keys.length, 6)) {
    case 0: return () => ({ ...pattern });
    case 1: head = (v) => { const o = { ...pattern }; o[k0] = f0(v); return o; }; break;
    case 2: head = (v) => { const o = { ...pattern }; o[k0] = f0(v); o[k1] = f1(v); return o; }; break;
    case 3: head = (v) => { const o = { ...pattern }; o[k0] = f0(v); o[k1] = f1(v); o[k2] = f2(v); return o; }; break;
    case 4: head = (v) => { const o = { ...pattern }; o[k0] = f0(v); o[k1] = f1(v); o[k2] = f2(v); o[k3] = f3(v); return o; }; break;
    case 5: head = (v) => { const o = { ...pattern }; o[k0] = f0(v); o[k1] = f1(v); o[k2] = f2(v); o[k3] = f3(v); o[k4] = f4(v); return o; }; break;
    default: head = (v) => { const o = { ...pattern }; o[k0] = f0(v); o[k1] = f1(v); o[k2] = f2(v); o[k3] = f3(v); o[k4] = f4(v); o[k5] = f5(v); return o; };
  }
  if (keys.length <= 6) return head;
  const restKeys = keys.slice(6);
  const rest = members.slice(6);
  return (v) => {
    const o = head(v);
    for (let i = 0; i < restKeys.length; i++) o[restKeys[i]] = rest[i](v);
    return o;
  };
}

/**
 * @typedef {import("./package/veltrane.js").Setup} Setup
 * @typedef {import("./package/veltrane.js").Build} Build
 * @typedef {import("./package/veltrane.js").Fault} Fault
 * @typedef {import("./package/veltrane.js").Refused} Refused
 * @typedef {import("./package/veltrane.js").Result} Result
 * @typedef {import("./package/veltrane.js").Comparison} Comparison
 * @typedef {import("./package/veltrane.js").Advice} Advice
 * @typedef {import("./package/veltrane.js").Explanation} Explanation
 * @typedef {import("./package/veltrane.js").PlanResult} PlanResult
 * @typedef {import("./package/veltrane.js").BuildsReader} BuildsReader
 * @typedef {import("./package/veltrane.js").BuildsFiles<string>} TextFiles
 * @typedef {import("./package/veltrane.js").BuildsFiles<Uint8Array>} ByteFiles
 * @typedef {import("./package/veltrane.js").FormTexts} FormTexts
 * @typedef {import("./package/veltrane.js").FormRead} FormRead
 * @typedef {import("./package/veltrane.js").Veltrane} Model
 */

/**
 * The model, once its module has started: its lists, and one method for each
 * call. A call of the module is a method here and a member of the Veltrane
 * interface in package/veltrane.d.ts, which this class implements (tsc checks
 * the two against each other, and the tests their names); everything else is
 * private, so that no tool reaches the module's memory or its exports.
 * @implements {Model}
 */
class Veltrane {
  #m;
  #io;
  #lists;
  // Readers of files of builds that their callers dropped unclosed: each is
  // freed, with its copy of the file, once the garbage collector takes it.
  #unclosed;
  // Each result shape's reader, by the number the binding gives the shape.
  #results = [];
  // A view of the values of the last result, made afresh when the memory has grown.
  #valuesMemory = null;
  #values = new Float64Array(0);

  /** @param {any} m the started module's exports */
  constructor(m) {
    this.#m = m;
    this.#io = channel(m);
    // Frozen: a caller that sorted v.targets or trimmed a weapon's rows would
    // otherwise change what the model's lists say for every later caller.
    const lists = (this.#lists = frozen(JSON.parse(this.#io.text(m.vt_lists()))));
    this.#unclosed =
      typeof FinalizationRegistry === "function"
        ? new FinalizationRegistry((/** @type {number} */ handle) => m.vt_builds_reader_close(handle))
        : null;
    /** The setup's parts: [{ key, label, kind, reads: { sword, spear }, choices: [[text, label], ...] }],
     *  in share-link order. @type {Model["parts"]} */
    this.parts = lists.parts;
    /** The weapons with their rows. @type {Model["weapons"]} */
    this.weapons = lists.weapons;
    /** The targets with their defence. @type {Model["targets"]} */
    this.targets = lists.targets;
    /** The most bytes a setup file may hold. @type {number} */
    this.maxSetupSize = lists.max_setup_size;
    /** The worked example (the Dual Sword's), as a share link's query. @type {string} */
    this.exampleLink = lists.example;
    /** The fault of a file larger than maxSetupSize, for a caller that refuses one by its size, unread.
     *  @type {Fault} */
    this.tooLarge = lists.too_large;
    /** The words shown beside the numbers: each value's heading, what a ranking by the mean is, a key
     *  given twice, each target with its defence. @type {Model["words"]} */
    this.words = lists.words;
    // Each call bound to this model, so that one taken off it (`const { evaluate } = v`) works as it
    // did when the model was a plain object.
    for (const name of Object.getOwnPropertyNames(Veltrane.prototype))
      if (name !== "constructor") this[name] = this[name].bind(this);
    Object.freeze(this);
  }

  // One text or two, each in the module's memory for the length of the call,
  // and the model's JSON answer parsed.
  /** @param {(...args: number[]) => number} fn @param {...(string | Uint8Array | ArrayBuffer)} texts @returns {any} */
  #call(fn, ...texts) {
    const io = this.#io;
    if (texts.length === 1) return JSON.parse(io.withText(texts[0], (p, n) => io.text(fn(p, n))));
    return JSON.parse(io.withText(texts[0], (p, n) => io.withText(texts[1], (q, k) => io.text(fn(p, n, q, k)))));
  }

  // A text and how many of its code points to show, for the text rule.
  /** @param {(p: number, n: number, count: number) => number} fn @param {string} text @param {number} shown */
  #shown(fn, text, shown) {
    textArgument(text, "a text");
    if (!(shown === Infinity || (Number.isInteger(shown) && shown >= 0)))
      throw new TypeError("shown is a count of code points (a whole number from 0), or Infinity");
    const count = shown > 0x7fffffff ? -1 : shown;
    return this.#io.withText(text, (p, n) => this.#io.text(fn(p, n, count)));
  }

  // A file's text (or bytes) is too large to be a setup or a file of builds
  // when its length says so: a string's every UTF-16 unit is at least one byte
  // of UTF-8. Such a text is refused unread, in the model's words, rather than
  // copied into the module's memory, which would grow for good (and could not,
  // for the largest strings).
  /** @param {string | Uint8Array | ArrayBuffer} text */
  #tooLarge(text) {
    return (typeof text === "string" ? text.length : text.byteLength) > this.#lists.max_setup_size;
  }

  // A fresh copy each time: the answer is the caller's to change.
  /** @returns {Fault} */
  #tooLargeFault() {
    return { error: { ...this.#lists.too_large.error } };
  }

  // A file's text: a string, a Uint8Array or an ArrayBuffer.
  /** @param {(p: number, n: number) => number} fn @param {unknown} text @param {string} what */
  #readFile(fn, text, what) {
    const checked = textArgument(text, what, true);
    return this.#tooLarge(checked) ? this.#tooLargeFault() : this.#call(fn, checked);
  }

  // The values of the last result built from its values, as doubles.
  #resultValues() {
    const memory = this.#io.memory();
    if (this.#valuesMemory !== memory) {
      this.#valuesMemory = memory;
      this.#values = new Float64Array(memory, this.#m.vt_result_values(), this.#m.vt_result_values_length());
    }
    return this.#values;
  }

  /** What veltrane-calc --format json prints for the setup; or { input, refused: { message, missing } };
   *  or { error: { kind, key, message } }. An accepted setup's result is built from its values and its
   *  shape, which the model writes once for each weapon, Liberate state, target and set of input keys:
   *  a result's JSON text, many times the size of its values, is neither written nor parsed for each
   *  setup.
   *  @param {Setup} setup @returns {Result | Refused | Fault} */
  evaluate(setup) {
    const text = setupText(setup);
    const m = this.#m;
    const shape = this.#io.withText(text, m.vt_evaluate_values);
    if (shape < 0) return this.#call(m.vt_json_evaluate, text);
    const read = (this.#results[shape] ??= resultReader(JSON.parse(this.#io.text(m.vt_json_result_shape(shape)))));
    return read(this.#resultValues());
  }

  /** What veltrane-calc --compare --format json prints; or { a: ... } / { b: ... } with the setup's
   *  refusal or error. @param {Setup} a @param {Setup} b
   *  @returns {Comparison | { a: Refused | Fault } | { b: Refused | Fault }} */
  compare(a, b) {
    return this.#call(this.#m.vt_json_compare, setupText(a), setupText(b));
  }

  /** What veltrane-calc --advise [ROW] --format json prints; row from 1, or 0 (the default) for the mean
   *  of every row. @param {Setup} setup @param {number} [row] @returns {Advice | Refused | Fault} */
  advise(setup, row = 0) {
    const text = setupText(setup);
    checkRow(row, "a row is a whole number: 0 for the mean, or a row from 1");
    return this.#call((p, n) => this.#m.vt_json_advise(p, n, row), text);
  }

  /** How one row (from 1) is made: what veltrane-calc --explain ROW --format json prints: every operand
   *  and rounded step, from the statistics to the shown numbers.
   *  @param {Setup} setup @param {number} row @returns {Explanation | Refused | Fault} */
  explain(setup, row) {
    const text = setupText(setup);
    checkRow(row, "a row is a whole number, from 1");
    return this.#call((p, n) => this.#m.vt_json_explain(p, n, row), text);
  }

  /** The way from a start to a goal setup of the same weapon, ranked by the mean (row 0, the default) or
   *  by one row: what veltrane-calc --plan FILE [ROW] --format json prints.
   *  @param {Setup} start @param {Setup} goal @param {number} [row]
   *  @returns {PlanResult | { start: Refused | Fault } | { goal: Refused | Fault } | Fault} */
  plan(start, goal, row = 0) {
    const texts = [setupText(start), setupText(goal)];
    checkRow(row, "a row is a whole number: 0 for the mean, or a row from 1");
    return this.#call((p, n, q, k) => this.#m.vt_json_plan(p, n, q, k, row), texts[0], texts[1]);
  }

  /** A file of saved builds, {"builds": [{"name", "setup"}, ...]}, read as veltrane-calc --build reads
   *  it: that object, or { error: { kind, key, message } }.
   *  @param {string | Uint8Array | ArrayBuffer} text @returns {{ builds: Build[] } | Fault} */
  readBuilds(text) {
    return this.#readFile(this.#m.vt_json_read_builds, text, "a file of builds");
  }

  /** The same file read a part at a time, so that no one call holds up the page however large the file:
   *  a reader { next(count), close() }. next(count = 1000) reads at most count more builds and returns
   *  { builds: [...] } while the file goes on, { builds: [...], done: true } at the end of a file of
   *  builds (the builds of every answer, in order, are what readBuilds gives), or
   *  { error: { kind, key, message, text } } (readBuilds' error) when the file is none, the builds of the
   *  answers before it not counting. After done or error, or close(), next throws; close() frees the
   *  reader's copy of the file at once, before its end. The file's bytes are copied into the module's
   *  memory once, for the reader's life; a file too large is refused unread, at the first next().
   *  @param {string | Uint8Array | ArrayBuffer} text @returns {BuildsReader} */
  buildsReader(text) {
    const m = this.#m;
    const unclosed = this.#unclosed;
    textArgument(text, "a file of builds", true);
    /** @type {Uint8Array | null} */
    let bytes = null;
    if (!this.#tooLarge(text)) {
      bytes = typeof text === "string" ? encoder.encode(text) : text instanceof ArrayBuffer ? new Uint8Array(text) : text;
      // Its UTF-8 may be longer than the string.
      if (bytes.length > this.#lists.max_setup_size) bytes = null;
    }
    let handle = bytes ? m.vt_builds_reader_open(this.#io.copy(bytes), bytes.length) : 0;
    let open = true;
    const token = {};
    const finish = () => {
      open = false;
      if (handle) unclosed?.unregister(token);
      handle = 0;
    };
    const reader = {
      next: (count = 1000) => {
        if (!(count === Infinity || (Number.isInteger(count) && count >= 1)))
          throw new TypeError("count is how many builds to read: a whole number from 1, or Infinity");
        if (!open) throw new Error("this reader of builds has finished or been closed");
        if (!handle) {
          finish();
          return this.#tooLargeFault();
        }
        const answer = JSON.parse(this.#io.text(m.vt_builds_reader_next(handle, Math.min(count, 0x7fffffff))));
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

  /** Builds ([{ name, setup }, ...]) as one file of builds; an error of kind "too-large" when they take
   *  more than one file's limit (maxSetupSize): buildsFiles writes them as several.
   *  @param {Build[]} builds @returns {string} */
  writeBuilds(builds) {
    const writer = this.#exporter(builds, true, false);
    writer.add(builds);
    return /** @type {string} */ (writer.end().files[0]);
  }

  /** A writer of builds as numbered files of builds, each within maxSetupSize, which every reader takes:
   *  add(builds) takes the next builds of a shelf, in order, and returns the files they finished (file
   *  texts); end() returns { files (the rest: the last), written (how many builds the files hold),
   *  tooLarge: [{ index, name, message }] (each build too large for a file of its own, left out; name
   *  quoted and shortened) }. When everything fits, the one file is writeBuilds' text. A fault of a build
   *  throws (the writer is then done); so does a name that the file being written holds already.
   *  cancel() drops a writer not ended. With { bytes: true } each file is its UTF-8 bytes (a
   *  Uint8Array), as a download takes them, rather than a string: a file of 16 MiB is not decoded into a
   *  string only to be encoded again.
   *  @overload @param {{ bytes?: false }} [options] @returns {TextFiles}
   *  @overload @param {{ bytes: true }} options @returns {ByteFiles}
   *  @param {{ bytes?: boolean }} [options] @returns {TextFiles | ByteFiles} */
  buildsFiles({ bytes = false } = {}) {
    return this.#exporter([], false, bytes);
  }

  /** Text from outside (a build's name, a file's name, a link's value) as it may be shown, by the rule of
   *  veltrane-calc's messages: control and direction characters as \u escapes, cut after `shown` code
   *  points (40; Infinity for all) with an ellipsis. @param {string} text @param {number} [shown]
   *  @returns {string} */
  shownText(text, shown = 40) {
    return this.#shown(this.#m.vt_shown_text, text, shown);
  }

  /** The same in double quotes, the quote and the backslash escaped.
   *  @param {string} text @param {number} [shown] @returns {string} */
  quote(text, shown = 40) {
    return this.#shown(this.#m.vt_quoted_text, text, shown);
  }

  /** The name a copy of a build takes when its own is taken: "x" gives "x (2)", "x (2)" gives "x (3)",
   *  however large the number; the model's rule. @param {string} name @returns {string} */
  nextName(name) {
    const text = textArgument(name, "a name");
    return this.#io.withText(text, (p, n) => this.#io.text(this.#m.vt_next_name(p, n)));
  }

  /** The first of name, nextName(name), nextName(nextName(name)), ... that is not taken: taken is a Set
   *  of names or a function name -> boolean. The names never repeat, so a Set's free name is found
   *  within its size + 1 tries.
   *  @param {string} name @param {Set<string> | ((name: string) => boolean)} taken @returns {string} */
  freeName(name, taken) {
    textArgument(name, "a name");
    const isTaken =
      taken instanceof Set
        ? (/** @type {string} */ n) => taken.has(n)
        : typeof taken === "function"
          ? (/** @type {string} */ n) => Boolean(taken(n))
          : null;
    if (!isTaken) throw new TypeError("taken is a Set of names or a function name -> boolean");
    let free = name;
    while (isTaken(free)) free = this.nextName(free);
    return free;
  }

  /** A setup file's text (or its bytes) read as veltrane-calc --setup reads it: { setup } or
   *  { error: { kind, key, message } }. @param {string | Uint8Array | ArrayBuffer} text
   *  @returns {{ setup: Setup } | Fault} */
  readSetup(text) {
    return this.#readFile(this.#m.vt_json_read_setup, text, "a setup file");
  }

  /** A setup object as the setup file's text. @param {Setup} setup @returns {string} */
  writeSetup(setup) {
    const written = this.#call(this.#m.vt_json_write_setup, setupText(setup));
    if (written.error) throw thrown(written);
    return written.text;
  }

  /** A share link (an address, or its part after '#') read: { setup, bad: { key: text } }, bad holding
   *  every key whose text gives no value (a part's key given twice, with its first text, and a key that
   *  is no part's); duplicate: [the parts' keys given twice] when there are any; empty: true when the
   *  link held no part's key with a value (no setup in it). @param {string} link
   *  @returns {{ setup: Setup; bad: { [key: string]: string }; duplicate?: string[]; empty?: true }} */
  readLink(link) {
    return this.#call(this.#m.vt_json_read_link, queryOf(textArgument(link, "a link")));
  }

  /** The texts a form's fields take from a share link (an address, or its part after '#'): { key: text }
   *  for every part, "" for one it lacks; a statistic's and a bad text as the link has them, a choice's
   *  value as a link writes it ("A" for "a랭크"). readForm reads them back as the link's setup, marking
   *  what readLink marks bad; formTexts(writeLink(setup)) are a setup's.
   *  @param {string} link @returns {FormTexts} */
  formTexts(link) {
    return this.#call(this.#m.vt_json_form_texts, queryOf(textArgument(link, "a link")));
  }

  /** A form's texts ({ key: text as typed }) read as a form shows them, in one call: { setup (the parts
   *  read), faults: { key: { kind, text } }, link, untouched, message (why no numbers, unless accepted),
   *  evaluation (what evaluate gives for the setup read, absent while a text is bad) }. twice: the keys a
   *  link gave twice (readLink's duplicate) whose text is still the one it kept.
   *  @param {{ [key: string]: string }} texts @param {{ twice?: string[] }} [options] @returns {FormRead} */
  readForm(texts, { twice = [] } = {}) {
    if (texts === null || typeof texts !== "object" || Array.isArray(texts) || !Array.isArray(twice))
      throw new TypeError("a form is { part key: text }, and twice a list of part keys");
    // A typed text may hold half a surrogate pair (a paste can), which JSON
    // carries as an escape the model refuses: it goes as the text shown,
    // U+FFFD in its place, and is marked bad like any other.
    const typed = Object.fromEntries(
      Object.entries(texts).map(([key, text]) => [key, typeof text === "string" ? wellFormed(text) : text])
    );
    const io = this.#io;
    const read = io.withText(JSON.stringify({ texts: typed, twice }), (p, n) => io.text(this.#m.vt_json_read_form(p, n)));
    if (read === "")
      throw new TypeError("a form is { part key: text } with a string for each part's key, and twice a list of part keys");
    return JSON.parse(read);
  }

  /** A setup object as a share link's query (what follows '#'). @param {Setup} setup @returns {string} */
  writeLink(setup) {
    const written = this.#call(this.#m.vt_json_write_link, setupText(setup));
    if (written.error) throw thrown(written);
    return written.text;
  }

  // A shelf written a piece at a time, the finished files taken from the
  // model's memory as soon as they are done: it holds a file at most, never
  // the whole shelf's text.
  /** @param {unknown} check @param {boolean} oneFile @param {boolean} bytes @returns {any} */
  #exporter(check, oneFile, bytes) {
    if (!Array.isArray(check)) throw new TypeError("builds are a list of { name, setup }");
    const m = this.#m;
    const io = this.#io;
    let out = m.vt_builds_files_begin(oneFile ? 1 : 0);
    const done = () => {
      if (out) m.vt_builds_files_free(out);
      out = 0;
    };
    const live = () => {
      if (!out) throw new Error("this writer of files of builds has ended");
    };
    /** @param {number} count */
    const taken = (count) => {
      const files = [];
      for (let i = 0; i < count; i++) {
        const at = m.vt_builds_files_take(out);
        files.push(bytes ? new Uint8Array(io.memory(), at, m.vt_text_length()).slice() : io.text(at));
      }
      return files;
    };
    /** @param {string[]} texts */
    const send = (texts) => {
      const answer = this.#call((p, n) => m.vt_json_builds_files_add(out, p, n), `{"builds":[${texts.join(",")}]}`);
      if (answer.error) throw thrown(answer);
      return taken(answer.files);
    };
    // A fault ends the writer: what it had written is no longer whole.
    /** @template {any[]} A @template R @param {(...args: A) => R} work @returns {(...args: A) => R} */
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
      add: ending((/** @type {unknown} */ builds) => {
        if (!Array.isArray(builds)) throw new TypeError("builds are a list of { name, setup }");
        const files = [];
        /** @type {string[]} */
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
}

// Calls ready(v) with the model once its module has started, compiled in the
// background (ready comes in a later task, never during the call);
// failed(error) if it cannot start.
/** @param {(v: Model) => void} ready @param {(error: unknown) => void} failed @returns {void} */
export function start(ready, failed) {
  startModule((/** @type {any} */ m) => ready(new Veltrane(m)), failed);
}

// The model, once its module has started.
/** @returns {Promise<Model>} */
export function load() {
  return new Promise((resolve, reject) => start(resolve, reject));
}

// Which of its three forms an answer takes, told by the key each form alone
// has: the answers are the very objects veltrane-calc prints, so no key is
// added to them to tell them apart. veltrane.cjs says the same for CommonJS.
export const isFault = (answer) => answer !== null && typeof answer === "object" && "error" in answer;
export const isRefused = (answer) => answer !== null && typeof answer === "object" && "refused" in answer;
