// Veltrane's model for CommonJS: require("veltrane") gives what
// import("veltrane") gives, on every node the package's engines allow. The
// model is the ES module beside this file, loaded with import(), which
// CommonJS has on all of them; require() of an ES module itself is newer
// than some.
"use strict";

const model = () => import("./veltrane.mjs");

// The model, once its module has started.
exports.load = () => model().then((m) => m.load());

// The same with callbacks: ready(v) in a later task, never during the call;
// failed(error) if the module cannot be loaded or started.
exports.start = (ready, failed) => {
  model().then((m) => m.start(ready, failed), failed);
};

// As veltrane.mjs's: which of its three forms an answer takes, told by the key
// each form alone has.
exports.isFault = (answer) => answer !== null && typeof answer === "object" && "error" in answer;
exports.isRefused = (answer) => answer !== null && typeof answer === "object" && "refused" in answer;
