/*
 * Works out the bases first, because the rows of the weapon's table are then computed from them.
 */
#include "evaluation.h"

namespace veltrane {

Evaluation evaluate(const Damage_Input &input, bool liberate) {
  Evaluation evaluation;
  evaluation.base = compute_base_damage(input, base_offset(liberate));
  evaluation.table = attack_table(input.weapon);
  evaluate_table(evaluation.table, input, evaluation.base, evaluation.values);
  return evaluation;
}

} // namespace veltrane
