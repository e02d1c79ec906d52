// What the model's JavaScript face (veltrane.mjs) and the page's own binding
// (binding.js) share, and the package never exports: texts in and out of the
// started module's memory, and the module behind each model load() gave. A
// tool that held these could write into the module's memory and break the
// model for every later call; the page needs them for the slot functions that
// only it uses.

const decoder = new TextDecoder();
const encoder = new TextEncoder();

// Texts in and out of a started module's memory, as UTF-8.
export function channel(m) {
  return {
    // The text just returned, at pointer.
    text(pointer) {
      return decoder.decode(new Uint8Array(m.memory.buffer, pointer, m.vt_text_length()));
    },
    // Runs use(pointer, length) with the UTF-8 of s (a string), or the bytes of s
    // (a Uint8Array or an ArrayBuffer) as they are, in the module's memory.
    // Anything else is refused before any memory is asked for: a number taken
    // for bytes would be read as a length, that many bytes asked of the module.
    withText(s, use) {
      let bytes;
      if (typeof s === "string") bytes = encoder.encode(s);
      else if (s instanceof Uint8Array) bytes = s;
      else if (s instanceof ArrayBuffer) bytes = new Uint8Array(s);
      else throw new TypeError("a text is a string, a Uint8Array or an ArrayBuffer");
      const pointer = m.malloc(bytes.length + 1);
      if (!pointer) throw new Error("the calculator is out of memory");
      try {
        // A view of the memory as it is now: it may have grown since the last call.
        const heap = new Uint8Array(m.memory.buffer);
        heap.set(bytes, pointer);
        heap[pointer + bytes.length] = 0;
        return use(pointer, bytes.length);
      } finally {
        m.free(pointer);
      }
    },
  };
}

// The module's exports behind each model load() gave.
const modules = new WeakMap();
export const moduleOf = (v) => modules.get(v);
export function remember(v, m) {
  modules.set(v, m);
}
