// A setup's results: what a result window, the command line and the web page
// show for it.
#pragma once

#include "core/evaluation.h"
#include "setup.h"

#include <cstdint>
#include <string>

namespace veltrane {

// The base offset of a setup, by Liberate as its results read it.
constexpr std::int32_t base_offset(const Setup &setup) { return base_offset(liberate_on(setup)); }

// The input's evaluation with Liberate as the setup's weapon reads it. The
// setup must be accepted (check_input).
inline Evaluation evaluate(const Setup &setup) { return evaluate(setup.input, liberate_on(setup)); }

// The base damages as players read them, each to at most two decimals:
// "기본 데미지 최소 5697.6 (추가 피해 없이 5497.6), 최대 7122 (추가 피해 없이 6872)".
std::string base_damage_text(const Base_Damage &base);

} // namespace veltrane
