// The Korean words of a setup file's faults, as a player reads them: each
// names the field by its label, and a build's fault says which build; a
// key from the file is quoted as outside text.
#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/rank_scale.h"
#include "core/target_table.h"
#include "model/setup.h"
#include "model/setup_json.h"
#include "model/words.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace veltrane {
namespace {

// The file member is the JSON text itself, not a path. The read_as member picks the reader and is
// also handed to fault_text, since the wording depends on what was asked for.
struct Fault_Case {
  const char *file;
  Read_As read_as;
  const char *text;
  const char *why;
};

// The numbers sit just past the limits: 2147483648 is one above the largest 32-bit integer, and
// target 59 is one past the last position, 58. Builds are counted from 1 in the text, so a fault
// in the first array element reads 1번째.
const Fault_Case fault_cases[] = {
    {R"({"ranks": {"windmill": "G"}})", Read_As::Setup, "윈드밀: 없는 랭크입니다", "a skill by its label"},
    {R"({"attack": 2147483648})", Read_As::Setup,
     "공격력: 정수 범위(-2147483648 ~ 2147483647)를 벗어났습니다", "a statistic by its label"},
    {R"({"atack": 1})", Read_As::Setup, R"(알 수 없는 항목이 있습니다: "atack")", "an unknown key quoted"},
    {"{\"\\u202e\": 1}", Read_As::Setup, R"(알 수 없는 항목이 있습니다: "\u202E")",
     "a direction control in a key shown as an escape, never applied"},
    {R"({"ranks": {"axe": "1"}})", Read_As::Setup, R"(알 수 없는 스킬이 있습니다: "axe")",
     "an unknown skill without its ranks. prefix"},
    {R"({"target": 59})", Read_As::Setup, "대상체: 없는 대상체입니다", "the target's part label"},
    {"[]", Read_As::Setup, "설정이 아닙니다 (JSON 객체가 아닙니다)", "not an object"},
    {R"({"builds": []})", Read_As::Setup, "빌드 파일입니다 (설정 파일이 아닙니다)",
     "builds where a setup was asked"},
    {R"({"builds": [{"setup": {}}]})", Read_As::Builds, "1번째 빌드: 이름이 없습니다",
     "a build without its name is no fault of the whole file"},
    {R"({"builds": [{"name": "a"}]})", Read_As::Builds, "1번째 빌드: 설정이 없습니다",
     "a build without its setup"},
    {R"({"builds": [{"name": "a", "setup": {}}, {"name": "a", "setup": {}}]})", Read_As::Builds,
     "2번째 빌드: 이름이 두 번 있습니다", "two builds of one name: the second named"},
    {R"({"builds": [{"name": "a", "setup": {}}, {"name": "b", "setup": {"ranks": {"windmill": "G"}}}]})",
     Read_As::Builds, "윈드밀: 없는 랭크입니다", "a fault inside a build's setup, its key the setup's own"},
    {R"({"builds": [5]})", Read_As::Builds, "1번째 빌드: 값의 형식이 맞지 않습니다",
     "a build that is no object"},
    {R"({"foo": 1})", Read_As::Builds, R"(빌드 파일이 아닙니다 ({"builds": [...]} 형식이 아닙니다))",
     "an object that is no file of builds is not called no setup"},
    {R"({"weapon": "sword"})", Read_As::Builds, "설정 파일입니다 (빌드 파일이 아닙니다)",
     "a setup where builds were asked"},
};

TEST(FaultText, EachFaultNamesItsFieldInKorean) {
  for (const Fault_Case &c : fault_cases) {
    Setup_Error error;
    // The two readers return different variants that share Setup_Error, so the error is copied out
    // and both kinds go through the same comparison below.
    if (c.read_as == Read_As::Setup) {
      const Setup_Read read = read_setup_json(c.file);
      // Asserted before std::get, which would throw if the text had been read without a fault.
      ASSERT_TRUE(std::holds_alternative<Setup_Error>(read)) << c.why;
      error = std::get<Setup_Error>(read);
    } else {
      const auto read = read_builds_json(c.file);
      ASSERT_TRUE(std::holds_alternative<Setup_Error>(read)) << c.why;
      error = std::get<Setup_Error>(read);
    }
    EXPECT_EQ(fault_text(error, c.read_as), c.text) << c.why << " (key " << error.key << ")";
  }
}

// This error is made directly, so the test needs no input of more than 16 MiB.
TEST(FaultText, TooLargeSaysHowLarge) {
  EXPECT_EQ(fault_text(too_large_error()),
            "파일이 너무 큽니다 (16 MiB까지 읽습니다. 설정 파일은 몇 KB입니다)");
}

TEST(Words, RankingNamesTheRowOrTheMean) {
  const auto table = attack_table(Weapon::DualSword);
  // Ranking 0 means the mean over all rows, and a positive number is a row counted from 1. Ranking
  // 5 therefore takes its label from table[4]; using the number as an index would name the
  // following row.
  EXPECT_EQ(ranking_text(table, 0), "모든 행의 일반 최대 평균 변화");
  EXPECT_EQ(ranking_text(table, 5), "5행 \"" + std::string(table[4].label) + "\"의 일반 최대 변화");
  // The defence is shown beside the label, here 2028 for position 4.
  EXPECT_EQ(target_text(Target_Table[4]), "에피소드1 보스 최대 (방어력 2028)");
}

} // namespace
} // namespace veltrane
