// What one calculation starts from, and the check that decides whether it may run.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

// Whether the weapon's results read the skill's rank (Critical Hit counts: it
// enters through the critical multiplier). A skill it reads must have a rank.
bool weapon_reads(Weapon weapon, Skill skill);

enum class Input_Check { Accepted, WeaponMissing, InputInvalid };

// Judges an input; no side effects. Only a missing weapon, a zero in one of the
// four main statistics, or a missing rank or target that the weapon reads is refused.
Input_Check check_input(const Damage_Input &input);

// The refusal texts (UTF-8), shown to the player as they stand.
inline constexpr std::string_view weapon_missing_message = "좌측 무기중 하나를 선택해 주세요";
inline constexpr std::string_view input_invalid_message = "입력값이 정확치 않습니다";

// The text for a refusal; empty for Accepted.
constexpr std::string_view refusal_message(Input_Check check) {
  switch (check) {
  case Input_Check::WeaponMissing: return weapon_missing_message;
  case Input_Check::InputInvalid: return input_invalid_message;
  case Input_Check::Accepted: break;
  }
  return {};
}

} // namespace veltrane
