// A setup as a form holds it: each part's text as the player typed it (or a
// link, storage or a file gave it), what the model read of it, and what is
// wrong with each part, so that a front end with a form marks its fields and
// shows the numbers without a rule of its own. Beside the share link's form
// (setup_link.h), which keeps the same texts.
#pragma once

#include "setup_evaluation.h"
#include "setup_link.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace veltrane {

// What stands in the way of a part, from its text or from the check.
enum class Part_Fault {
  None,
  Bad,     // a text that is no value of the part
  Twice,   // a key a link gave twice, its first text kept: which was meant is not known
  Missing, // empty, where the weapon needs it
  Zero,    // a main statistic typed as 0
};

// The short name of a part's fault in documents: "", "bad", "twice", "missing", "zero".
std::string_view part_fault_name(Part_Fault fault);

struct Form_State {
  Part_Texts texts;    // each part's text as given; "" for an empty field
  Part_Set twice;      // the parts a link gave twice whose text has not been set anew since
  Setup_Fields fields; // the parts whose text is a value of theirs (not those given twice)
  std::array<Part_Fault, part_count> faults{}; // all None
  // The check of the setup read, made only when every text is read (no Bad,
  // no Twice); the parts missing or zero are marked from it.
  std::optional<Input_Check> check;

  bool has_bad_text() const;
  // Nothing typed: every text empty, a switch at its first state aside (a
  // switch always holds one of its states).
  bool untouched() const;
  Setup setup() const { return complete_setup(fields); }
};

// Reads every text with the part's own rule, marks the parts given twice, and,
// when every text reads, checks the setup and marks what it lacks.
Form_State read_form(const Part_Texts &texts, Part_Set twice = {});

// A part's fault in Korean, for the note beside its field: a number field's
// bad text names the range, another's is quoted as outside text.
std::string part_fault_text(Part part, Part_Fault fault, std::string_view text);

// What the form shows when a text is no value: no numbers are computed.
inline constexpr std::string_view bad_text_message = "잘못된 값이 있어 계산하지 않았습니다";

// The form's share link: its texts as they are (a bad one included), and each
// part given twice written twice again, so the address holds what the form
// holds and opening it marks the same fields.
std::string form_link(const Form_State &form);

class Json_Writer;
// {"setup": the parts read (a setup file's form), "faults": {key: {"kind",
// "text"}} for each part at fault, "link": form_link, "untouched": bool, and
// "message" (why no numbers: the refusal's or bad_text_message) unless
// accepted; then "evaluation": the result of the setup (when accepted) or its
// refusal (when the check refused it), absent when a text is bad; and, when
// accepted, "shown": the texts a form shows beside the numbers, {"weapon",
// "liberate" (for a weapon that reads it: "리버레이트 On"), "target" (with its
// defence), "base" (the base damages' line), "rows": [[the four values as
// shown, "" where the row has none], ...], "values": {key: the part's value as
// shown, "" while absent}}.
void write_form_json(const Form_State &form, Json_Writer &json);

// A form's texts as a document gives them: {"texts": {key: text, ...},
// "twice": [key, ...]}, keys the parts' (an unknown key, a text that is no
// string: nullopt, the caller's fault).
std::optional<Form_State> read_form_json(std::string_view text);

} // namespace veltrane
