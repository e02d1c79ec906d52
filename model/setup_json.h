// Setups as players keep and share them: in a file, a line of a batch or a link,
// every part may be present or absent, so a command line or a page can fill in
// or override parts; and the one JSON form of a setup that every front end reads
// and writes.
//
// The format, keys in this order, every key optional:
//   {"weapon": "sword", "attack": 6128, "balance": 100, "will": 300, "agility": 200,
//    "extra": 0, "target": 4, "ranks": {"gut-stinger": "A", "smash-mastery": "6"},
//    "liberate": false}
// weapon is "sword" or "spear"; the five statistics are JSON integers in the
// signed 32-bit range; target is a position (an integer 0 to 58) or a string, an
// exact label or a position written as text; a rank is a string as players write
// it ("6", "6랭크", "a"); liberate is true or false. A saved result is read as
// the setup it was computed from: a top-level object with an "input" key is read
// from that key's object, and its other keys need only be well-formed JSON.
#pragma once

#include "setup.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace veltrane {

// The keys of a setup, in the order they are written, and their names.
enum class Setup_Key { Weapon, Attack, Balance, Will, Agility, Extra, Target, Ranks, Liberate };
inline constexpr auto setup_key_names = std::to_array<std::string_view>(
    {"weapon", "attack", "balance", "will", "agility", "extra", "target", "ranks", "liberate"});

constexpr std::string_view setup_key_name(Setup_Key key) {
  return setup_key_names[static_cast<std::size_t>(key)];
}
std::optional<Setup_Key> setup_key_named(std::string_view name);

struct Setup_Fields {
  std::optional<Weapon> weapon; // DualSword or DualSpear
  std::optional<std::int32_t> attack, balance, will, agility, extra;
  std::optional<std::int32_t> target;                         // a position in Target_Table
  std::array<std::optional<std::int32_t>, skill_count> ranks; // list positions, indexed by Skill
  std::optional<bool> liberate;

  std::optional<std::int32_t> &rank(Skill s) { return ranks[static_cast<std::size_t>(s)]; }
  const std::optional<std::int32_t> &rank(Skill s) const { return ranks[static_cast<std::size_t>(s)]; }

  bool operator==(const Setup_Fields &) const = default;
};

// The parts of under, with each part that over has replaced by over's (rank by rank).
Setup_Fields overlay(Setup_Fields under, const Setup_Fields &over);

// A setup from its parts; an absent part is what an empty field or list is:
// no weapon, 0, no selection, Liberate off. check_input then refuses what is
// missing, and input_gaps says what that is.
Setup complete_setup(const Setup_Fields &fields);

// Every part of a setup; a weapon, rank or target without a valid selection is
// absent.
Setup_Fields fields_of(const Setup &setup);

// Why a text is not a setup.
struct Setup_Error {
  // What is wrong, for a front end that words the fault in its own language.
  enum class Kind {
    NotJson,       // a syntax fault (the message says where)
    TooDeep,       // nested deeper than the reader goes
    NotSetup,      // JSON, but no object
    UnknownKey,    // a key that no setup has
    DuplicateKey,  // a key, a skill or "input" given twice
    WrongType,     // a value of the wrong JSON type, or a fraction where a whole number belongs
    BeyondRange,   // a whole number beyond the signed 32-bit range
    UnknownWeapon, // a weapon other than sword and spear
    UnknownTarget, // a position or label that names no target
    UnknownSkill,  // a key in "ranks" that is no skill
    UnknownRank,   // a rank that the skill's scale lacks
  };
  Kind kind = Kind::NotJson;
  // The setup key at fault: "attack", "ranks.smash-mastery", the unknown key as
  // written, or "" for the text as a whole (not JSON, not an object).
  std::string key;
  // One line in English that names the key as the file has it ("input.attack" in
  // a saved result); text quoted from the file is escaped and shortened.
  std::string message;
};

using Setup_Read = std::variant<Setup_Fields, Setup_Error>;

// Reads a setup from untrusted text: strict JSON (RFC 8259, UTF-8, nesting at
// most 64 deep), a UTF-8 byte order mark at the start skipped, whitespace after
// the value allowed. Unknown and repeated keys, values of the wrong type
// (fractions and exponents included where a whole number belongs), numbers
// beyond 32 bits and unknown weapons, skills, ranks and targets are errors; an
// absent key is not. Reports every fault in the result, never by throwing.
Setup_Read read_setup_json(std::string_view text);

// One line of JSON with the present parts only, keys in the order above; target
// as a position, ranks by their short names in Skill order. A weapon, target or
// rank that is not a valid selection is left out.
std::string write_setup_json(const Setup_Fields &fields);

} // namespace veltrane
