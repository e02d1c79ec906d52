// The model's WebAssembly module. The build writes it into the page's script
// as base64, in place of the placeholder below (web/inline.cmake); it is
// decoded and compiled while the page is being read.
const base64 = "@VELTRANE_MODULE_BASE64@";

function decode(text) {
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// What the module asks of its host: to hear that its memory grew (the
// binding makes its views of the memory afresh on every call) and to stop.
const imports = {
  env: { emscripten_notify_memory_growth() {} },
  wasi_snapshot_preview1: {
    proc_exit(code) {
      throw new Error(`the calculator stopped (${code})`);
    },
  },
};

function started(instance) {
  instance.exports._initialize(); // the module's static constructors
  return instance.exports;
}

// Calls ready(exports) with the started module, once the browser has compiled
// it in the background: the page's thread stays free for the page meanwhile,
// and its work is split in two tasks, the script's and the numbers', rather
// than one long task.
export function start(ready, failed) {
  let bytes;
  try {
    bytes = decode(base64);
  } catch (error) {
    return failed(error);
  }
  if (typeof WebAssembly !== "object") return failed(new Error("no WebAssembly"));
  WebAssembly.instantiate(bytes, imports).then((result) => ready(started(result.instance)), failed);
}
