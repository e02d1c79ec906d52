#include "damage_input.h"

#include <algorithm>

namespace veltrane {
namespace {

constexpr std::array sword_skills{Skill::GutStinger,     Skill::BearBlower,    Skill::ThousandNeedle,
                                  Skill::DoubleCrescent, Skill::CombatMastery, Skill::SmashMastery,
                                  Skill::CriticalHit,    Skill::Windmill,      Skill::GlidingFury,
                                  Skill::LightningFury,  Skill::SpFuryNo7};
constexpr std::array spear_skills{Skill::MoonSplitter,  Skill::CombatMastery, Skill::SmashMastery,
                                  Skill::CriticalHit,   Skill::Windmill,      Skill::GlidingFury,
                                  Skill::LightningFury, Skill::SpFuryNo7};

} // namespace

bool weapon_reads(Weapon weapon, Skill skill) {
  const auto reads = [skill](const auto &skills) {
    return std::find(skills.begin(), skills.end(), skill) != skills.end();
  };
  switch (weapon) {
  case Weapon::DualSword: return reads(sword_skills);
  case Weapon::DualSpear: return reads(spear_skills);
  case Weapon::NoWeapon: break;
  }
  return false;
}

bool Input_Gaps::any() const {
  return weapon || attack || balance || will || agility || target ||
         std::find(rank.begin(), rank.end(), true) != rank.end();
}

Input_Gaps input_gaps(const Damage_Input &input) {
  Input_Gaps gaps;
  // Anything but the two weapons counts as no weapon.
  if (input.weapon != Weapon::DualSword && input.weapon != Weapon::DualSpear) {
    gaps.weapon = true;
    return gaps;
  }
  gaps.attack = input.attack == 0;
  gaps.balance = input.balance == 0;
  gaps.will = input.will == 0;
  gaps.agility = input.agility == 0;
  for (int s = 0; s < skill_count; ++s) {
    const auto skill = static_cast<Skill>(s);
    gaps.rank[static_cast<std::size_t>(s)] =
        weapon_reads(input.weapon, skill) && input.rank(skill) == no_selection;
  }
  gaps.target = input.target_position == no_selection;
  return gaps;
}

Input_Check check_input(const Damage_Input &input) {
  const Input_Gaps gaps = input_gaps(input);
  if (gaps.weapon) return Input_Check::WeaponMissing;
  return gaps.any() ? Input_Check::InputInvalid : Input_Check::Accepted;
}

} // namespace veltrane
