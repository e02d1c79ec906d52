// The model's WebAssembly module. Where the page travels as one file (the
// release zip's page, which a browser opens from file://, where it can fetch
// nothing) and in the JavaScript package, the build writes the module into the
// script as base64 in place of the placeholder below (web/inline.cmake,
// web/package.cmake). The site served over http has it as a file of its own
// beside the page, and the build leaves the placeholder empty: the module is
// then compiled while it downloads, rather than read, decoded and compiled
// after the whole script has come.
const base64 = "@VELTRANE_MODULE_BASE64@";
// The site's module, beside the page; index.html starts its download early.
const moduleFile = "veltrane.wasm";

function decode(text) {
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The site's module, compiled as its bytes come. Compiling as it streams asks
// the server to name it application/wasm; from a host that names it anything
// else, it is compiled once it has all come instead.
async function compileFile() {
  // The same request as the page's preload (index.html's, a CORS fetch), so
  // that the browser hands over the download already under way.
  let response;
  try {
    response = await fetch(moduleFile);
  } catch (cause) {
    // Most often the site's page opened from the disk, where a page can fetch
    // no file: named so that the page can say what to open instead.
    const error = new Error(`${moduleFile} could not be fetched`, { cause });
    error.name = "ModuleFileError";
    throw error;
  }
  if (!response.ok) throw new Error(`${moduleFile}: HTTP ${response.status}`);
  const type = response.headers.get("content-type") || "";
  if (WebAssembly.compileStreaming && /^application\/wasm\s*(;|$)/i.test(type))
    return WebAssembly.compileStreaming(response);
  return WebAssembly.compile(await response.arrayBuffer());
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
  if (typeof WebAssembly !== "object") return failed(new Error("no WebAssembly"));
  if (!base64) {
    compileFile()
      .then((module) => WebAssembly.instantiate(module, imports))
      .then((instance) => ready(started(instance)), failed);
    return;
  }
  let bytes;
  try {
    bytes = decode(base64);
  } catch (error) {
    return failed(error);
  }
  WebAssembly.instantiate(bytes, imports).then((result) => ready(started(result.instance)), failed);
}
