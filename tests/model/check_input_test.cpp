// The check that decides whether a calculation may run, for both weapons.
#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/target_table.h"
#include "model/setup.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <functional>

namespace veltrane {
namespace {

using testing::worked_example_input;

// Each case starts from a complete input, spoils or clears a few fields and states the verdict.
// Zero counts as "not filled in" for attack, balance, will and agility, while extra damage may be
// 0 and negative numbers pass. A missing rank matters when the chosen weapon reads that skill.
TEST(CheckInput, Cases) {
  struct Case {
    Weapon weapon;
    std::function<void(Damage_Input &)> change;
    Input_Check expected;
    const char *why;
  };
  // The skill is captured by value, so the returned function stays valid after this call has ended
  // and can be stored in the table.
  const auto clear = [](Skill s) { return [s](Damage_Input &in) { in.rank(s) = no_selection; }; };
  const Case cases[] = {
      {Weapon::NoWeapon, [](Damage_Input &) {}, Input_Check::WeaponMissing, "all filled, no weapon"},
      {Weapon::NoWeapon, [](Damage_Input &in) { in = Damage_Input{}; }, Input_Check::WeaponMissing,
       "nothing filled: the weapon is judged first"},
      {Weapon::DualSword, [](Damage_Input &) {}, Input_Check::Accepted, "complete sword input"},
      {Weapon::DualSpear, [](Damage_Input &) {}, Input_Check::Accepted, "complete spear input"},
      {Weapon::DualSword,
       [](Damage_Input &in) {
         in.rank(Skill::MoonSplitter) = no_selection;
         // Attack, balance, will and agility are refused at 0 further down; this line pins extra
         // damage as the exception.
         in.extra_damage = 0;
       },
       Input_Check::Accepted, "the sword does not read moon splitter; extra damage 0 is fine"},
      {Weapon::DualSpear,
       [](Damage_Input &in) {
         for (Skill s : {Skill::GutStinger, Skill::BearBlower, Skill::ThousandNeedle, Skill::DoubleCrescent})
           in.rank(s) = no_selection;
       },
       Input_Check::Accepted, "the spear does not read the four sword skills"},
      {Weapon::DualSword, [](Damage_Input &in) { in.attack = 0; }, Input_Check::InputInvalid, "attack 0"},
      {Weapon::DualSpear, [](Damage_Input &in) { in.balance = 0; }, Input_Check::InputInvalid, "balance 0"},
      {Weapon::DualSword, [](Damage_Input &in) { in.will = 0; }, Input_Check::InputInvalid, "will 0"},
      {Weapon::DualSpear, [](Damage_Input &in) { in.agility = 0; }, Input_Check::InputInvalid, "agility 0"},
      {Weapon::DualSword,
       [](Damage_Input &in) { in.attack = in.balance = in.will = in.agility = in.extra_damage = -50; },
       Input_Check::Accepted, "negative statistics pass"},
      {Weapon::DualSword, [](Damage_Input &in) { in.target_position = no_selection; },
       Input_Check::InputInvalid, "sword without target"},
      {Weapon::DualSpear, [](Damage_Input &in) { in.target_position = no_selection; },
       Input_Check::InputInvalid, "spear without target"},
      {Weapon::DualSword, clear(Skill::DoubleCrescent), Input_Check::InputInvalid, "sword skill missing"},
      {Weapon::DualSword, clear(Skill::GutStinger), Input_Check::InputInvalid, "sword skill missing"},
      {Weapon::DualSword, clear(Skill::CriticalHit), Input_Check::InputInvalid, "shared skill missing"},
      {Weapon::DualSpear, clear(Skill::MoonSplitter), Input_Check::InputInvalid, "spear skill missing"},
      {Weapon::DualSpear, clear(Skill::SpFuryNo7), Input_Check::InputInvalid, "shared skill missing"},
  };
  for (const Case &c : cases) {
    // Spear cases start from the sword's example too, so that example has to hold a rank for moon
    // splitter as well, or the complete spear input would be refused.
    Damage_Input input = worked_example_input(Weapon::DualSword);
    c.change(input);
    // The weapon is set after the change, because a change may replace the whole input and would
    // otherwise wipe the weapon the case asks for.
    input.weapon = c.weapon;
    EXPECT_EQ(check_input(input), c.expected) << c.why;
  }
}

// Uses one input throughout: complete at first, then with several gaps, then with its weapon taken
// away while those gaps are still there.
TEST(CheckInput, GapsNameEachFieldThatIsMissingOrZero) {
  Damage_Input input = worked_example_input(Weapon::DualSpear);
  EXPECT_TRUE(missing_parts(input).empty());

  input.balance = 0;
  input.rank(Skill::SmashMastery) = no_selection;
  input.rank(Skill::GutStinger) = no_selection; // the spear does not read it
  input.target_position = no_selection;
  input.extra_damage = 0; // never a gap
  const Part_Set gaps = missing_parts(input);
  EXPECT_TRUE(gaps.has(Part::Balance) && gaps.has(Part::Target));
  EXPECT_FALSE(gaps.has(Part::Weapon) || gaps.has(Part::Attack) || gaps.has(Part::Will) ||
               gaps.has(Part::Agility));
  // Walks every skill, so the cleared gut stinger is shown not to be reported for the spear, and
  // no other skill slips in beside smash mastery.
  for (int s = 0; s < skill_count; ++s)
    EXPECT_EQ(gaps.has(skill_part(static_cast<Skill>(s))), static_cast<Skill>(s) == Skill::SmashMastery) << s;
  // Listed as the check reads them: the statistics, the skills, the target.
  EXPECT_EQ(gaps.in_check_order(),
            (std::vector<Part>{Part::Balance, skill_part(Skill::SmashMastery), Part::Target}));
  // Extra damage was set to 0 and gut stinger cleared as well, yet neither may appear in the text.
  EXPECT_EQ(missing_text(gaps), "missing or zero: balance, rank of smash-mastery, target");

  // With no weapon only the weapon is reported, as the check judges it first;
  // a value outside the enumeration is no weapon either.
  for (const auto weapon : {Weapon::NoWeapon, static_cast<Weapon>(7)}) {
    // Balance is still 0 and the target still unset here, so their absence from the result shows
    // that a missing weapon hides the other gaps.
    input.weapon = weapon;
    const Part_Set none = missing_parts(input);
    EXPECT_TRUE(none.has(Part::Weapon));
    EXPECT_FALSE(none.has(Part::Balance) || none.has(Part::Target));
    EXPECT_EQ(check_input(input), Input_Check::WeaponMissing);
  }
}

// The texts are compared whole, so any change of wording fails here. An accepted input has no
// refusal, and its text is empty.
TEST(CheckInput, RefusalTexts) {
  EXPECT_EQ(refusal_message(Input_Check::WeaponMissing), "좌측 무기중 하나를 선택해 주세요");
  EXPECT_EQ(refusal_message(Input_Check::InputInvalid), "입력값이 정확치 않습니다");
  EXPECT_TRUE(refusal_message(Input_Check::Accepted).empty());
}

} // namespace
} // namespace veltrane
