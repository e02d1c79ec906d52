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

template <std::size_t N> bool complete(const Damage_Input &input, const std::array<Skill, N> &skills) {
  if (input.attack == 0 || input.balance == 0 || input.will == 0 || input.agility == 0) return false;
  for (Skill s : skills)
    if (input.rank(s) == no_selection) return false;
  return input.target_position != no_selection;
}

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

Input_Check check_input(const Damage_Input &input) {
  switch (input.weapon) {
  case Weapon::DualSword:
    return complete(input, sword_skills) ? Input_Check::Accepted : Input_Check::InputInvalid;
  case Weapon::DualSpear:
    return complete(input, spear_skills) ? Input_Check::Accepted : Input_Check::InputInvalid;
  case Weapon::NoWeapon: break;
  }
  return Input_Check::WeaponMissing;
}

} // namespace veltrane
