// The 59 targets in the order the target list shows them (labels sorted by
// UTF-16 code unit), each with its defence.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace veltrane {

struct Target {
  std::string_view label;
  std::int32_t defence;
  // 1-based place in the order the input window adds the labels to its sorted
  // list; the list re-sorts them into table order.
  std::int32_t added_as;
};

// clang-format off
inline constexpr auto Target_Table = std::to_array<Target>({
    {"글라스기브넨",                7205, 54},
    {"라이노토스",                  9606, 59},
    {"샤이닝 샤칼, 콜루 중보",      6224, 57},
    {"아글란, 토르",                6930, 52},
    {"에피소드1 보스 최대",         2028,  4},
    {"에피소드1 보스 최소",          204,  3},
    {"에피소드1 잡몹 최대",          402,  2},
    {"에피소드1 잡몹 최소",          117,  1},
    {"에피소드1 히어로 보스 최대",  4664,  6},
    {"에피소드1 히어로 보스 최소",   469,  5},
    {"에피소드2 보스 최대",         2503, 10},
    {"에피소드2 보스 최소",          721,  9},
    {"에피소드2 잡몹 최대",          839,  8},
    {"에피소드2 잡몹 최소",          505,  7},
    {"에피소드2 히어로 보스 최대",  5757, 12},
    {"에피소드2 히어로 보스 최소",  1658, 11},
    {"에피소드3 보스 최대",         3136, 16},
    {"에피소드3 보스 최소",         1345, 15},
    {"에피소드3 잡몹 최대",         1345, 14},
    {"에피소드3 잡몹 최소",         1215, 13},
    {"에피소드3 히어로 보스 최대",  7213, 18},
    {"에피소드3 히어로 보스 최소",  3094, 17},
    {"에피소드4 보스 최대",         3136, 22},
    {"에피소드4 보스 최소",         2198, 21},
    {"에피소드4 잡몹 최대",         2028, 20},
    {"에피소드4 잡몹 최소",         1887, 19},
    {"에피소드4 히어로 보스 최대",  7213, 24},
    {"에피소드4 히어로 보스 최소",  5055, 23},
    {"에피소드5 보스 최대",         4023, 28},
    {"에피소드5 보스 최소",         2964, 27},
    {"에피소드5 잡몹 최대",         2964, 26},
    {"에피소드5 잡몹 최소",         2655, 25},
    {"에피소드5 히어로 보스 최대",  9253, 30},
    {"에피소드5 히어로 보스 최소",  6817, 29},
    {"에피소드6 보스 최대",         5036, 40},
    {"에피소드6 보스 최소",         4197, 39},
    {"에피소드6 잡몹 최대",         5036, 38},
    {"에피소드6 잡몹 최소",         4197, 37},
    {"에피소드6 히어로 보스 최대", 11583, 42},
    {"에피소드6 히어로 보스 최소",  9653, 41},
    {"에피소드7 보스 최대",         6191, 46},
    {"에피소드7 보스 최소",         4197, 45},
    {"에피소드7 잡몹 최대",         5306, 44},
    {"에피소드7 잡몹 최소",         4197, 43},
    {"에피소드8 보스 최대",         6006, 50},
    {"에피소드8 보스 최소",         5306, 49},
    {"에피소드8 잡몹 최대",         5544, 48},
    {"에피소드8 잡몹 최소",         4197, 47},
    {"잉켈스",                      6468, 53},
    {"지배된 블랙해머",             4620, 56},
    {"콜루",                        7205, 58},
    {"퀸 히어로",                  13222, 55},
    {"티탄",                        6191, 51},
    {"힐더숲 보스 최대",            5036, 34},
    {"힐더숲 보스 최소",            4828, 33},
    {"힐더숲 잡몹 최대",            4624, 32},
    {"힐더숲 잡몹 최소",            4399, 31},
    {"힐더숲 히어로 보스 최대",    11583, 36},
    {"힐더숲 히어로 보스 최소",    11104, 35},
});
// clang-format on

inline constexpr std::int32_t target_count = static_cast<std::int32_t>(Target_Table.size());

// Table positions in the order the input window adds their labels.
constexpr std::array<std::int32_t, Target_Table.size()> target_adding_order() {
  std::array<std::int32_t, Target_Table.size()> order{};
  for (std::size_t i = 0; i < Target_Table.size(); ++i)
    order[static_cast<std::size_t>(Target_Table[i].added_as - 1)] = static_cast<std::int32_t>(i);
  return order;
}

} // namespace veltrane
