// Times what a result window does on each activation: base damage, factors and
// every row of a table, for one target and for all 59.
#include "core/attack_table.h"
#include "core/base_damage.h"
#include "core/damage_input.h"
#include "core/target_table.h"
#include "model/setup.h"

#include <benchmark/benchmark.h>

namespace {

using namespace veltrane;

// The worked example: every skill at its highest rank, the fourth target.
Damage_Input bench_input(Weapon weapon) { return complete_setup(worked_example(weapon)).input; }

template <std::size_t N>
void evaluate_one(benchmark::State &state, const std::array<Attack_Row, N> &table, Weapon weapon) {
  Damage_Input input = bench_input(weapon);
  for (auto _ : state) {
    benchmark::DoNotOptimize(input);
    const Base_Damage base = compute_base_damage(input, normal_base_offset);
    auto values = evaluate_table(table, input, base);
    benchmark::DoNotOptimize(values);
  }
}

void BM_SwordTable(benchmark::State &state) { evaluate_one(state, Sword_Table, Weapon::DualSword); }
void BM_SpearTable(benchmark::State &state) { evaluate_one(state, Spear_Table, Weapon::DualSpear); }

void BM_BothTablesAllTargets(benchmark::State &state) {
  Damage_Input input = bench_input(Weapon::DualSword);
  for (auto _ : state) {
    for (std::int32_t target = 0; target < target_count; ++target) {
      input.target_position = target;
      benchmark::DoNotOptimize(input);
      const Base_Damage base = compute_base_damage(input, normal_base_offset);
      auto sword = evaluate_table(Sword_Table, input, base);
      auto spear = evaluate_table(Spear_Table, input, base);
      benchmark::DoNotOptimize(sword);
      benchmark::DoNotOptimize(spear);
    }
  }
}

BENCHMARK(BM_SwordTable);
BENCHMARK(BM_SpearTable);
BENCHMARK(BM_BothTablesAllTargets);

} // namespace
