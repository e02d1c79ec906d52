// A form read as it shows itself: each part's fault from its text or from the
// check, the link that keeps a marked text, and what counts as nothing typed.
#include "model/form_state.h"

#include "core/attack_table.h"
#include "core/damage_input.h"
#include "model/json_writer.h"
#include "model/setup.h"
#include "model/setup_link.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace veltrane {
namespace {

// Each part at fault, by key: its kind and its text.
std::map<std::string, std::string> faults_of(const Form_State &form) {
  std::map<std::string, std::string> faults;
  // Parts without a fault are left out, so comparing the whole map also proves that no other part
  // is marked. The faults and the texts are both indexed by the part's position, the i given to
  // part_at.
  for (int i = 0; i < part_count; ++i) {
    const Part_Fault fault = form.faults[static_cast<std::size_t>(i)];
    if (fault != Part_Fault::None)
      faults[std::string(part_key(part_at(i)))] =
          std::string(part_fault_name(fault)) + ": " +
          part_fault_text(part_at(i), fault, form.texts[static_cast<std::size_t>(i)]);
  }
  return faults;
}

// Appends to a link that already gives the worked example's parts, so "&attack=9000" makes a
// second attack rather than replacing the first.
std::string example_link(std::string_view more) {
  return write_setup_link(part_texts(worked_example(Weapon::DualSword))) + std::string(more);
}

TEST(FormState, EachPartsFaultFromItsTextOrTheCheck) {
  struct Case {
    std::string query;
    std::map<std::string, std::string> faults;
    bool checked;
    const char *why;
  };
  // The checked flag tells whether the input check ran at all. In the second case balance=0 would
  // be a zero fault, but the bad attack text stops the check first, so only attack is marked.
  // Which parts can be missing depends on the weapon, so without one only the weapon is marked.
  const Case cases[] = {
      {example_link(""), {}, true, "the worked example: nothing to mark"},
      {"weapon=sword&attack=8x&balance=0",
       {{"attack", "bad: 정수만 쓸 수 있습니다 (-2147483648 ~ 2147483647)"}},
       false,
       "a bad text stops the check: no zero or missing is marked beside it"},
      {"weapon=sword&target=99",
       {{"target", "bad: 읽을 수 없는 값입니다: \"99\""}},
       false,
       "a choice's bad text is quoted"},
      {"weapon=sword&attack=0",
       {{"attack", "zero: 0이면 계산할 수 없습니다"},
        {"balance", "missing: 비어 있습니다"},
        {"will", "missing: 비어 있습니다"},
        {"agility", "missing: 비어 있습니다"},
        {"target", "missing: 선택되지 않았습니다"},
        {"gut-stinger", "missing: 선택되지 않았습니다"},
        {"bear-blower", "missing: 선택되지 않았습니다"},
        {"thousand-needle", "missing: 선택되지 않았습니다"},
        {"double-crescent", "missing: 선택되지 않았습니다"},
        {"combat-mastery", "missing: 선택되지 않았습니다"},
        {"smash-mastery", "missing: 선택되지 않았습니다"},
        {"critical-hit", "missing: 선택되지 않았습니다"},
        {"windmill", "missing: 선택되지 않았습니다"},
        {"gliding-fury", "missing: 선택되지 않았습니다"},
        {"lightning-fury", "missing: 선택되지 않았습니다"},
        {"sp-fury-no7", "missing: 선택되지 않았습니다"}},
       true,
       "a 0 typed is zero, an empty field missing; the spear's skills are not the sword's to need"},
      {"", {{"weapon", "missing: 선택되지 않았습니다"}}, true, "no weapon: only the weapon"},
  };
  for (const Case &c : cases) {
    // The link's duplicate is not passed on, because no query here gives a part twice; the next
    // test covers that.
    const Form_State form = read_form(read_setup_link(c.query).texts);
    EXPECT_EQ(faults_of(form), c.faults) << c.why;
    EXPECT_EQ(form.check.has_value(), c.checked) << c.why;
  }
}

TEST(FormState, APartGivenTwiceIsMarkedAndItsLinkKeepsIt) {
  const Link_Setup link = read_setup_link(example_link("&attack=9000"));
  const Form_State form = read_form(link.texts, link.duplicate);
  EXPECT_EQ(faults_of(form),
            (std::map<std::string, std::string>{{"attack", "twice: 항목이 두 번 있습니다"}}));
  // The check must not run although both attack values are valid numbers, since choosing either
  // would show results for a value the user may not have meant.
  EXPECT_FALSE(form.check) << "no numbers from a part whose value is not known";
  // Opened again, the link marks the same field.
  const Link_Setup again = read_setup_link(form_link(form));
  // The duplicate has to survive writing and reading the link, or reopening it would show a clean
  // form with one of the two values silently chosen.
  EXPECT_EQ(again.duplicate, link.duplicate);
  EXPECT_EQ(again.texts, link.texts);
}

TEST(FormState, NothingTypedIsTheSwitchAtItsFirstState) {
  // The switch given as 0 equals its first state and does not count as typing. Text that cannot be
  // read does count: attack=x is a fault, yet the form is no longer untouched.
  EXPECT_TRUE(read_form(read_setup_link("liberate=0").texts).untouched());
  EXPECT_FALSE(read_form(read_setup_link("liberate=1").texts).untouched());
  EXPECT_FALSE(read_form(read_setup_link("attack=x").texts).untouched());
}

// An accepted form's document carries the texts a form shows beside the
// numbers, the same as the command line writes them for the worked example.
TEST(FormState, AcceptedDocumentShowsTheTexts) {
  // The spear is used because its document includes Liberate; the sword below must leave it out of
  // the shown texts.
  const Form_State form = read_form(part_texts(worked_example(Weapon::DualSpear)));
  Json_Writer json(Json_Writer::Style::Compact);
  write_form_json(form, json);
  const std::string text = json.take_text();
  // The js delimiter is needed because the texts contain a parenthesis followed by a quote, which
  // would end a plain raw string. Adjacent literals join, so the base must directly follow the
  // target. A row reads normal minimum, critical minimum, normal maximum, critical maximum, with
  // "" where it has no critical values: 0.0663 × 5697.6 = 377.75 shows 377, and 0.0663 × 7122 =
  // 472.19 shows 472.
  for (
      const char *shown :
      {R"js("shown":{"weapon":"듀얼스피어","liberate":"리버레이트 Off","target":"에피소드1 보스 최대 (방어력 2028)",)js"
       R"js("base":"기본 데미지 최소 5697.6 (추가 피해 없이 5497.6), 최대 7122 (추가 피해 없이 6872)","rows":[["130","","162",""],)js",
       R"(["377","583","472","729"])", R"("values":{"weapon":"듀얼스피어","attack":"8000",)",
       R"("target":"에피소드1 보스 최대","liberate":"")"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;

  const Form_State sword = read_form(part_texts(worked_example(Weapon::DualSword)));
  Json_Writer sword_json(Json_Writer::Style::Compact);
  write_form_json(sword, sword_json);
  // The target must follow the weapon directly, so a Liberate entry between them, even an empty
  // one, would fail the search.
  const std::string sword_text = sword_json.take_text();
  EXPECT_NE(sword_text.find(R"("shown":{"weapon":"듀얼소드","target":)"), std::string::npos)
      << "the Dual Sword reads no Liberate: " << sword_text;

  // The worked example with attack 0, made as a setup rather than by writing
  // into its texts (g++ 12 warns falsely of a string assigned there).
  Setup_Fields zero_attack = worked_example(Weapon::DualSword);
  zero_attack.attack = 0;
  const Part_Texts refused = part_texts(zero_attack);
  Json_Writer refused_json(Json_Writer::Style::Compact);
  write_form_json(read_form(refused), refused_json);
  // Attack 0 reads as a number but is refused by the check, so this covers a form whose texts are
  // all readable and which still has no results to show.
  EXPECT_EQ(refused_json.take_text().find("\"shown\""), std::string::npos) << "no texts without numbers";
}

TEST(FormState, ReadFromItsDocument) {
  const auto form = read_form_json(R"({"texts": {"weapon": "spear", "attack": "7"}, "twice": ["attack"]})");
  // The form is dereferenced below, so a refused document must end the test here.
  ASSERT_TRUE(form);
  EXPECT_EQ(form->texts[static_cast<std::size_t>(index_of(Part::Weapon))], "spear");
  EXPECT_TRUE(form->twice.has(Part::Attack));
  // Reading is strict, and one wrong entry refuses the whole document: a misspelled part key, a
  // number where a text belongs, an unknown part in "twice", an unknown top-level key, an array
  // instead of an object, and JSON that is cut off.
  for (const char *bad : {R"({"texts": {"atack": "7"}})", R"({"texts": {"attack": 7}})",
                          R"({"twice": ["x"]})", R"({"other": 1})", "[]", "{"})
    EXPECT_FALSE(read_form_json(bad)) << bad;
}

} // namespace
} // namespace veltrane
