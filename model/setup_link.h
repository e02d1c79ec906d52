// A setup in a share link and in the page's storage, in two forms.
//
// The long form: the parts' texts in URL query form, in part order, a part
// without a value left out:
//   weapon=spear&attack=8000&balance=80&...&target=4&liberate=1&gut-stinger=A&...
// A link of this form keeps the text of each field as the player typed it, a
// bad one included, so that it opens marked as it was. Every link the page has
// written is of this form, and reads as it always did.
//
// The short form, a code short enough for a chat: 'v', its format's version
// ('1'), then in base64url (no padding) one to five setups' values:
//   v1AAAqAgkDAgD...
// It holds values only (a bad text has no value to hold). Its own length and a
// CRC-16 are inside it, so that a code cut short, one with a character
// changed, and one of a later format are each told apart, and read as nothing.
// The page's address holds either after '#'.
#pragma once

#include "json_writer.h"
#include "setup.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace veltrane {

// Why a short code holds no setup.
enum class Link_Fault {
  CutShort,       // it ends before its own length says: part of it was not copied
  Altered,        // its length is whole but a character is not what was written
  UnknownVersion, // a format this version of the model does not know
};
// "cut-short", "altered", "unknown-version".
std::string_view link_fault_kind(Link_Fault fault);
// In Korean, for a player: what is wrong with the link, and what to do.
std::string_view link_fault_text(Link_Fault fault);
// In English, as the command line writes it: "the link is cut short (copy all of it)".
std::string_view link_fault_message(Link_Fault fault);

// The longest short code of one setup, and of a set of max_short_link_setups,
// after '#': a chat keeps a link of this size whole on one line.
inline constexpr std::size_t short_link_limit = 64, short_set_link_limit = 320;
inline constexpr std::size_t max_short_link_setups = 5;

// Whether a link's query (after '#') is a short code: it starts with 'v' and
// has neither '=' nor '&' (no part's key starts with 'v').
bool is_short_link(std::string_view query);

// A short code's setups, in its order; or why it holds none.
using Short_Link_Read = std::variant<std::vector<Setup_Fields>, Link_Fault>;
Short_Link_Read read_short_link(std::string_view code);

// The short code of one to max_short_link_setups setups' values (what
// read_short_link gives back, part for part).
std::string write_short_link(std::span<const Setup_Fields> setups);
std::string write_short_link(const Setup_Fields &setup);

// Each part's text as a form holds it, by Part; "" for an empty field.
using Part_Texts = std::array<std::string, part_count>;

// A key of a link that is no part's, as written (decoded), and its text.
struct Link_Pair {
  std::string key, text;
  bool operator==(const Link_Pair &) const = default;
};

struct Link_Setup {
  Part_Texts texts;                // each part's text as the link has it (decoded); "" where it has none
  Setup_Fields fields;             // the parts whose text is a value of theirs, given once
  Part_Set bad;                    // the parts whose text is no value of theirs, or that are given twice
  Part_Set given;                  // the parts whose key the link holds, with a text or without
  Part_Set duplicate;              // the parts whose key the link holds more than once
  Part_Set valued;                 // the parts whose key comes with a text, at least once
  std::vector<Link_Pair> unknown;  // the keys that are no part's, in the link's order
  std::optional<Link_Fault> fault; // a short code that holds no setup, and why

  // A link in which no part's key comes with a text holds no setup (an address
  // with nothing or something else after '#', or one cut short before its
  // first value: "weapon", "weapon=", "weapon=&attack="): a front end leaves
  // its setup as it is, rather than empty it.
  bool holds_setup() const { return !valued.empty(); }
};

// Reads a link's query (what follows '#', without it). A short code gives its
// (first) setup's values, each part given with its text as a long link writes
// it; one that holds none gives its fault and nothing else. Any other query is
// read as a browser reads a URL query: pairs split at '&' and the first '=', '+' for a space, %XX for a
// byte. A key that is no part is listed in unknown. A part's key given twice
// keeps its first text (as URLSearchParams.get reads it) and marks the part
// bad, as a setup file's duplicate key is a fault: which value was meant is
// not known, so nothing is computed from it until the text is changed.
Link_Setup read_setup_link(std::string_view query);

// The link text of the parts' texts, in part order, an empty text left out;
// encoded as a browser encodes a URL query (letters, digits and *-._ as they
// are, a space as '+', every other byte as %XX).
std::string write_setup_link(const Part_Texts &texts);

// The texts of a setup's parts, as a link of it holds them.
Part_Texts part_texts(const Setup_Fields &fields);

// The texts a form's fields take from a link: a statistic's as the link has
// it, so that the player sees what was typed; a choice's as a link writes its
// value ("A" for "a", a target's position for its label), which is what its
// list offers; a bad text, and a part's given twice, as the link has it.
// Read back by read_form, they mark what the link marks.
Part_Texts form_texts(const Link_Setup &link);

// A link read as a document: {"setup": the parts read (a setup file's form),
// "bad": {key: text} for each part whose text is no value of it, each part
// given twice (its first text) and each key that is no part's (as written,
// its first text), and, only when there are any, "duplicate": [the parts'
// keys given twice], "empty": true when the link held no
// part's key with a text, and, for a short code that holds no setup,
// "fault": {"kind": "cut-short", "text": "..."}.
void write_link_json(const Link_Setup &link, Json_Writer &json);

// A short code read as a document: {"setups": [each setup, a setup file's
// form]}, or {"fault": {"kind": "altered", "text": "..."}}.
void write_short_link_json(std::string_view code, Json_Writer &json);

// {key: text} for every part, in part order.
void write_texts_json(const Part_Texts &texts, Json_Writer &json);

} // namespace veltrane
