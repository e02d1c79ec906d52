// Pseudo-random setups through the site's own binding (the same C functions the
// page calls), one line each: the check, then the bit patterns of the four base
// damages and every row's four values, then the texts the page would show; and
// for every fourth setup, if the model accepts it, the advice on it (each
// step's figure as a bit pattern, its texts) and its comparison with the setup
// accepted before it (the differences, exact whole numbers up to 128 bits). The
// native and the WebAssembly build of this program must print the same lines.
//
//   bit_check [COUNT [SEED]]
#include "web/binding.h"

#include <array>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

void set(std::string_view key, std::string_view value) {
  vt_set(0, key.data(), static_cast<int>(key.size()), value.data(), static_cast<int>(value.size()));
}

void set_number(std::string_view key, std::int32_t value) {
  std::array<char, 12> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  set(key, std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

std::uint64_t bits(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

void print_bits(double d) { std::printf(" %016" PRIx64, bits(d)); }

// The advice on the setup in slot 0, ranked by the mean or by one row: each
// step's change, its figure's bits and its texts.
void print_advice(long i, int ranked_by) {
  const Advice advice = advise(web::page_setup(0).setup(), Statistic_Steps{}, ranked_by);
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

// The differences of slot 0's setup from slot 1's, row by row.
void print_comparison(long i) {
  const int rows = vt_compare(1, 0);
  std::printf("%ld compare %d", i, rows);
  for (int row = 0; row < rows; ++row)
    for (int value = 0; value < 4; ++value) {
      const char *delta = vt_compared_text(row, value, 2);
      std::printf(" %s", *delta ? delta : "-");
    }
  std::printf("\n");
}

} // namespace

int main(int argc, char **argv) {
  const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 5000;
  Random random{argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20240611};

  bool pinned = false; // an accepted setup in slot 1, to compare the next with
  for (long i = 0; i < count; ++i) {
    web::page_setup(0) = web::Page_Setup{};
    const int weapon = 1 + random.below(2);
    set("weapon", vt_weapon_name(weapon));
    set_number("attack", random.statistic(20000));
    set_number("balance", random.statistic(150));
    set_number("will", random.statistic(1000));
    set_number("agility", random.statistic(1000));
    set_number("extra", random.statistic(500));
    set_number("target", random.below(vt_target_count()));
    set("liberate", random.below(2) ? "1" : "0");
    for (int s = 0; s < vt_skill_count(); ++s) {
      const std::string name = vt_skill_name(s);
      set(name, vt_rank_short_name(s, random.below(vt_rank_count(s))));
    }

    const int check = vt_evaluate(0);
    std::printf("%ld %d", i, check);
    const Evaluation &evaluation = web::page_result(0).evaluation;
    if (check == 0) {
      print_bits(evaluation.base.min_with_extra);
      print_bits(evaluation.base.min_without_extra);
      print_bits(evaluation.base.max_with_extra);
      print_bits(evaluation.base.max_without_extra);
      for (const Row_Values &v : evaluation.rows())
        for (double d : {v.normal_min, v.critical_min, v.normal_max, v.critical_max})
          print_bits(d);
      std::printf(" |");
      for (int which = 0; which < 4; ++which)
        std::printf(" %s", vt_base_text(0, which));
      for (int row = 0; row < vt_row_count(weapon); ++row)
        for (int value = 0; value < 4; ++value) {
          const char *shown = vt_shown(0, row, value);
          std::printf(" %s", *shown ? shown : "-");
        }
    }
    std::printf("\n");
    if (check != 0) continue;
    if (i % 4 == 0) {
      print_advice(i, random.below(3) == 0 ? 1 + random.below(vt_row_count(weapon)) : 0);
      if (pinned) print_comparison(i);
    }
    vt_copy(0, 1);
    pinned = true;
  }
  return 0;
}
