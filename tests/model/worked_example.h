// The worked example both weapons' tables are checked against: attack 8000,
// balance 80, will 300, agility 200, extra damage 40, target of defence 2028
// ("에피소드1 보스 최대", position 4), every skill at its highest rank.
#pragma once

#include "core/damage_input.h"
#include "core/rank_scale.h"

namespace veltrane::testing {

inline Damage_Input worked_example_input(Weapon weapon) {
  Damage_Input input;
  input.weapon = weapon;
  input.attack = 8000;
  input.balance = 80;
  input.will = 300;
  input.agility = 200;
  input.extra_damage = 40;
  input.rank_position.fill(0);
  input.target_position = 4;
  return input;
}

} // namespace veltrane::testing
