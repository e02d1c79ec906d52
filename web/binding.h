// The model's face to JavaScript, compiled to WebAssembly: the C functions
// (vt_*) under the JavaScript module (veltrane.mjs), which the page and any
// other tool use alike. A setup, a comparison, advice, a plan, a form's texts,
// setup files, files of builds and links go in and come out as JSON text: the
// very documents veltrane-calc prints, with the texts a form shows beside the
// numbers. The JavaScript never computes, parses or formats a number itself.
#pragma once

#include "core/display.h"
#include "model/advice.h"
#include "model/compare.h"
#include "model/explain.h"
#include "model/form_state.h"
#include "model/lists.h"
#include "model/plan.h"
#include "model/setup.h"
#include "model/setup_json.h"
#include "model/setup_link.h"
#include "model/text.h"
// Every returned text is UTF-8 and ends in '\0'; it stays valid until the next
// call that returns a text. Texts come in as a pointer and a length in bytes.
extern "C" {
// The JavaScript module's functions: JSON in, JSON out.
//
// What a setup is, for a form built from it: write_lists_json's document
// (model/lists.h).
const char *vt_lists();
// A setup object (the setup file's form) evaluated: the result veltrane-calc
// --format json prints; or {"input", "refused": {"message", "missing"}}; or
// {"error": {"kind", "key", "message"}} when the text is no setup.
const char *vt_json_evaluate(const char *setup, int length);
// The same result built by the module from its values, for an accepted setup
// whose shown numbers all lie within +-2^53: the values go across as doubles
// (vt_result_values) and the document around them as its shape, the same for
// every setup of one weapon, Liberate state, target and input keys, asked for
// once (vt_json_result_shape). Returns the shape's number (from 0); -1 when the
// module is to ask vt_json_evaluate (a setup refused or no setup, or a number
// that JSON writes as a string).
int vt_evaluate_values(const char *setup, int length);
// Where the last such result's values lie, in the order of its shape's marks,
// in an array that stays in place for the module's life (so a view of it lasts
// until the memory grows), and how long that array is.
const double *vt_result_values();
int vt_result_values_length();
// A shape: the result's document as vt_json_evaluate writes it, but with each
// value that changes from one setup to the next (a base damage, a shown
// number, a value of "input") written as its mark, {"@value": its place among
// the values, "form": "number" | "boolean" | "choice", "choices": [the texts a
// choice's place picks from]}. Those are the document's only objects with the
// key "@value", which no key of the model's has.
const char *vt_json_result_shape(int number);
// The length in bytes of the text last returned.
int vt_text_length();
// A and B compared: what veltrane-calc --compare --format json prints (each
// row with its number in A's and B's table and its texts as shown); when one
// is no setup or is refused, {"a": its error or refusal} (or "b").
const char *vt_json_compare(const char *a, int a_length, const char *b, int b_length);
// The rows of the three below come as JavaScript has them, a double: a whole
// number however large, never wrapped to 32 bits on the way. A row the
// weapon's table lacks (one beyond 32 bits, or not whole, included) is
// {"error": {"kind": "unknown-row", "key": "row", "message"}}, the message
// naming the row as given.
//
// The advice on a setup, ranked by the mean (row 0) or by one row (from 1):
// what veltrane-calc --advise --format json prints.
const char *vt_json_advise(const char *setup, int length, double row);
// How one row (from 1) of a setup is made: what veltrane-calc --explain ROW
// --format json prints.
const char *vt_json_explain(const char *setup, int length, double row);
// The way from a start to a goal setup of the same weapon, ranked by the mean
// (row 0) or by one row: what veltrane-calc --plan FILE [ROW] --format json
// prints; {"start": ...} or {"goal": ...} with the refusal or fault of one that
// cannot be computed; {"error": {"kind": "other-weapon" or "unknown-row", ...}}.
const char *vt_json_plan(const char *start, int start_length, const char *goal, int goal_length, double row);
// A setup argument (of every function here but vt_json_read_setup, which reads
// a file) may hold the bare words NaN, Infinity, -Infinity and undefined where
// the module's caller gave such a value, named so in a fault.
//
// A file of builds read: {"builds": [{"name", "setup"}, ...]} or {"error": {...}}.
const char *vt_json_read_builds(const char *text, int length);
// A file of builds read a part at a time (Builds_Reader), so that no one call
// takes long, however large the file. open takes over `length` bytes at
// `text`, memory from malloc, which the reader frees when it is done, and
// returns its handle (from 1); several may be open at once. next reads at most
// `count` more builds: {"builds": [...]} while the file goes on;
// {"builds": [...], "done": true} at the end of a file of builds, every
// build handed on then counting; {"error": {...}} (vt_json_read_builds's)
// for any other file, no build handed on counting. After "done" or "error"
// the reader is closed, its handle no longer open; next on a handle that is
// not open returns "". close frees an open reader before its end.
int vt_builds_reader_open(char *text, int length);
const char *vt_builds_reader_next(int handle, int count);
void vt_builds_reader_close(int handle);
// Builds written as files of builds, each within max_setup_size
// (Builds_Files): begin an export (one_file: a shelf that takes more than one
// file is a fault, {"error": {"kind": "too-large", ...}}); add each piece of
// the shelf, in order, as {"builds": [...]}: {"files": how many are finished}
// or {"error": {...}}; take each finished file's text, in order; end it:
// {"files", "written": builds written, "too_large": [{"index", "name" (quoted,
// shortened), "message"}]}, the last file then to be taken; free it.
struct Builds_Export;
Builds_Export *vt_builds_files_begin(int one_file);
const char *vt_json_builds_files_add(Builds_Export *out, const char *builds, int length);
const char *vt_builds_files_take(Builds_Export *out);
const char *vt_json_builds_files_end(Builds_Export *out);
void vt_builds_files_free(Builds_Export *out);
// Text from outside (a build's name, a file's name, a link's value) as a page
// may show it, by the rule veltrane-calc's messages follow: controls and
// direction marks escaped, cut after `shown` code points (none when shown is
// negative) with an ellipsis; quoted_text also in double quotes.
const char *vt_shown_text(const char *text, int length, int shown);
const char *vt_quoted_text(const char *text, int length, int shown);
// The name a copy of a build takes when its own is taken ("x" gives "x (2)",
// "x (2)" "x (3)": next_build_name), as text.
const char *vt_next_name(const char *name, int length);
// A setup file's text read as veltrane-calc --setup reads it: {"setup": {...}}
// (the parts the file gives, as write_setup_json writes them) or {"error": {...}}.
const char *vt_json_read_setup(const char *text, int length);
// A setup object written as the setup file: {"text": "..."} or {"error": {...}}.
const char *vt_json_write_setup(const char *setup, int length);
// A share link's query read: write_link_json's document (model/setup_link.h).
const char *vt_json_read_link(const char *query, int length);
// The texts a form's fields take from a share link's query: {key: text} for
// every part (form_texts), "" for a part it lacks.
const char *vt_json_form_texts(const char *query, int length);
// A setup object as a share link's query: {"text": "..."} or {"error": {...}}.
const char *vt_json_write_link(const char *setup, int length);
// A form's texts, {"texts": {key: text}, "twice": [key]}, read as the form
// shows them: write_form_json's document (model/form_state.h); "" for a text
// that is no such object (the module's TypeError).
const char *vt_json_read_form(const char *form, int length);
}
