/*
 * Ties the shared result window to the Dual Sword's dialog template, weapon and field list, and
 * fills the setup that the base class evaluates whenever the window is activated or deactivated.
 */
#include "ui/result.h"

#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/rank_scale.h"
#include "ui/resource.h"

using namespace veltrane;

IMPLEMENT_DYNAMIC(Result, CDialog)

Result::Result() : CResultDlg(IDD_RESULT, Weapon::DualSword, Sword_Fields) {}

Result::~Result() = default;

// All eighteen parameters have the same type, so the compiler accepts swapped arguments;
// doubleCrescent comes last, after target, apart from the other ranks.
void Result::SetInputs(std::int32_t attack, std::int32_t balance, std::int32_t will, std::int32_t agility,
                       std::int32_t extraDamage, std::int32_t gutStinger, std::int32_t bearBlower,
                       std::int32_t thousandNeedle, std::int32_t moonSplitter, std::int32_t combatMastery,
                       std::int32_t smashMastery, std::int32_t criticalHit, std::int32_t windmill,
                       std::int32_t glidingFury, std::int32_t lightningFury, std::int32_t spFuryNo7,
                       std::int32_t target, std::int32_t doubleCrescent) {
  StoreSharedInputs(attack, balance, will, agility, extraDamage, moonSplitter, combatMastery, smashMastery,
                    criticalHit, windmill, glidingFury, lightningFury, spFuryNo7, target);
  // StoreSharedInputs has no parameter for these four ranks, so one left out here would keep
  // whatever the setup held before the call.
  m_setup.input.rank(Skill::GutStinger) = gutStinger;
  m_setup.input.rank(Skill::BearBlower) = bearBlower;
  m_setup.input.rank(Skill::ThousandNeedle) = thousandNeedle;
  m_setup.input.rank(Skill::DoubleCrescent) = doubleCrescent;
}
