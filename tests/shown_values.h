// The numbers shown for the worked example: attack 8000,
// balance 80, will 300, agility 200, extra damage 40, every skill at its highest
// rank, target "에피소드1 보스 최대" (defence 2028). Typed from the tables the
// players check against, not computed, so they catch a fault in any layer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace veltrane::shown {

// normal min, critical min, normal max, critical max; nullopt where the row has none.
using Row = std::array<std::optional<std::int64_t>, 4>;
inline constexpr std::nullopt_t no = std::nullopt;

// clang-format off
inline constexpr auto Sword = std::to_array<Row>({
    {130, no, 162, no},            // normal attack 1
    {195, no, 244, no},            // normal attack 2
    {260, no, 325, no},            // normal attack 3
    {325, no, 406, no},            // normal attack 4
    {21, no, 27, no},              // needle
    {136, no, 170, no},            // kick
    {194, 299, 242, 374},          // smash 0
    {136, 211, 170, 264},          // dash smash
    {355, 549, 444, 686},          // smash 1
    {697, 1077, 871, 1346},        // smash 2
    {820, 1267, 1025, 1584},       // smash 2 additional hit
    {711, 1098, 888, 1373},        // smash 3
    {572, 884, 715, 1105},         // smash 4, needle 0
    {715, 1105, 894, 1382},        // smash 4, needle 1
    {858, 1326, 1073, 1658},       // smash 4, needle 2
    {1073, 1658, 1341, 2073},      // smash 4, needle 3
    {1431, 2211, 1789, 2764},      // smash 4, needle 4
    {1789, 2764, 2236, 3455},      // smash 4, needle 5
    {644, 995, 805, 1243},         // smash 4 additional hit
    {715, 1105, 894, 1382},        // double crescent
    {1156, 1786, 1445, 2232},      // gliding fury
    {833, 1288, 1042, 1610},       // lightning fury
    {30, 46, 37, 58},              // windmill
    {7019, 10845, 8774, 13556},    // SP fury no.7
});

inline constexpr auto Spear = std::to_array<Row>({
    {130, no, 162, no},            // normal attack 1
    {195, no, 244, no},            // normal attack 2
    {260, no, 325, no},            // normal attack 3
    {325, no, 406, no},            // normal attack 4
    {136, no, 170, no},            // kick
    {136, 211, 170, 264},          // dash smash
    {377, 583, 472, 729},          // smash 1
    {503, 778, 629, 972},          // smash 2
    {825, 1274, 1031, 1593},       // smash 3
    {990, 1529, 1237, 1912},       // smash 3 additional hit
    {616, 953, 771, 1191},         // smash 4
    {308, 476, 385, 595},          // smash 4 spin
    {1156, 1786, 1445, 2232},      // gliding fury
    {833, 1288, 1042, 1610},       // lightning fury
    {30, 46, 37, 58},              // windmill
    {7019, 10845, 8774, 13556},    // SP fury no.7
});

// With Liberate on (base offset 1800): the rows the players quote, by row index.
struct Liberated_Row {
  std::size_t row;
  Row values;
};
inline constexpr auto Spear_Liberated = std::to_array<Liberated_Row>({
    {0,  {147, no, 184, no}},           // normal attack 1
    {6,  {425, 657, 531, 821}},         // smash 1
    {15, {7906, 12215, 9883, 15269}},   // SP fury no.7
});
// clang-format on

} // namespace veltrane::shown
