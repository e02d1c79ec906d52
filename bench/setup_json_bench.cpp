// Times the setup reader and writer on the lines a batch run reads and writes:
// reading a setup is a large part of what a batch does for each line
// (docs/benchmarks.md has the batch's goal).
#include "core/attack_table.h"
#include "core/rank_scale.h"
#include "model/setup.h"
#include "model/setup_json.h"

#include <benchmark/benchmark.h>

#include <string_view>

namespace {

using namespace veltrane;

// A Dual Sword setup with every part, as the writer writes it (371 bytes).
constexpr std::string_view sword_line =
    R"({"weapon": "sword", "attack": 6128, "balance": 100, "will": 300, "agility": 200, "extra": 0, )"
    R"("target": 4, "ranks": {"gut-stinger": "A", "bear-blower": "6", "thousand-needle": "6", )"
    R"("double-crescent": "6", "combat-mastery": "6", "smash-mastery": "A", "critical-hit": "6", )"
    R"("windmill": "6", "gliding-fury": "6", "lightning-fury": "6", "sp-fury-no7": "A"}, "liberate": false})";

// As a player writes it: a Korean target label and ranks with "랭크".
constexpr std::string_view spear_line =
    R"({"weapon": "spear", "attack": 8000, "balance": 80, "will": 300, "agility": 200, "extra": 40, )"
    R"("target": "에피소드1 보스 최대", "ranks": {"moon-splitter": "A랭크", "combat-mastery": "6랭크", )"
    R"("smash-mastery": "6랭크", "critical-hit": "6랭크", "windmill": "6랭크", "gliding-fury": "6랭크", )"
    R"("lightning-fury": "6랭크", "sp-fury-no7": "A랭크"}, "liberate": true})";

void read_line(benchmark::State &state, std::string_view line) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(line);
    Setup_Read read = read_setup_json(line);
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}

void BM_ReadSwordLine(benchmark::State &state) { read_line(state, sword_line); }
void BM_ReadSpearLineWithLabels(benchmark::State &state) { read_line(state, spear_line); }

// The error path of a mistyped label, which looks for the nearest labels.
void BM_ReadUnknownTarget(benchmark::State &state) {
  read_line(state, R"({"weapon": "spear", "target": "에피소드1 보스 최댜"})");
}

void BM_WriteSwordSetup(benchmark::State &state) {
  const Setup_Fields fields = std::get<Setup_Fields>(read_setup_json(sword_line));
  for (auto _ : state) {
    benchmark::DoNotOptimize(fields);
    std::string line = write_setup_json(fields);
    benchmark::DoNotOptimize(line);
  }
}

BENCHMARK(BM_ReadSwordLine);
BENCHMARK(BM_ReadSpearLineWithLabels);
BENCHMARK(BM_ReadUnknownTarget);
BENCHMARK(BM_WriteSwordSetup);

} // namespace
