// What one calculation starts from.
#pragma once

#include <array>
#include <cstdint>

namespace veltrane {

enum class Weapon : std::int32_t { NoWeapon = 0, DualSword = 1, DualSpear = 2 };

// The skills that have a rank list; the value indexes Damage_Input::rank_position.
enum class Skill : std::int32_t {
  GutStinger,
  BearBlower,
  ThousandNeedle,
  MoonSplitter,
  DoubleCrescent,
  CombatMastery,
  SmashMastery,
  CriticalHit,
  Windmill,
  GlidingFury,
  LightningFury,
  SpFuryNo7,
};
inline constexpr int skill_count = static_cast<int>(Skill::SpFuryNo7) + 1;

// A list position as the list shows it; -1 when nothing is selected.
inline constexpr std::int32_t no_selection = -1;

// Every skill without a selection, as the lists start.
constexpr std::array<std::int32_t, skill_count> no_ranks() {
  std::array<std::int32_t, skill_count> ranks{};
  ranks.fill(no_selection);
  return ranks;
}

struct Damage_Input {
  Weapon weapon = Weapon::NoWeapon;
  std::int32_t attack = 0;
  std::int32_t balance = 0;
  std::int32_t will = 0;
  std::int32_t agility = 0;
  std::int32_t extra_damage = 0;
  std::array<std::int32_t, skill_count> rank_position = no_ranks();
  std::int32_t target_position = no_selection;

  constexpr std::int32_t &rank(Skill s) { return rank_position[static_cast<int>(s)]; }
  constexpr std::int32_t rank(Skill s) const { return rank_position[static_cast<int>(s)]; }
};

} // namespace veltrane
