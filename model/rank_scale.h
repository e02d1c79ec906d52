// Each skill's rank list: labels in list order (position 0 is the highest rank)
// and the multiplier that each position gives.
#pragma once

#include "damage_input.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace veltrane {

struct Rank_Scale {
  std::span<const std::string_view> labels;
  std::span<const double> multipliers;

  constexpr std::int32_t size() const { return static_cast<std::int32_t>(labels.size()); }
};

// The scale of a skill, in list order.
Rank_Scale rank_scale(Skill skill);

// The multiplier at a valid position of the skill's scale (callers pass the
// positions of an accepted input).
double rank_multiplier(Skill skill, std::int32_t position);

// The text shown beside a skill's list in the input window, without the " :".
std::string_view skill_label(Skill skill);

} // namespace veltrane
