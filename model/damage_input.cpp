/*
 * Tells which skills' ranks a weapon's results depend on, and sorts an input into accepted,
 * lacking a weapon, or incomplete in some other way.
 */
#include "damage_input.h"

#include "setup.h"

#include <algorithm>

namespace veltrane {
namespace {

// Membership is all that counts here, not order. The seven skills from CombatMastery on stand in
// both lists, so a change to one of them usually concerns both.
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

Input_Check check_input(const Damage_Input &input) {
  const Part_Set missing = missing_parts(input);
  // The weapon is tested first, so an input with nothing filled in gives WeaponMissing, not the
  // general InputInvalid.
  if (missing.has(Part::Weapon)) return Input_Check::WeaponMissing;
  return missing.empty() ? Input_Check::Accepted : Input_Check::InputInvalid;
}

} // namespace veltrane
