// Each skill's rank list: labels in list order (position 0 is the highest rank)
// and the multiplier that each position gives.
#pragma once

#include "damage_input.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace veltrane {

struct Rank_Scale {
  std::span<const std::string_view> labels;
  std::span<const double> multipliers;

  constexpr std::int32_t size() const { return static_cast<std::int32_t>(labels.size()); }
};

namespace rank_data {

// Sorted by text, digits before Latin capitals, so list position = index here.
inline constexpr auto ten_ranks = std::to_array<std::string_view>(
    {"6랭크", "7랭크", "8랭크", "9랭크", "A랭크", "B랭크", "C랭크", "D랭크", "E랭크", "F랭크"});
inline constexpr auto six_ranks =
    std::to_array<std::string_view>({"A랭크", "B랭크", "C랭크", "D랭크", "E랭크", "F랭크"});

using Ten = std::array<double, ten_ranks.size()>;
using Six = std::array<double, six_ranks.size()>;

// clang-format off
//                                            6     7     8     9                   A     B     C     D     E     F
inline constexpr Six gut_stinger{                                                1.12, 1.1,  1.08, 1.06, 1.04, 1.02};
inline constexpr Ten bear_blower{           1.5,  1.0,  1.0,  1.0,               1.0,  1.0,  1.0,  1.0,  1.0,  1.0};
inline constexpr Ten thousand_needle{       1.27, 1.22, 1.19, 1.16,              1.12, 1.1,  1.07, 1.06, 1.04, 1.02};
inline constexpr Six moon_splitter{                                              1.12, 1.1,  1.08, 1.06, 1.04, 1.02};
inline constexpr Ten double_crescent{       1.27, 1.24, 1.21, 1.18,              1.15, 1.12, 1.09, 1.06, 1.03, 1.0};
// "8" is one unit in the last place below the double nearest 1.36, on purpose:
// 75 x it must show 101, not 102.
inline constexpr Ten combat_mastery{        1.48, 1.4,  1.3599999999999999, 1.32, 1.28, 1.24, 1.2,  1.16, 1.12, 1.08};
inline constexpr Ten smash_mastery{         1.3,  1.27, 1.24, 1.21,              1.18, 1.16, 1.14, 1.12, 1.1,  1.0};
inline constexpr Ten critical_hit{          1.5,  1.44, 1.38, 1.32,              1.22, 1.19, 1.16, 1.13, 1.1,  1.0};
inline constexpr Ten windmill{              1.33, 1.28, 1.25, 1.22,              1.18, 1.16, 1.14, 1.12, 1.1,  1.0};
inline constexpr Ten gliding_fury{          1.28, 1.26, 1.24, 1.22,              1.18, 1.16, 1.14, 1.12, 1.1,  1.0};
inline constexpr Ten lightning_fury{        1.28, 1.26, 1.24, 1.22,              1.18, 1.16, 1.14, 1.12, 1.1,  1.0};
inline constexpr Six sp_fury_no7{                                                1.1,  1.08, 1.06, 1.04, 1.02, 1.0};
// clang-format on

// Indexed by Skill. The skills' names and labels are the setup's parts (setup.h).
inline constexpr auto skills = std::to_array<Rank_Scale>({
    {six_ranks, gut_stinger},     // Gut Stinger
    {ten_ranks, bear_blower},     // Bear Blower
    {ten_ranks, thousand_needle}, // Thousand Needle
    {six_ranks, moon_splitter},   // Moon Splitter
    {ten_ranks, double_crescent}, // Double Crescent
    {ten_ranks, combat_mastery},  // Combat Mastery
    {ten_ranks, smash_mastery},   // Smash Mastery
    {ten_ranks, critical_hit},    // Critical Hit
    {ten_ranks, windmill},        // Windmill
    {ten_ranks, gliding_fury},    // Gliding Fury
    {ten_ranks, lightning_fury},  // Lightning Fury
    {six_ranks, sp_fury_no7},     // SP Fury No.7
});
static_assert(skills.size() == skill_count);

} // namespace rank_data

// The scale of a skill, in list order.
constexpr Rank_Scale rank_scale(Skill skill) { return rank_data::skills[static_cast<std::size_t>(skill)]; }

// The multiplier at a valid position of the skill's scale (callers pass the
// positions of an accepted input).
constexpr double rank_multiplier(Skill skill, std::int32_t position) {
  return rank_scale(skill).multipliers[static_cast<std::size_t>(position)];
}

} // namespace veltrane
