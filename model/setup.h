// A setup: one calculation's input plus the Dual Spear's Liberate state, and the
// names by which players, files and links write its parts. Every front end reads
// and writes setups through these, so a name or a rank text means the same thing
// on the command line, in a setup file and in a share link.
#pragma once

#include "damage_input.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace veltrane {

struct Setup {
  Damage_Input input;
  bool liberate = false; // meaningful for the Dual Spear only
};

// "sword" and "spear"; empty for NoWeapon.
std::string_view weapon_name(Weapon weapon);
std::optional<Weapon> weapon_named(std::string_view name);

// The skill's name in files, links and on the command line: "gut-stinger", ...,
// "sp-fury-no7".
std::string_view skill_name(Skill skill);
std::optional<Skill> skill_named(std::string_view name);

// A rank as players write it: the label ("6랭크", "A랭크") or the label without
// its "랭크" ("6", "A"); a Latin letter in either case.
std::optional<std::int32_t> rank_position_named(Skill skill, std::string_view text);
// The short text of a rank: "6", "A", ... (the label without "랭크").
std::string_view rank_short_name(Skill skill, std::int32_t position);

// A target as a position ("0" to "58") or its exact label.
std::optional<std::int32_t> target_named(std::string_view text);

// A whole number in the signed 32-bit range: an optional minus sign and decimal
// digits, nothing else (no blanks, no plus sign, no other base).
std::optional<std::int32_t> parse_int32(std::string_view text);

// The target labels nearest to a text that names no target, nearest first (edit
// distance over code points; ties in table order), at most count of them: the
// suggestion for a mistyped label.
std::vector<std::string_view> nearest_target_labels(std::string_view text, std::size_t count);

// The code point that starts at pos, which must be inside the text, moving pos
// past it. A malformed sequence (a stray or missing continuation byte, an
// overlong form, a surrogate, anything beyond U+10FFFF) gives nullopt and moves
// pos one byte on.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t &pos);

} // namespace veltrane
