// Pseudo-random setups through the model as the site compiles it, one line
// each: the check, then the bit patterns of the four base damages and every
// row's four values, then the texts shown for them (two decimals, whole numbers); and
// for every fourth setup, if the model accepts it, the advice on it (each
// step's figure as a bit pattern, its texts) and its comparison with the setup
// accepted before it (the differences, exact whole numbers up to 128 bits). The
// native and the WebAssembly build of this program must print the same lines.
//
//   bit_check [COUNT [SEED]]
#include "core/attack_table.h"
#include "core/base_damage.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "core/evaluation.h"
#include "core/rank_scale.h"
#include "core/target_table.h"
#include "model/advice.h"
#include "model/compare.h"
#include "model/plan.h"
#include "model/setup.h"
#include "model/setup_evaluation.h"

#include <array>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace veltrane;

// splitmix64: the same sequence in every build, unlike the standard library's
// distributions.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
  }
  std::int32_t below(std::int32_t n) {
    return static_cast<std::int32_t>(next() % static_cast<std::uint64_t>(n));
  }
  // Three setups in four take any 32-bit value; the rest a player's range,
  // where the fraction bits decide more shown digits.
  std::int32_t statistic(std::int32_t typical) {
    if (below(4) != 0) return static_cast<std::int32_t>(static_cast<std::uint32_t>(next()));
    return below(typical) + 1;
  }
};

// Each part read from its text by the model's own rule, as a link or the form gives it.
void set(Setup_Fields &fields, std::string_view key, std::string_view value) {
  read_part(fields, *part_named(key), value);
}

void set_number(Setup_Fields &fields, std::string_view key, std::int32_t value) {
  std::array<char, 12> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  set(fields, key, std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

std::uint64_t bits(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

void print_bits(double d) { std::printf(" %016" PRIx64, bits(d)); }

// The advice on the setup, ranked by the mean or by one row: each step's
// change, its figure's bits and its texts.
void print_advice(long i, const Setup &setup, int ranked_by) {
  const Advice advice = advise(setup, Statistic_Steps{}, ranked_by);
  std::printf("%ld advice %d", i, ranked_by);
  for (const Advice_Step &step : advice.steps()) {
    const Advice_Step_Texts texts = step_texts(step);
    std::printf(" %s", std::string(step.kind == Advice_Step::Kind::Rank ? skill_name(step.skill)
                                                                        : statistic_name(step.statistic))
                           .c_str());
    print_bits(step.percent);
    std::printf(" %s %s", texts.percent.c_str(), texts.gain.c_str());
  }
  std::printf("\n");
}

// The differences of the setup from the one before, row by row.
void print_comparison(long i, const Setup &before, const Setup &setup) {
  const Comparison comparison = compare(before, setup);
  std::printf("%ld compare %zu", i, comparison.row_count);
  for (const Compared_Row &row : comparison.rows())
    for (const Compared_Value &value : row.values)
      std::printf(" %s", value.delta ? std::string(value.delta->signed_text().view()).c_str() : "-");
  std::printf("\n");
}

} // namespace

int main(int argc, char **argv) {
  const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 5000;
  Random random{argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20240611};

  std::optional<Setup> before; // the last accepted setup, to compare the next with
  for (long i = 0; i < count; ++i) {
    Setup_Fields fields;
    const int weapon = 1 + random.below(2);
    set(fields, "weapon", weapon_name(static_cast<Weapon>(weapon)));
    set_number(fields, "attack", random.statistic(20000));
    set_number(fields, "balance", random.statistic(150));
    set_number(fields, "will", random.statistic(1000));
    set_number(fields, "agility", random.statistic(1000));
    set_number(fields, "extra", random.statistic(500));
    set_number(fields, "target", random.below(target_count));
    set(fields, "liberate", random.below(2) ? "1" : "0");
    for (int s = 0; s < skill_count; ++s) {
      const auto skill = static_cast<Skill>(s);
      set(fields, skill_name(skill), rank_short_name(skill, random.below(rank_scale(skill).size())));
    }

    const Setup setup = complete_setup(fields);
    const Input_Check check = check_input(setup.input);
    std::printf("%ld %d", i, static_cast<int>(check));
    if (check == Input_Check::Accepted) {
      const Evaluation evaluation = evaluate(setup);
      const Base_Damage &b = evaluation.base;
      const std::array<double, 4> bases{b.min_with_extra, b.min_without_extra, b.max_with_extra,
                                        b.max_without_extra};
      for (const double d : bases)
        print_bits(d);
      for (const Row_Values &v : evaluation.rows())
        for (double d : {v.normal_min, v.critical_min, v.normal_max, v.critical_max})
          print_bits(d);
      std::printf(" |");
      for (const double d : bases)
        std::printf(" %s", std::string(two_decimal_text(d).view()).c_str());
      for (std::size_t row = 0; row < evaluation.table.size(); ++row)
        for (const Value_Kind kind : value_kinds) {
          if (!row_has(evaluation.table[row], kind)) {
            std::printf(" -");
            continue;
          }
          const Display_Int shown = to_display_int(value_of(evaluation.rows()[row], kind));
          std::printf(" %s", std::string(shown.text().view()).c_str());
        }
    }
    std::printf("\n");
    if (check != Input_Check::Accepted) continue;
    if (i % 4 == 0) {
      const auto rows = static_cast<std::int32_t>(attack_table(setup.input.weapon).size());
      print_advice(i, setup, random.below(3) == 0 ? 1 + random.below(rows) : 0);
      if (before) print_comparison(i, *before, setup);
    }
    before = setup;
  }
  return 0;
}
