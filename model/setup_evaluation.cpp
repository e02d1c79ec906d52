#include "setup_evaluation.h"

#include "core/display.h"

namespace veltrane {

std::string base_damage_text(const Base_Damage &base) {
  // Two decimals are what a player reads; JSON and the explanations keep the exact double.
  const auto text = [](double value) { return std::string(two_decimal_text(value).view()); };
  return "기본 데미지 최소 " + text(base.min_with_extra) + " (추가 피해 없이 " +
         text(base.min_without_extra) + "), 최대 " + text(base.max_with_extra) + " (추가 피해 없이 " +
         text(base.max_without_extra) + ")";
}

} // namespace veltrane
