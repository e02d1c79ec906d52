// The Korean words shown beside the model's numbers and about what it
// refuses: the value headings, a target with its defence, what a ranking
// ranks by, and a setup file's faults. The command line, the page (through
// the module's documents) and the breakdown take them from here, so they
// say the same thing in the same words.
#pragma once

#include "core/attack_table.h"
#include "core/target_table.h"
#include "setup_json.h"

#include <span>
#include <string>
#include <string_view>

namespace veltrane {

// A shown value's heading: "일반 최소", "크리티컬 최소", "일반 최대", "크리티컬 최대".
std::string_view value_heading(Value_Kind kind);

// The headings of a table's first column, the attack, and of a comparison's
// difference B - A.
inline constexpr std::string_view attack_heading = "공격";
inline constexpr std::string_view difference_heading = "차이";

// A target with its defence: "에피소드1 보스 최대 (방어력 2028)".
std::string target_text(const Target &target);

// A row of a weapon's table, numbered from 1: `5행 "니들 :"`.
std::string row_title(int row, std::string_view label);

// What advice and plans rank by: the mean change of every row's normal
// maximum (row 0), or one row's.
inline constexpr std::string_view mean_ranking_text = "모든 행의 일반 최대 평균 변화";
// The heading of the gain of the row ranked by (its shown normal maximum's
// change), in advice and plans ranked by one row.
inline constexpr std::string_view row_gain_heading = "기준 행 이득";
std::string ranking_text(std::span<const Attack_Row> table, int ranked_by_row);

// A part's key given twice (in a file or a link): which value was meant is not known.
inline constexpr std::string_view twice_text = "항목이 두 번 있습니다";

// What was being read when a fault was found: a setup (a setup file, a saved
// result, a build's setup) or a file of builds.
enum class Read_As { Setup, Builds };

// A fault of a text that is no setup (or no file of builds), in Korean for a
// player: the field at fault by its label ("윈드밀: 없는 랭크입니다"), a key
// the model does not know quoted as text from outside is. The English
// message beside it says where in the file.
std::string fault_text(const Setup_Error &error, Read_As read_as = Read_As::Setup);

} // namespace veltrane
