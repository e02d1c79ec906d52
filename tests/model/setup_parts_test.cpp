// The one table of a setup's parts: every value a part offers reads back as
// itself; the texts of links, files and the command line are read by the same
// rule; and share links are read and written as a browser reads and writes a
// URL query.
#include "core/attack_table.h"
#include "core/base_damage.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "core/target_table.h"
#include "model/setup.h"
#include "model/setup_evaluation.h"
#include "model/setup_link.h"
#include "model/text.h"

#include <gtest/gtest.h>

#include <string>

namespace veltrane {
namespace {

// Walks the table by index and, for each choice a part offers, reads its text into fields and
// writes it back, so read_part, part_text and part_value_label have to agree on the same value. A
// typed part such as Attack offers no choices and passes through the inner loop untouched;
// ValueTexts covers it.
TEST(SetupParts, EveryChoiceReadsBackAsItself) {
  for (int i = 0; i < part_count; ++i) {
    const Part part = part_at(i);
    SCOPED_TRACE(std::string(part_key(part)));
    // The key must lead back to the same part, so two parts sharing one key would fail here for at
    // least one of them.
    EXPECT_EQ(part_named(part_key(part)), part);
    EXPECT_FALSE(part_label(part).empty());
    for (const Part_Choice &choice : part_choices(part)) {
      // Fresh for each choice: has_part below expects every other part to be unset, and a read
      // that stored nothing could otherwise hide behind the value of the choice before.
      Setup_Fields fields;
      ASSERT_TRUE(read_part(fields, part, choice.text)) << choice.text;
      EXPECT_EQ(part_text(fields, part), choice.text);
      EXPECT_EQ(part_value_label(fields, part), choice.label);
      for (int other = 0; other < part_count; ++other)
        EXPECT_EQ(has_part(fields, part_at(other)), other == i) << "only the part read is set";
    }
  }
  // Each kind offers its values: a statistic is typed, so it offers none.
  EXPECT_EQ(part_choices(Part::Weapon).size(), 2u);
  // Compared with target_count, so a longer target list needs no edit here; the 2 weapons and the
  // 6 Gut Stinger ranks are literals and would.
  EXPECT_EQ(part_choices(Part::Target).size(), static_cast<std::size_t>(target_count));
  EXPECT_EQ(part_choices(skill_part(Skill::GutStinger)).size(), 6u);
  EXPECT_TRUE(part_choices(Part::Attack).empty());
}

// Each row gives one text to read_part and states what part_text must give back. Accepted texts
// come back in one plain form: fullwidth digits, grouping commas and the U+2212 minus all end up
// as ASCII, so "８，０００" reads back as "8000", a rank as its bare letter and a target's label as its
// position.
TEST(SetupParts, ValueTexts) {
  struct Case {
    Part part;
    const char *text;
    const char *read_back; // nullptr: no value of the part
    const char *why;
  };
  const Case cases[] = {
      {Part::Attack, "-2147483648", "-2147483648", "the lowest 32-bit value"},
      {Part::Attack, "2147483648", nullptr, "one past 32 bits"},
      {Part::Attack, "8\n000", nullptr, "a line break inside a number"},
      {Part::Attack, "8000\n", nullptr, "a line break after it"},
      {Part::Attack, "8\t000", nullptr, "a tab"},
      {Part::Attack, " 8000", nullptr, "a blank"},
      {Part::Attack, "+8000", nullptr, "a plus sign"},
      {Part::Attack, "８０００", "8000", "fullwidth digits, as a Korean or Japanese keyboard types them"},
      {Part::Attack, "－８０００", "-8000", "a fullwidth hyphen-minus"},
      {Part::Attack, "\u22122147483648", "-2147483648", "the minus sign U+2212, at the lowest value"},
      {Part::Attack, "８0０0", "8000", "fullwidth and ASCII digits mixed"},
      {Part::Attack, "8,000", "8000", "a grouping comma"},
      {Part::Attack, "-2,147,483,648", "-2147483648", "groups of three down to the lowest value"},
      {Part::Attack, "８，０００", "8000", "a fullwidth comma"},
      {Part::Attack, "2,147,483,648", nullptr, "grouped, still one past 32 bits"},
      {Part::Attack, "－2147483649", nullptr, "a fullwidth minus, one below 32 bits"},
      {Part::Attack, "80,00", nullptr, "a group of two after a comma"},
      {Part::Attack, "8000,000", nullptr, "four digits before a comma"},
      {Part::Attack, "8,0000", nullptr, "four digits after the last comma"},
      {Part::Attack, ",800", nullptr, "a comma first"},
      {Part::Attack, "800,", nullptr, "a comma last"},
      {Part::Attack, "8,,000", nullptr, "two commas together"},
      {Part::Attack, "-,800", nullptr, "a comma right after the sign"},
      {Part::Attack, "8-000", nullptr, "a minus inside"},
      {Part::Attack, "--8000", nullptr, "two minus signs"},
      {Part::Attack, "\uFF0B8000", nullptr, "a fullwidth plus sign, as the ASCII one"},
      {Part::Attack, "8\u3000000", nullptr, "an ideographic space"},
      {Part::Attack, "8\xEF\xBC", nullptr, "a fullwidth digit cut short"},
      {Part::Attack, "\u0668", nullptr, "a digit of another script"},
      {Part::Target, "４", "4", "a fullwidth target position"},
      {Part::Target, "에피소드1 보스 최대", "4", "a label reads as its position"},
      {Part::Target, "59", nullptr, "past the list"},
      {skill_part(Skill::SmashMastery), "a랭크", "A", "a rank with its suffix, in lower case"},
      {skill_part(Skill::GutStinger), "6", nullptr, "a six-rank skill has no 6"},
      {Part::Liberate, "1", "1", "on"},
      {Part::Liberate, "true", nullptr, "a link's switch is 0 or 1"},
      {Part::Weapon, "Sword", nullptr, "weapon names are exact"},
  };
  // Whether read_back is null is the expected return value of read_part, and its text is the
  // expected part_text. For a refused text the expected string is empty, so a failed read must
  // leave the part without a value.
  for (const Case &c : cases) {
    Setup_Fields fields;
    EXPECT_EQ(read_part(fields, c.part, c.text), c.read_back != nullptr) << c.why;
    EXPECT_EQ(part_text(fields, c.part), c.read_back ? c.read_back : "") << c.why;
  }
}

// A refused setup's parts are named by the table, in the order the check reads
// them; Liberate is the Dual Spear's, and the Dual Sword does not read it.
TEST(SetupParts, WhatEachWeaponReads) {
  EXPECT_TRUE(weapon_reads(Weapon::DualSpear, Part::Liberate));
  EXPECT_FALSE(weapon_reads(Weapon::DualSword, Part::Liberate));
  EXPECT_FALSE(weapon_reads(Weapon::DualSword, skill_part(Skill::MoonSplitter)));
  EXPECT_TRUE(weapon_reads(Weapon::DualSword, Part::Extra));

  // Only the weapon and the switch are assigned, so the check refuses the setup for its other
  // parts. Liberate sits on Setup beside input, not inside it, so check_input and missing_parts,
  // given input alone, do not see this flag.
  veltrane::Setup sword;
  sword.input.weapon = Weapon::DualSword;
  // The stored flag stays true through the lines below; liberate_on, read_fields and base_offset
  // each have to take the weapon into account before using it.
  sword.liberate = true;
  EXPECT_EQ(check_input(sword.input), Input_Check::InputInvalid) << "for what is missing, not for Liberate";
  EXPECT_FALSE(missing_parts(sword.input).has(Part::Liberate));
  EXPECT_FALSE(liberate_on(sword));
  EXPECT_EQ(read_fields(sword).liberate, false) << "a result records Liberate as it was read";
  EXPECT_EQ(base_offset(sword), 900) << "the Dual Sword's results read Liberate as off";
  // Changing the weapon alone brings the switch back into force: the flag was never cleared, so
  // base_offset goes from 900 to 1800 without a second assignment to liberate.
  sword.input.weapon = Weapon::DualSpear;
  EXPECT_TRUE(liberate_on(sword));
  EXPECT_EQ(base_offset(sword), 1800);
  // Ties the description to the number asserted just above: find gives npos when the phrase is
  // absent, so a rewording that drops the offset fails.
  EXPECT_NE(std::string(part_description(Part::Liberate)).find("base offset 1800"), std::string::npos)
      << part_description(Part::Liberate);
}

// One query holds a case for each of several parts. The doubled '&' makes no pair: link.unknown at
// the end lists just two, and an empty key would show up there as a third.
TEST(SetupLink, ReadAsABrowserReadsAQuery) {
  const Link_Setup link =
      read_setup_link("weapon=spear&attack=8%0A000&balance=8+0&will=300&&agility=2%30%30&extra=&unknown=1&"
                      "target=%EC%97%90%ED%94%BC%EC%86%8C%EB%93%9C1+%EB%B3%B4%EC%8A%A4+%EC%B5%9C%EB%8C%80&"
                      "moon-splitter=a%EB%9E%AD%ED%81%AC&windmill=Z&windmill=6&liberate=1&smash-mastery%=7");
  EXPECT_EQ(link.fields.weapon, Weapon::DualSpear);
  EXPECT_TRUE(link.bad.has(Part::Attack)) << "a line break inside a number marks it";
  // texts is indexed by index_of(part) and keeps the decoded text even for a part marked bad: %0A
  // has become a real line break here. What the link said can still be shown where no value could
  // be read.
  EXPECT_EQ(link.texts[static_cast<std::size_t>(index_of(Part::Attack))], "8\n000");
  EXPECT_TRUE(link.bad.has(Part::Balance)) << "'+' is a space";
  EXPECT_EQ(link.fields.agility, 200) << "%30 is '0'";
  EXPECT_FALSE(link.fields.extra) << "an empty value leaves the part empty";
  // Empty and bad are different states: "extra=" marks nothing, while "balance=8+0" decodes to "8
  // 0" and is marked.
  EXPECT_FALSE(link.bad.has(Part::Extra));
  EXPECT_EQ(link.fields.target, 4) << "a label, percent-encoded UTF-8";
  // The field holds the rank's index in its scale, not its letter. The text decodes to "a랭크", the
  // lower-case letter with its suffix, and A stands at index 0.
  EXPECT_EQ(link.fields.rank(Skill::MoonSplitter), 0);
  EXPECT_FALSE(link.fields.rank(Skill::Windmill)) << "a key given twice is no value";
  EXPECT_TRUE(link.bad.has(skill_part(Skill::Windmill)));
  EXPECT_EQ(link.texts[static_cast<std::size_t>(index_of(skill_part(Skill::Windmill)))], "Z")
      << "it keeps its first text";
  EXPECT_FALSE(link.fields.rank(Skill::SmashMastery)) << "'%=' is no key of ours";
  EXPECT_EQ(link.fields.liberate, true);
  // Unknown pairs are kept decoded and in query order. The last key keeps its stray '%', as no two
  // hex digits follow it, and so it does not match the part's key.
  EXPECT_EQ(link.unknown, (std::vector<Link_Pair>{{"unknown", "1"}, {"smash-mastery%", "7"}}));
}

// What a link holds besides its parts' values: whether it holds a setup at
// all, the parts given twice, and the keys that are no part's.
TEST(SetupLink, NoSetupKeysGivenTwiceAndUnknownKeys) {
  struct Case {
    std::string query;
    // True once a part's key comes with a text that is not empty, valid or not: "weapon=sp" holds
    // a setup although its value is marked bad, "weapon=" does not, and "builds=1" does not count
    // because no part has that key.
    bool holds_setup;
    // Each part listed here is listed under bad as well: a key given twice is marked whatever its
    // texts are, even if both are empty or the same.
    std::vector<Part> duplicate;
    std::vector<Link_Pair> unknown;
    std::vector<Part> bad;
    const char *why;
  };
  // The cut-short rows take a link at growing lengths: "wea" is an unknown key, "weapon=" an empty
  // part, "weapon=sp" a bad value, and the longest a setup with a leftover key.
  const Case cases[] = {
      {"", false, {}, {}, {}, "nothing after '#'"},
      {"builds", false, {}, {{"builds", ""}}, {}, "the shelf's own anchor"},
      {"hello&&x=1", false, {}, {{"hello", ""}, {"x", "1"}}, {}, "keys of something else"},
      {"wea", false, {}, {{"wea", ""}}, {}, "cut short inside the first key"},
      {"weapon", false, {}, {}, {}, "cut short after the first key"},
      {"weapon=", false, {}, {}, {}, "cut short after the first '='"},
      {"weapon=&attack=", false, {}, {}, {}, "keys without a value"},
      {"weapon=&weapon=", false, {Part::Weapon}, {}, {Part::Weapon}, "a key twice, never with a value"},
      {"weapon=&weapon=sword", true, {Part::Weapon}, {}, {Part::Weapon}, "the value in the second of two"},
      {"builds=1&weapon=", false, {}, {{"builds", "1"}}, {}, "a value, but for no part"},
      {"weapon=+", true, {}, {}, {Part::Weapon}, "a blank is a text, marked"},
      {"weapon=sp", true, {}, {}, {Part::Weapon}, "cut short inside the first value"},
      {"weapon=spear&attack=8000&bal", true, {}, {{"bal", ""}}, {}, "cut short inside a later key"},
      {"attack=8%0A000", true, {}, {}, {Part::Attack}, "a line break inside a number"},
      {"attack=1&attack=1",
       true,
       {Part::Attack},
       {},
       {Part::Attack},
       "a key twice, the same text both times"},
      {"attack=1&will=3&attack=2&attack=", true, {Part::Attack}, {}, {Part::Attack}, "a key three times"},
      {"extra=&extra=5", true, {Part::Extra}, {}, {Part::Extra}, "given twice, the first text empty"},
      {"Attack=1&%61ttack=2", true, {}, {{"Attack", "1"}}, {}, "keys are read decoded and by case"},
      {"x=1&x=2&y%22=%0A", false, {}, {{"x", "1"}, {"x", "2"}, {"y\"", "\n"}}, {}, "unknown keys as written"},
  };
  for (const Case &c : cases) {
    const Link_Setup link = read_setup_link(c.query);
    EXPECT_EQ(link.holds_setup(), c.holds_setup) << c.why;
    // A row's parts are gathered into Part_Sets to compare with the link's own. unknown stays a
    // vector, so its order and repeats count: x=1 and x=2 are two entries.
    Part_Set duplicate, bad;
    for (const Part part : c.duplicate)
      duplicate.add(part);
    for (const Part part : c.bad)
      bad.add(part);
    EXPECT_EQ(link.duplicate, duplicate) << c.why;
    EXPECT_EQ(link.bad, bad) << c.why;
    EXPECT_EQ(link.unknown, c.unknown) << c.why;
  }

  // The text kept of a key given twice is the first.
  const Link_Setup twice = read_setup_link("attack=1&will=3&attack=2");
  EXPECT_EQ(twice.texts[static_cast<std::size_t>(index_of(Part::Attack))], "1");
  EXPECT_FALSE(twice.fields.attack) << "no value is read from an ambiguous key";
  // The ambiguity stays with the one part: will stands between the two attacks and is still read.
  EXPECT_EQ(twice.fields.will, 3);
}

// write_setup_link takes texts, not checked fields, so it also carries a text that is no value of
// its part, such as "8 000*". Parts without a text leave no key in the link.
TEST(SetupLink, WrittenAsABrowserWritesAQuery) {
  Part_Texts texts;
  texts[static_cast<std::size_t>(index_of(Part::Weapon))] = "sword";
  texts[static_cast<std::size_t>(index_of(Part::Attack))] = "8 000*";
  texts[static_cast<std::size_t>(index_of(Part::Target))] = "콜루";
  texts[static_cast<std::size_t>(index_of(Part::Liberate))] = "0";
  // An unescaped '&' would end this value and start a new key "c"; written as %26 it stays inside,
  // and the read below gets the whole text back.
  texts[static_cast<std::size_t>(index_of(skill_part(Skill::SpFuryNo7)))] = "a/b&c=d";
  // As URLSearchParams writes it: letters, digits and *-._ as they are, a space as '+'.
  EXPECT_EQ(write_setup_link(texts),
            "weapon=sword&attack=8+000*&target=%EC%BD%9C%EB%A3%A8&liberate=0&sp-fury-no7=a%2Fb%26c%3Dd");
  // Every text reads back as it was written.
  const Link_Setup back = read_setup_link(write_setup_link(texts));
  // Compares texts rather than fields, because the round trip has to hold even for a text that
  // gives no value.
  EXPECT_EQ(back.texts, texts);

  // A whole setup in link order, the share link's form.
  Setup_Fields fields;
  // Takes the last choice of each part that offers any. The typed statistics offer none and stay
  // unset, except attack, which is set by hand below; that is why the expected link goes from
  // attack straight to target.
  for (int i = 0; i < part_count; ++i) {
    const auto choices = part_choices(part_at(i));
    if (!choices.empty()) read_part(fields, part_at(i), choices.back().text);
  }
  fields.attack = -50;
  EXPECT_TRUE(write_setup_link(part_texts(fields))
                  .starts_with("weapon=spear&attack=-50&target=58&liberate=1&gut-stinger=F&bear-blower=F&"));
  // The full circle from fields to texts to link and back to fields, in which the unset statistics
  // must come back unset.
  EXPECT_EQ(read_setup_link(write_setup_link(part_texts(fields))).fields, fields);
}

TEST(MessageText, EscapedSoAMessageIsOneLineAndShowsWhatWasThere) {
  struct Case {
    std::string text;
    const char *escaped;
    const char *why;
  };
  const Case cases[] = {
      {"setup.json", "setup.json", "plain"},
      {"C:\\Users\\셋업.json", "C:\\Users\\셋업.json", "a Windows path and Hangul stay as they are"},
      {"a\nb\r\tc", "a\\u000Ab\\u000D\\u0009c", "line breaks and tabs"},
      {"\x1b[31mred", "\\u001B[31mred", "a terminal's escape"},
      {"abc\u202Egnp.exe", "abc\\u202Egnp.exe", "a right-to-left override"},
      {"\u2066x\u2069\u200F\u061C", "\\u2066x\\u2069\\u200F\\u061C", "isolates and marks"},
      {"\u2028\u0085\x7f", "\\u2028\\u0085\\u007F", "a line separator, NEL and DEL"},
      {"\xff\xc3(", "\\xFF\\xC3(", "bytes that are no UTF-8"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(escaped_text(c.text), c.escaped) << c.why;
  // Between quotes, a quote and a backslash each get a backslash in front; otherwise a text ending
  // in a backslash would seem to escape the closing quote.
  EXPECT_EQ(quoted_text("say \"hi\"\\"), R"("say \"hi\"\\")");
  // The cut is at 40 by default, and the ellipsis stands inside the quotes.
  EXPECT_EQ(quoted_text(std::string(50, 'x')), "\"" + std::string(40, 'x') + "…\"");
}

// A text shown on its own (a build's name on the shelf): the same escapes and
// cut as a quoted one, without the quotes, so that a name cannot turn the
// line it stands on or make it as long as it likes.
TEST(MessageText, ShownTextIsQuotedTextWithoutTheQuotes) {
  // 41 copies of a syllable that takes three bytes in UTF-8: 123 bytes, but 41 code points, one
  // more than the cut at 40 lets through.
  std::string hangul_41;
  for (int i = 0; i < 41; ++i)
    hangul_41 += "빌";
  // 40 * 3 = 120 bytes, which ends exactly between two syllables.
  std::string hangul_40 = hangul_41.substr(0, 40 * 3);
  struct Case {
    std::string text;
    // Counts code points of the source, not characters of the result: one U+202E counts as one
    // although its escape is six characters long.
    std::size_t shown;
    std::string expected;
    const char *why;
  };
  // The ellipsis stands for something left out: 40 of 40 has none, 41 adds it, and at 0 "xyz"
  // gives a bare ellipsis while the empty text gives nothing.
  const Case cases[] = {
      {"내 빌드", 40, "내 빌드", "plain"},
      {"say \"hi\" \\", 40, "say \"hi\" \\", "quotes and backslashes as they are"},
      {"abc\u202Egnp", 40, "abc\\u202Egnp", "a right-to-left override"},
      {"a\nb", 40, "a\\u000Ab", "a line break"},
      {std::string(40, 'x'), 40, std::string(40, 'x'), "exactly as long as shown: no ellipsis"},
      {std::string(41, 'x'), 40, std::string(40, 'x') + "…", "one longer"},
      {hangul_41, 40, hangul_40 + "…", "counted in code points, not bytes"},
      {std::string(100000, 'x'), 40, std::string(40, 'x') + "…", "a huge name"},
      {"\xff\xfe" + std::string(50, 'x'), 3, "\\xFF\\xFEx…", "a byte that is no UTF-8 counts as one"},
      {"\u202E\u202E", 1, "\\u202E…", "cut after an escape"},
      {"xyz", 0, "…", "nothing shown"},
      {"", 0, "", "nothing to show"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(shown_text(c.text, c.shown), c.expected) << c.why;
    // One rule: quoted, the same text between quotes, but for the quotes' own escapes.
    if (c.text.find_first_of("\"\\") == std::string::npos) {
      EXPECT_EQ(quoted_text(c.text, c.shown), "\"" + c.expected + "\"") << c.why;
    }
  }
  // The kind of text the loop passes over: with a quote or backslash in it, quoted_text differs
  // from shown_text by more than the outer quotes, so the result is spelled out.
  EXPECT_EQ(quoted_text("say \"hi\" \\"), R"("say \"hi\" \\")");
  EXPECT_EQ(shown_text(std::string(50, 'x')), std::string(40, 'x') + "…") << "40 by default";
  EXPECT_EQ(escaped_text(std::string(50, 'x')), std::string(50, 'x')) << "a path is never cut";
}

} // namespace
} // namespace veltrane
