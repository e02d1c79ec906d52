// Setups in JSON: every kind of bad file with the key and message it gets, good
// files in each form players write them, the round trip through the writer, and
// the parts of a setup laid over each other.
#include "model/setup_json.h"
#include "model/text.h"

#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/rank_scale.h"
#include "model/setup.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

namespace veltrane {
namespace {

using namespace std::string_literals;

// The setup of the format's own example: a Dual Sword, every sword skill at its
// highest rank but smash-mastery at "A", Liberate off.
Setup_Fields sword_fields() {
  Setup_Fields f;
  f.weapon = Weapon::DualSword;
  f.attack = 6128;
  f.balance = 100;
  f.will = 300;
  f.agility = 200;
  f.extra = 0;
  f.target = 4;
  // A rank is held as a position on the skill's own scale, highest first. Position 0 is therefore
  // "6" for windmill but "A" for gut-stinger, whose scale starts there. The sword does not read
  // Moon Splitter, so that rank stays absent and sword_json has no key for it.
  for (int s = 0; s < skill_count; ++s)
    if (weapon_reads(Weapon::DualSword, static_cast<Skill>(s))) f.ranks[static_cast<std::size_t>(s)] = 0;
  // Position 4 on the ten-rank scale 6, 7, 8, 9, A and so on. For gut-stinger the same letter is
  // position 0, so a reader that looked ranks up on one shared scale would fail on this setup.
  f.rank(Skill::SmashMastery) = 4;
  f.liberate = false;
  return f;
}

// The same setup as sword_fields(), spelt exactly as the writer spells it. GoodFiles reads it and
// WriterKeepsTheDocumentedForm compares the writer's output with it byte for byte, so key order
// and blanks matter here. A change to sword_fields() needs the same change in this text.
constexpr std::string_view sword_json =
    R"({"weapon": "sword", "attack": 6128, "balance": 100, "will": 300, "agility": 200, "extra": 0, )"
    R"("target": 4, "ranks": {"gut-stinger": "A", "bear-blower": "6", "thousand-needle": "6", )"
    R"("double-crescent": "6", "combat-mastery": "6", "smash-mastery": "A", "critical-hit": "6", )"
    R"("windmill": "6", "gliding-fury": "6", "lightning-fury": "6", "sp-fury-no7": "A"}, "liberate": false})";

// Starts from a setup with every part absent and lets the caller set just the parts a case is
// about. The rest stay absent in the expected value, so a reader that filled in a default where
// the text gave nothing would fail the comparison.
Setup_Fields fields_with(const std::function<void(Setup_Fields &)> &change) {
  Setup_Fields f;
  change(f);
  return f;
}

// The setup read from a text, or a failure naming the error.
::testing::AssertionResult reads_as(std::string_view text, const Setup_Fields &expected) {
  // The variant holds either the fields or one error. The error is looked for first, because
  // std::get on the fields would throw if the text had been refused.
  const Setup_Read read = read_setup_json(text);
  if (const auto *error = std::get_if<Setup_Error>(&read))
    return ::testing::AssertionFailure() << "refused: [" << error->key << "] " << error->message;
  // The whole setup is compared, absent parts included: a part read as 0 is not equal to a part
  // not given. On a difference the setup is printed as JSON, in which an absent part simply has no
  // key.
  if (std::get<Setup_Fields>(read) != expected)
    return ::testing::AssertionFailure() << "read as " << write_setup_json(std::get<Setup_Fields>(read));
  return ::testing::AssertionSuccess();
}

// Each text is refused with one error, whose key must match exactly and whose message must begin
// as given. Besides the wording, the table fixes which fault is named where a text has several,
// and how a place is counted: lines and columns from 1, in characters.
TEST(SetupJson, BadFilesNameTheKeyAndTheFault) {
  struct Case {
    std::string text;
    // Empty where the fault belongs to no key, as with broken syntax or a text that is no object.
    // A rank's key is a path, "ranks.windmill".
    std::string key;
    std::string message; // the whole message, or its start where it lists many names
    const char *why;
  };
  // The outer object is the first level and the 64 arrays bring the depth to 65, one past the
  // limit. The text before the arrays is 22 characters long, so the 64th bracket, the first one
  // too deep, stands at column 22 + 64 = 86, as the message says. GoodFiles has the same text with
  // 63 arrays, which is accepted.
  const std::string too_deep =
      R"({"input": {}, "rows": )" + std::string(64, '[') + std::string(64, ']') + "}";
  // A text holding a NUL byte needs the s suffix: without it the string would be built from a char
  // pointer and end at the NUL, and the case would test a shorter text. Syntax comes before
  // meaning: {"atack": 1, "attack": 2,} has an unknown key near its start, yet the error is the
  // closing brace at column 26, where a key was due after the comma. A broken array is likewise
  // not JSON before it is no setup.
  const Case cases[] = {
      // Not JSON, with the place of the fault.
      {"", "", "not JSON at line 1, column 1: the text ends early; expected a value", "empty text"},
      {" \n ", "", "not JSON at line 2, column 2: the text ends early; expected a value", "blanks only"},
      {R"({"weapon": "sword")", "", "not JSON at line 1, column 19: the text ends early; expected ',' or '}'",
       "no closing brace"},
      {"{\n  \"attack\": 6128\n  \"balance\": 100\n}", "",
       "not JSON at line 3, column 3: expected ',' or '}'", "missing comma: line and column of the next key"},
      {R"({"target": "콜루" "x"})", "", "not JSON at line 1, column 17: expected ',' or '}'",
       "columns count characters, not bytes"},
      {R"({"attack": 1,})", "", "not JSON at line 1, column 14: expected a key in double quotes",
       "trailing comma"},
      {R"({"input": {}, "rows": [1,]})", "", "not JSON at line 1, column 26: expected a value",
       "trailing comma in an array of a result"},
      {R"({"attack": 1 /* max */})", "", "not JSON at line 1, column 14: expected ',' or '}'", "comment"},
      {R"({'attack': 1})", "", "not JSON at line 1, column 2: expected a key in double quotes",
       "single quotes"},
      {R"({attack: 1})", "", "not JSON at line 1, column 2: expected a key in double quotes", "bare key"},
      {R"({"attack" 1})", "", "not JSON at line 1, column 11: expected ':' after a key", "no colon"},
      {R"({"attack": 01})", "", "not JSON at line 1, column 13: a number has no leading zero",
       "leading zero"},
      {R"({"attack": +1})", "", "not JSON at line 1, column 12: expected a value", "plus sign"},
      {R"({"attack": 1.})", "", "not JSON at line 1, column 14: expected a digit after the decimal point",
       "no digit after the point"},
      {R"({"attack": 1e})", "", "not JSON at line 1, column 14: expected a digit in the exponent",
       "no exponent digit"},
      {R"({"attack": -})", "", "not JSON at line 1, column 13: expected a digit", "minus alone"},
      {R"({"liberate": tru})", "", "not JSON at line 1, column 14: expected a value", "cut literal"},
      {R"({"liberate": True})", "", "not JSON at line 1, column 14: expected a value", "capital literal"},
      {R"({} x)", "", "not JSON at line 1, column 4: expected the end of the text after the value",
       "text after the object"},
      {R"({}{})", "", "not JSON at line 1, column 3: expected the end of the text after the value",
       "two objects"},
      {"{\"weapon\": \"sw\0rd\"}"s, "", "not JSON at line 1, column 15: a control character",
       "a NUL byte in a string"},
      {"{\"weapon\": \"sw\tord\"}", "", "not JSON at line 1, column 15: a control character", "a raw tab"},
      {"{\0}"s, "", "not JSON at line 1, column 2: expected a key", "a NUL byte outside strings"},
      {"{\"weapon\": \"\xC3(\"}", "", "not JSON at line 1, column 13: not UTF-8",
       "a lead byte without its tail"},
      {"{\"weapon\": \"\xC0\xAF\"}", "", "not JSON at line 1, column 13: not UTF-8", "an overlong form"},
      {"{\"weapon\": \"\xED\xA0\x80\"}", "", "not JSON at line 1, column 13: not UTF-8",
       "a surrogate in UTF-8"},
      {"{\"weapon\": \"\xF4\x90\x80\x80\"}", "", "not JSON at line 1, column 13: not UTF-8",
       "beyond U+10FFFF"},
      {"{\"w\xFF\": 1}", "", "not JSON at line 1, column 4: not UTF-8", "a byte no UTF-8 has, in a key"},
      {R"({"weapon": "sw\x"})", "", "not JSON at line 1, column 15: unknown escape", "unknown escape"},
      {R"({"weapon": "\u12"})", "", "not JSON at line 1, column 17: expected four hex digits", "short \\u"},
      {R"({"weapon": "\uD83D"})", "",
       "not JSON at line 1, column 13: a high surrogate escape without a low one", "lone high surrogate"},
      {R"({"weapon": "\uD83D\u0041"})", "", "not JSON at line 1, column 13: a high surrogate escape without",
       "high surrogate before a plain \\u"},
      {R"({"weapon": "\uDE00"})", "", "not JSON at line 1, column 13: a low surrogate escape without",
       "lone low"},
      {R"({"weapon": "sword)", "",
       "not JSON at line 1, column 18: the text ends early; expected the closing quote of a string",
       "unterminated string"},
      {too_deep, "", "nested more than 64 deep at line 1, column 86", "65 levels"},
      // JSON, but not a setup object.
      {"[]", "", "not a setup: expected a JSON object, found an array", "an array"},
      {R"("sword")", "", "not a setup: expected a JSON object, found \"sword\"", "a string"},
      {"null", "", "not a setup: expected a JSON object, found null", "null"},
      {"[{}", "", "not JSON at line 1, column 4: the text ends early", "a broken array is not JSON first"},
      // Keys.
      {R"({"atack": 6128})", "atack",
       R"(unknown key "atack" (a setup's keys are weapon, attack, balance, will, agility, extra, target, ranks, liberate))",
       "misspelt key"},
      {R"({"Attack": 6128})", "Attack", R"(unknown key "Attack")", "keys are case-sensitive"},
      {R"({"a\nb\u001b": 1})", "a\nb\x1b", R"(unknown key "a\u000Ab\u001B")",
       "a key's controls are escaped in the message"},
      {"{\"" + std::string(100, 'k') + "\": 1}", std::string(100, 'k'),
       "unknown key \"" + std::string(40, 'k') + "…\"", "a long key is shortened"},
      {R"({"attack": 6128, "attack": 6000})", "attack", R"(duplicate key "attack")", "repeated key"},
      {R"({"ranks": {"windmill": "6", "windmill": "7"}})", "ranks.windmill",
       R"(duplicate key "ranks.windmill")", "repeated skill"},
      {R"({"atack": 1, "attack": 2,})", "", "not JSON at line 1, column 26", "not JSON beats an unknown key"},
      // Values of the wrong type.
      {R"({"attack": "6128"})", "attack", R"(attack: expected a whole number, found "6128")",
       "number as text"},
      {R"({"attack": 6128.5})", "attack", "attack: expected a whole number, found 6128.5", "fraction"},
      {R"({"balance": 100.0})", "balance", "balance: expected a whole number, found 100.0", "whole fraction"},
      {R"({"will": 3e2})", "will", "will: expected a whole number, found 3e2", "exponent"},
      {R"({"agility": null})", "agility", "agility: expected a whole number, found null",
       "null is no number"},
      {R"({"extra": [0]})", "extra", "extra: expected a whole number, found an array", "array"},
      {R"({"weapon": 1})", "weapon", R"(weapon: expected "sword" or "spear", found 1)", "weapon as a number"},
      {R"({"liberate": "true"})", "liberate", R"(liberate: expected true or false, found "true")", "text"},
      {R"({"liberate": 1})", "liberate", "liberate: expected true or false, found 1", "number"},
      {R"({"target": 4.0})", "target", "target: expected a position or a label, found 4.0", "fraction"},
      {R"({"target": {"position": 4}})", "target", "target: expected a position or a label, found an object",
       "an object is a result's target, not a setup's"},
      {R"({"ranks": ["6"]})", "ranks", "ranks: expected an object of skills and ranks, found an array",
       "array"},
      {R"({"ranks": {"windmill": 6}})", "ranks.windmill",
       R"(ranks.windmill: expected a rank such as "6" or "A", found 6)", "a rank as a number"},
      {R"({"attack": 1, "input": 3})", "input", "input: expected a setup object, found 3",
       "input not an object"},
      // Numbers beyond 32 bits.
      {R"({"attack": 2147483648})", "attack", "attack: 2147483648 is beyond the signed 32-bit range", "2^31"},
      {R"({"extra": -2147483649})", "extra", "extra: -2147483649 is beyond the signed 32-bit range",
       "-2^31-1"},
      {R"({"will": )" + std::string(60, '9') + "}", "will",
       "will: " + std::string(40, '9') + "… is beyond the signed 32-bit range", "sixty digits, shortened"},
      {R"({"target": 4294967300})", "target", "target: 4294967300 is beyond the signed 32-bit range",
       "would wrap to 4"},
      // Unknown names.
      {R"({"weapon": "axe"})", "weapon", R"(weapon: unknown weapon "axe" (weapons are sword, spear))", "axe"},
      {R"({"weapon": "Sword"})", "weapon", R"(weapon: unknown weapon "Sword")",
       "weapon names are lower-case"},
      {R"({"ranks": {"smash": "6"}})", "ranks.smash",
       R"(unknown skill "ranks.smash" (skills are gut-stinger, bear-blower, thousand-needle, moon-splitter, )"
       R"(double-crescent, combat-mastery, smash-mastery, critical-hit, windmill, gliding-fury, lightning-fury, )"
       R"(sp-fury-no7))",
       "unknown skill"},
      {R"({"ranks": {"smash-mastery": "G"}})", "ranks.smash-mastery",
       R"(ranks.smash-mastery: unknown rank "G" (ranks are 6, 7, 8, 9, A, B, C, D, E, F))", "no rank G"},
      {R"({"ranks": {"gut-stinger": "6"}})", "ranks.gut-stinger",
       R"(ranks.gut-stinger: unknown rank "6" (ranks are A, B, C, D, E, F))", "a six-rank skill has no 6"},
      {R"({"ranks": {"windmill": "6 랭크"}})", "ranks.windmill", R"(ranks.windmill: unknown rank "6 랭크")",
       "no blank before 랭크"},
      {R"({"target": 59})", "target", "target: no target at position 59 (positions are 0 to 58)", "one past"},
      {R"({"target": -1})", "target", "target: no target at position -1 (positions are 0 to 58)",
       "no selection"},
      {R"({"target": "59"})", "target", R"(target: no target at position "59" (positions are 0 to 58))",
       "position as text"},
      {R"({"target": "에피소드1 보스 최댜"})", "target",
       R"(target: unknown target "에피소드1 보스 최댜" (nearest: "에피소드1 보스 최대", "에피소드1 보스 최소", )"
       R"("에피소드2 보스 최대"))",
       "a typo gets the nearest labels"},
      // A saved result: its input's faults, named by their place in the file.
      {R"({"weapon": "sword", "input": {"attack": "x"}})", "attack",
       R"(input.attack: expected a whole number, found "x")", "bad input"},
      {R"({"input": {"ranks": {"windmill": "Z"}}})", "ranks.windmill",
       R"(input.ranks.windmill: unknown rank "Z")", "bad rank in the input"},
      {R"({"input": {"input": {}}})", "input", R"(unknown key "input.input")", "no input inside the input"},
      {R"({"input": {}, "input": {}})", "input", R"(duplicate key "input")", "two inputs"},
  };
  for (const Case &c : cases) {
    // Read with the default source, that of a file, in which bare words such as NaN are syntax
    // faults.
    const Setup_Read read = read_setup_json(c.text);
    const auto *error = std::get_if<Setup_Error>(&read);
    // An ASSERT, which leaves the test at once, because the checks after it read through the
    // pointer and it is null when the text was accepted.
    ASSERT_NE(error, nullptr) << c.why;
    // In a saved result the key is the setup's own, without the place of the input: a bad attack
    // gives the key "attack" while its message begins "input.attack". A caller can thus match the
    // key to a part whichever form the file had.
    EXPECT_EQ(error->key, c.key) << c.why;
    // Compared by its start, since some rows give only the beginning of a message that goes on to
    // list names. A row's message must not be empty, or this check would pass on anything.
    EXPECT_TRUE(error->message.starts_with(c.message)) << c.why << "\n  got: " << error->message;
    EXPECT_EQ(error->message.find_first_of("\r\n"), std::string::npos) << c.why << ": one line";
  }
}

// Every place the reader finds a fault gives it a kind, which a page words in
// its own language; the key and the English message stay as above.
// The JavaScript values JSON lacks, which the module marks in a caller's
// setup as bare words: named as given where a setup is read from the module,
// and never JSON in a file.
TEST(SetupJson, ScriptValuesAreNamedAsGiven) {
  // The message here is the whole one, compared for equality, so a case must spell it to the end.
  struct Case {
    std::string text;
    std::string message;
  };
  // The last case has NaN twice: in the input's agility, which is reported, and in rows, which a
  // setup does not read. The words must pass as values anywhere in the text for the reader to get
  // as far as naming agility.
  const Case cases[] = {
      {R"({"attack": NaN})", "attack: expected a whole number, found NaN"},
      {R"({"balance": Infinity})", "balance: expected a whole number, found Infinity"},
      {R"({"will": -Infinity})", "will: expected a whole number, found -Infinity"},
      {R"({"weapon": undefined})", R"(weapon: expected "sword" or "spear", found undefined)"},
      {R"({"target": NaN})", "target: expected a position or a label, found NaN"},
      {R"({"liberate": undefined})", "liberate: expected true or false, found undefined"},
      {R"({"ranks": {"gut-stinger": Infinity}})",
       R"(ranks.gut-stinger: expected a rank such as "6" or "A", found Infinity)"},
      {R"({"input": {"agility": NaN}, "rows": [NaN]})", "input.agility: expected a whole number, found NaN"},
  };
  // Each text is read twice, the source being the only difference. From a script the word is a
  // value of the wrong type and is named with its key; from a file the same text fails as syntax,
  // before any key is looked at.
  for (const Case &test : cases) {
    const Setup_Read script = read_setup_json(test.text, Json_Source::Script);
    const auto *error = std::get_if<Setup_Error>(&script);
    ASSERT_NE(error, nullptr) << test.text;
    EXPECT_EQ(error->kind, Setup_Error::Kind::WrongType) << test.text;
    EXPECT_EQ(error->message, test.message);
    const Setup_Read file = read_setup_json(test.text);
    // Checked before std::get, which would throw on a text that was accepted.
    ASSERT_TRUE(std::holds_alternative<Setup_Error>(file)) << test.text;
    EXPECT_EQ(std::get<Setup_Error>(file).kind, Setup_Error::Kind::NotJson) << test.text;
  }
  // Words of their own only: a word that starts as one is no value.
  for (const char *text : {R"({"attack": NaNa})", R"({"attack": nan})", R"({"attack": -NaN})"})
    EXPECT_EQ(std::get<Setup_Error>(read_setup_json(text, Json_Source::Script)).kind,
              Setup_Error::Kind::NotJson)
        << text;
  // The reader that hands over builds one at a time returns only the error, if there is one, so
  // the callback may drop what it gets. The source must reach the setup nested in a build: were it
  // lost on the way, the result would be a syntax fault and not a message about attack.
  const auto builds = read_builds_json(R"({"builds": [{"name": "a", "setup": {"attack": NaN}}]})",
                                       [](Build &&) {}, Json_Source::Script);
  ASSERT_TRUE(builds);
  EXPECT_EQ(builds->message, "builds[0].setup.attack: expected a whole number, found NaN");
}

// The kind is what a caller can branch on without reading the English message. The rows also fix
// which kind wins where a text could be given more than one.
TEST(SetupJson, EachFaultHasItsKind) {
  using Kind = Setup_Error::Kind;
  struct Case {
    std::string text;
    Kind kind;
    const char *why;
  };
  // Several rows would have another kind if the checks ran in another order. Blanks alone are not
  // JSON, yet one blank past max_setup_size is TooLarge, so size is judged first. Sixty-five
  // nested arrays are TooDeep although an array is also no setup. A builds key makes the text a
  // BuildsFile even beside attack or with a faulty build inside, but a trailing comma in the list
  // still makes it NotJson.
  const Case cases[] = {
      {R"({"attack": 1,})", Kind::NotJson, "a syntax fault"},
      {"\xFF\xFE{\0}\0", Kind::NotUtf8, "UTF-16 with its byte order mark"},
      {"\xFE\xFF\0{\0}", Kind::NotUtf8, "big-endian UTF-16"},
      {"{\"weapon\": \"\xC0\xAF\"}", Kind::NotUtf8, "an overlong form in a string"},
      {std::string(max_setup_size + 1, ' '), Kind::TooLarge, "larger than a setup may be"},
      {std::string(65, '[') + std::string(65, ']'), Kind::TooDeep, "nested too deeply"},
      {"[]", Kind::NotSetup, "JSON, but no object"},
      {R"({"atack": 1})", Kind::UnknownKey, "an unknown key"},
      {R"({"attack": 1, "attack": 2})", Kind::DuplicateKey, "a key twice"},
      {R"({"ranks": {"windmill": "6", "windmill": "7"}})", Kind::DuplicateKey, "a skill twice"},
      {R"({"input": {}, "input": {}})", Kind::DuplicateKey, "two inputs"},
      {R"({"weapon": 1})", Kind::WrongType, "a weapon that is no string"},
      {R"({"attack": 1.5})", Kind::WrongType, "a fraction"},
      {R"({"liberate": 1})", Kind::WrongType, "a switch that is no boolean"},
      {R"({"target": null})", Kind::WrongType, "a target that is neither position nor label"},
      {R"({"ranks": []})", Kind::WrongType, "ranks that are no object"},
      {R"({"ranks": {"windmill": 6}})", Kind::WrongType, "a rank that is no string"},
      {R"({"input": 3})", Kind::WrongType, "an input that is no object"},
      {R"({"will": 2147483648})", Kind::BeyondRange, "a statistic past 32 bits"},
      {R"({"target": 4294967300})", Kind::BeyondRange, "a target past 32 bits"},
      {R"({"weapon": "axe"})", Kind::UnknownWeapon, "no such weapon"},
      {R"({"target": 59})", Kind::UnknownTarget, "no such position"},
      {R"({"target": "59"})", Kind::UnknownTarget, "no such position, as text"},
      {R"({"target": "에피소드1 보스 최댜"})", Kind::UnknownTarget, "no such label"},
      {R"({"ranks": {"smash": "6"}})", Kind::UnknownSkill, "no such skill"},
      {R"({"ranks": {"windmill": "G"}})", Kind::UnknownRank, "no such rank"},
      {R"({"builds": [{"name": "a", "setup": {"attack": 1}}]})", Kind::BuildsFile, "a file of builds"},
      {R"({"attack": 1, "builds": []})", Kind::BuildsFile, "a setup's key beside builds"},
      {R"({"builds": [{"name": "a"}]})", Kind::BuildsFile, "a file of builds with a fault of its own"},
      {R"({"builds": [1,]})", Kind::NotJson, "a file of builds that is no JSON"},
  };
  for (const Case &c : cases) {
    const Setup_Read read = read_setup_json(c.text);
    const auto *error = std::get_if<Setup_Error>(&read);
    // Stops the test on an accepted text, as the next check reads the error's kind and message.
    ASSERT_NE(error, nullptr) << c.why;
    EXPECT_EQ(error->kind, c.kind) << c.why << ": " << error->message;
  }

  // The key names the page and the command line share with the file.
  for (int i = 0; i < part_count; ++i)
    EXPECT_EQ(part_named(part_key(part_at(i))), part_at(i)) << part_key(part_at(i));
  // The reader takes "input" as a key of a saved result, but it is no part of a setup, so looking
  // it up must find nothing. Names match by exact case here, so "Attack" finds nothing either.
  EXPECT_EQ(part_named("input"), std::nullopt);
  EXPECT_EQ(part_named("Attack"), std::nullopt);
}

TEST(SetupJson, GoodFiles) {
  struct Case {
    std::string text;
    Setup_Fields expected;
    const char *why;
  };
  // The expected value shared by the spear texts, which differ in spelling alone. Position 0 is
  // "A" for Moon Splitter and "6" for Smash Mastery, while 4 is "A" for Combat Mastery, so "A" has
  // to be read differently for two skills of one text.
  const Setup_Fields spear = fields_with([](Setup_Fields &f) {
    f.weapon = Weapon::DualSpear;
    f.attack = 8000;
    f.target = 4;
    f.rank(Skill::MoonSplitter) = 0;
    f.rank(Skill::SmashMastery) = 0;
    f.rank(Skill::CombatMastery) = 4;
    f.liberate = true;
  });
  // Keeps all but the ranks fixed, so a failing case points at how a rank was written. The target
  // is given by its label, which must come out as position 4, the same as a number would give.
  const auto spear_with = [&](std::string_view ranks) {
    return R"({"weapon": "spear", "attack": 8000, "target": "에피소드1 보스 최대", "ranks": {)" +
           std::string(ranks) + R"(}, "liberate": true})";
  };
  // One object and 63 arrays make exactly 64 levels, the deepest text allowed. It also shows that
  // the limit counts levels in parts the setup ignores, since the arrays sit under rows.
  const std::string deepest = R"({"input": {}, "rows": )" + std::string(63, '[') + std::string(63, ']') + "}";
  // The saved result has different values inside and outside its input on purpose: outside are
  // spear, liberate true and a target, inside only sword and attack 6128. The expected setup has
  // just those two parts, so anything taken from outside the input would show. Its other values,
  // an integer of thirty digits among them, need only be well formed and are not held to the
  // 32-bit range.
  const Case cases[] = {
      {std::string(sword_json), sword_fields(), "every part"},
      {"{}", Setup_Fields{}, "nothing given: every part absent"},
      {spear_with(R"("moon-splitter": "A", "smash-mastery": "6", "combat-mastery": "A")"), spear,
       "short ranks"},
      {spear_with(R"("moon-splitter": "A랭크", "smash-mastery": "6랭크", "combat-mastery": "a")"), spear,
       "ranks with 랭크, and a lower-case letter"},
      {spear_with(
           R"("moon-splitter": "\u0041", "smash-mastery": "\u0036\ub7AD\ud06c", "combat-mastery": "a")"),
       spear, "escaped ranks"},
      {R"({"weapon": "spear", "attack": 8000, "target": "\uc5d0\ud53c\uc18c\ub4dc1 \ubcf4\uc2a4 \ucd5c\ub300", )"
       R"("ranks": {"moon-splitter": "A", "smash-mastery": "6", "combat-mastery": "A"}, "liberate": true})",
       spear, "an escaped Korean label"},
      {R"({"\u0074arget": "4"})", fields_with([](Setup_Fields &f) { f.target = 4; }),
       "a position as text, an escaped key"},
      {R"({"target": "５８"})", fields_with([](Setup_Fields &f) { f.target = 58; }),
       "a position as text in fullwidth digits, read by the form's and the link's rule"},
      {R"({"target": 58})", fields_with([](Setup_Fields &f) { f.target = 58; }), "the last position"},
      {R"({"target": "힐더숲 히어로 보스 최소"})", fields_with([](Setup_Fields &f) { f.target = 58; }),
       "the last label"},
      {R"({"attack": -2147483648, "balance": 2147483647, "will": -0, "agility": -50})",
       fields_with([](Setup_Fields &f) {
         f.attack = -2147483648;
         f.balance = 2147483647;
         // The text has -0, which JSON allows as a number, and it must arrive as plain 0.
         f.will = 0;
         f.agility = -50;
       }),
       "the ends of the 32-bit range, minus zero, a negative"},
      {R"({"weapon": "sword", "ranks": {"moon-splitter": "F"}})", fields_with([](Setup_Fields &f) {
         f.weapon = Weapon::DualSword;
         f.rank(Skill::MoonSplitter) = 5;
       }),
       "a skill the weapon does not read is kept"},
      {"\xEF\xBB\xBF\r\n{\t\"attack\" :\r\n 5 }\r\n\n", fields_with([](Setup_Fields &f) { f.attack = 5; }),
       "byte order mark, CR LF and blanks anywhere JSON allows"},
      {R"({"version": "1", "weapon": "spear", "liberate": true, "target": {"position": 4, "label": "에피소드1 보스 최대"},)"
       R"( "base_damage": {"min_with_extra": 6417.6, "max_with_extra": 8.022e3}, "rows": [{"label": "1 평타 :",)"
       R"( "critical_min": null, "ok": false}, [], {}], "note": "\ud83d\ude00 \" \\ \/ \b\f\n\r\t",)"
       R"( "input": {"weapon": "sword", "attack": 6128}, "big": 123456789012345678901234567890})",
       fields_with([](Setup_Fields &f) {
         f.weapon = Weapon::DualSword;
         f.attack = 6128;
       }),
       "a saved result: read from its input; its other keys need only be JSON"},
      {deepest, Setup_Fields{}, "64 levels are allowed"},
  };
  for (const Case &c : cases)
    EXPECT_TRUE(reads_as(c.text, c.expected)) << c.why;
}

TEST(SetupJson, WriterKeepsTheDocumentedForm) {
  // Compared as text, not read back, because RoundTrip would not notice a change of key order or
  // spacing that the reader accepts.
  EXPECT_EQ(write_setup_json(sword_fields()), sword_json);
  // An absent part gives no key, and with no rank present the ranks object is left out too rather
  // than written empty.
  EXPECT_EQ(write_setup_json(Setup_Fields{}), "{}");
  // The parts are set in an order other than the written one: liberate first here, but last in the
  // text. The order comes from the writer, not from how the setup was filled.
  EXPECT_EQ(write_setup_json(fields_with([](Setup_Fields &f) {
              f.liberate = true;
              f.rank(Skill::SpFuryNo7) = 5;
              f.attack = -2147483648;
            })),
            R"({"attack": -2147483648, "ranks": {"sp-fury-no7": "F"}, "liberate": true})");
  // What is no valid selection is left out rather than written as something
  // the reader would refuse.
  EXPECT_EQ(write_setup_json(fields_with([](Setup_Fields &f) {
              f.weapon = Weapon::NoWeapon;
              // One past the last position: with 59 targets the valid ones are 0 to 58. Written
              // out, it would be a file the reader refuses with "no target at position 59".
              f.target = target_count;
              f.rank(Skill::GutStinger) = 6; // one past its six ranks
              f.rank(Skill::Windmill) = no_selection;
            })),
            "{}");
}

// A reader that builds the object from the entries (the JavaScript module)
// finds each value as links and the lists name it: a choice by its place in
// part_choices, a number or a switch as its text; and every part present.
TEST(SetupJson, EntriesGiveEachPresentPartAsItsTextIs) {
  // The cases cover every form an entry can have, a setup with nothing present, and a position off
  // its scale, which is set in the fields yet must give no entry.
  const Setup_Fields cases[] = {
      sword_fields(),
      Setup_Fields{},
      fields_with([](Setup_Fields &f) {
        f.weapon = Weapon::DualSpear;
        f.target = 0;
        f.attack = -2147483648;
        f.rank(Skill::GutStinger) = 5;
        f.rank(Skill::SpFuryNo7) = 9;
        f.rank(Skill::Windmill) = 10; // past its scale: absent
        f.liberate = true;
      }),
  };
  for (const Setup_Fields &fields : cases) {
    // Counted by a second route, the parts whose text is not empty, so that the entries are not
    // checked against themselves. For the setup with no parts this count of 0 is the whole test,
    // as the loop over its entries then never runs.
    int present = 0;
    for (int i = 0; i < part_count; ++i)
      present += part_text(fields, part_at(i)).empty() ? 0 : 1;
    const Setup_Entries entries = setup_entries(fields);
    EXPECT_EQ(entries.count, present) << write_setup_json(fields);
    for (const Setup_Entry &entry : entries) {
      SCOPED_TRACE(part_key(entry.part));
      // True exactly for the skills, whose values the JSON holds one level down, under ranks, and
      // not beside the other keys.
      EXPECT_EQ(entry.ranked, part_skill(entry.part).has_value());
      // The value means something different in each form, so each is turned back into text in its
      // own way and compared with part_text, the one spelling shared by the three.
      switch (entry.form) {
      // The value is an index into the part's choices. at() throws on an index outside the list,
      // so a wrong one fails the test instead of reading past the end.
      case Setup_Entry::Form::Choice:
        EXPECT_EQ(part_choices(entry.part).at(static_cast<std::size_t>(entry.value)).text,
                  part_text(fields, entry.part));
        break;
      case Setup_Entry::Form::Number:
        EXPECT_EQ(std::to_string(entry.value), part_text(fields, entry.part));
        break;
      case Setup_Entry::Form::Boolean:
        // 1 stands for on. A part that is off still has an entry, with the text for off, which
        // differs from a part that is absent and has none.
        EXPECT_EQ(entry.value == 1 ? switch_on_text : switch_off_text, part_text(fields, entry.part));
        break;
      }
    }
  }
}

// Two trips: fields to text and back, then a complete setup through fields and text to a setup
// again. The second also covers the steps that turn "not selected" into an absent part and back.
TEST(SetupJson, RoundTrip) {
  // Only values the writer keeps can be used here. A position off its scale would be left out of
  // the text and come back absent, which is right for the writer but no round trip.
  const Setup_Fields cases[] = {
      sword_fields(),
      Setup_Fields{},
      fields_with([](Setup_Fields &f) {
        f.weapon = Weapon::DualSpear;
        f.extra = -7;
        f.target = 58;
        f.rank(Skill::LightningFury) = 9;
        f.liberate = true;
      }),
      fields_with([](Setup_Fields &f) {
        f.balance = 2147483647;
        f.liberate = false;
      }),
  };
  for (const Setup_Fields &fields : cases)
    EXPECT_TRUE(reads_as(write_setup_json(fields), fields)) << write_setup_json(fields);

  // A setup as a window holds it: some skills without a rank.
  for (const Weapon weapon : {Weapon::DualSword, Weapon::DualSpear, Weapon::NoWeapon}) {
    // NoWeapon is among the weapons because it must survive as well: it is written as no key at
    // all, and complete_setup gives NoWeapon back for an absent weapon.
    veltrane::Setup setup{testing::worked_example_input(weapon), weapon == Weapon::DualSpear};
    // One skill without a rank and one at a position other than 0. If an absent rank came back as
    // 0 it would silently be the highest rank, and this skill would show it.
    setup.input.rank(Skill::MoonSplitter) = no_selection;
    setup.input.rank(Skill::Windmill) = 3;
    setup.input.target_position = 51;
    const Setup_Read read = read_setup_json(write_setup_json(fields_of(setup)));
    // An ASSERT because std::get on the next line would throw if the reader had refused what the
    // writer wrote.
    ASSERT_TRUE(std::holds_alternative<Setup_Fields>(read));
    const veltrane::Setup back = complete_setup(std::get<Setup_Fields>(read));
    const Damage_Input &in = setup.input, &out = back.input;
    EXPECT_EQ(out.weapon, in.weapon);
    // Tied into tuples to compare the five numbers in one check, without copying them.
    EXPECT_EQ(std::tie(out.attack, out.balance, out.will, out.agility, out.extra_damage),
              std::tie(in.attack, in.balance, in.will, in.agility, in.extra_damage));
    EXPECT_EQ(out.rank_position, in.rank_position);
    EXPECT_EQ(out.target_position, in.target_position);
    EXPECT_EQ(back.liberate, setup.liberate);
  }
}

// A number not given becomes 0, while a rank or target not given becomes no_selection. The
// difference matters because 0 is a real position for both: the highest rank and the first target.
TEST(SetupJson, CompleteFillsAbsentPartsAsEmptyFields) {
  const veltrane::Setup setup = complete_setup(fields_with([](Setup_Fields &f) {
    f.weapon = Weapon::DualSword;
    f.attack = 6128;
    f.rank(Skill::Windmill) = 2;
  }));
  EXPECT_EQ(setup.input.weapon, Weapon::DualSword);
  EXPECT_EQ(setup.input.attack, 6128);
  // The right side is make_tuple, not tie, since tie takes references to variables and cannot bind
  // the literal zeros.
  EXPECT_EQ(std::tie(setup.input.balance, setup.input.will, setup.input.agility, setup.input.extra_damage),
            std::make_tuple(0, 0, 0, 0));
  // Starts from the array with no rank selected and sets the one skill given, so the comparison
  // covers the skills that must have stayed unselected as well as Windmill.
  std::array<std::int32_t, skill_count> ranks = no_ranks();
  ranks[static_cast<std::size_t>(Skill::Windmill)] = 2;
  EXPECT_EQ(setup.input.rank_position, ranks);
  EXPECT_EQ(setup.input.target_position, no_selection);
  EXPECT_FALSE(setup.liberate);
  // What is absent is what the check then names.
  const Part_Set gaps = missing_parts(setup.input);
  EXPECT_TRUE(gaps.has(Part::Balance) && gaps.has(Part::Will) && gaps.has(Part::Agility) &&
              gaps.has(Part::Target) && gaps.has(skill_part(Skill::GutStinger)));
  EXPECT_FALSE(gaps.has(Part::Attack) || gaps.has(skill_part(Skill::Windmill)));

  EXPECT_EQ(complete_setup(Setup_Fields{}).input.weapon, Weapon::NoWeapon);
}

TEST(SetupJson, FieldsOfLeaveOutWhatIsNotSelected) {
  veltrane::Setup setup{testing::worked_example_input(Weapon::NoWeapon), false};
  setup.input.rank(Skill::Windmill) = no_selection;
  setup.input.rank(Skill::GutStinger) = 6; // past the end of its six ranks
  setup.input.target_position = no_selection;
  const Setup_Fields f = fields_of(setup);
  // These are optionals, and as conditions they test presence, not value: a rank present at
  // position 0 would count as true and fail here.
  EXPECT_FALSE(f.weapon || f.target || f.rank(Skill::Windmill) || f.rank(Skill::GutStinger));
  // Position 0 is the highest rank and has to be kept. An empty optional is not equal to 0, so
  // this also proves that the rank is present.
  EXPECT_EQ(f.rank(Skill::SmashMastery), 0);
  EXPECT_EQ(f.extra, 40);
  // Off is written as a present false, not left out: an absent switch would not equal false here.
  EXPECT_EQ(f.liberate, false);
}

// The second argument lies on top: a part it has wins, and a part it lacks shows the one beneath.
// That is how values given on a command line change a few parts of a file and leave the rest.
TEST(SetupJson, OverlayTakesEachPartThatIsGiven) {
  const Setup_Fields file = sword_fields();
  const Setup_Fields command_line = fields_with([](Setup_Fields &f) {
    f.weapon = Weapon::DualSpear;
    f.attack = 7000;
    // The sword file has no rank for Moon Splitter, so this one is added, while Smash Mastery's
    // below replaces the file's 4 with 0. Zero must count as given; an overlay that tested the
    // value rather than its presence would keep the 4.
    f.rank(Skill::MoonSplitter) = 1;
    f.rank(Skill::SmashMastery) = 0;
    f.liberate = true;
  });
  // Balance, will, agility, extra, target and the other ranks stay as in the file, since the
  // command line names none of them.
  Setup_Fields expected = sword_fields();
  expected.weapon = Weapon::DualSpear;
  expected.attack = 7000;
  expected.rank(Skill::MoonSplitter) = 1;
  expected.rank(Skill::SmashMastery) = 0;
  expected.liberate = true;
  EXPECT_EQ(overlay(file, command_line), expected);
  EXPECT_EQ(overlay(file, Setup_Fields{}), file) << "nothing over: nothing changes";
  EXPECT_EQ(overlay(Setup_Fields{}, file), file) << "nothing under: all from over";
}

TEST(SetupNames, NearestTargetLabels) {
  struct Case {
    std::string_view text;
    std::size_t count;
    std::vector<std::string_view> expected;
    const char *why;
  };
  // Distance is counted in characters, so one wrong syllable is one step although it takes three
  // bytes. "콜루 중보" is three deletions from "콜루": the blank and two syllables. Equal distances keep
  // the order of the table, which makes each list of answers a single fixed one.
  const Case cases[] = {
      {"에피소드1 보스 최댜",
       3,
       {"에피소드1 보스 최대", "에피소드1 보스 최소", "에피소드2 보스 최대"},
       "one syllable off: two at distance 1 in table order, then distance 2"},
      {"콜루 중보", 1, {"콜루"}, "a shorter label by deletion"},
      {"티탄", 2, {"티탄", "콜루"}, "an exact label is nearest; then the other two-syllable labels"},
      {"퀸히어로", 1, {"퀸 히어로"}, "a missing blank"},
      {"에피소드 8 잡몹 최소", 1, {"에피소드8 잡몹 최소"}, "a blank too many, compared by character"},
      {"x", 0, {}, "none wanted"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(nearest_target_labels(c.text, c.count), c.expected) << c.why;
  // The count asked for is an upper bound, so a count of 1000 gives each label in the table once.
  EXPECT_EQ(nearest_target_labels("티탄", 1000).size(), Target_Table.size()) << "never more than there are";
  // A malformed or huge text is still compared, without error or delay.
  EXPECT_EQ(nearest_target_labels("\xFF\xFE", 1).size(), 1u);
  // A text of over a million characters, the last two of which spell a label. Only the number of
  // answers is checked, not which label comes first.
  EXPECT_EQ(nearest_target_labels(std::string(1 << 20, 'x') + "티탄", 1).size(), 1u);
}

// The answer is the index of the matching name, or nothing. An exact match wins outright;
// otherwise a match that ignores case counts only if it is the sole one, so the answer never
// depends on which of two names comes first.
TEST(SetupNames, NamesMatchWithoutCaseUnlessTwoDifferInCaseAlone) {
  struct Case {
    std::vector<std::string_view> names;
    std::string_view text;
    std::optional<std::size_t> expected;
    const char *why;
  };
  // In the last case the two texts are é and É around a t. The t would match without case, but the
  // accented letters are left as they are, so the names differ.
  const Case cases[] = {
      {{"sword", "spear"}, "spear", 1, "the name itself"},
      {{"sword", "spear"}, "Sword", 0, "capitals of a name"},
      {{"text", "json", "csv"}, "JSON", 1, "all capitals"},
      {{"sword", "spear"}, "swor", std::nullopt, "a part of a name is none"},
      {{"sword", "spear"}, "", std::nullopt, "nothing is no name"},
      {{"ab", "AB"}, "AB", 1, "where two differ in case alone, the exact one"},
      {{"ab", "AB"}, "Ab", std::nullopt, "and neither for a third way of writing them"},
      {{"\xC3\xA9t\xC3\xA9"},
       "\xC3\x89T\xC3\x89",
       std::nullopt,
       "Latin letters only: no other script folded"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(find_name(c.text, c.names), c.expected) << c.why;
}

TEST(SetupNames, DidYouMeanOnlyWhatASlipOfTheKeysExplains) {
  // Short names allow few wrong letters and long ones more. The two lists differ in length to show
  // both: "xml" is three letters from "csv" and gets no hint, while "smsh-mstery" lacks two of
  // thirteen and gets one.
  const std::vector<std::string_view> formats{"text", "json", "csv"};
  const std::vector<std::string_view> skills{"gut-stinger", "smash-mastery", "combat-mastery"};
  struct Case {
    // A span owns nothing, so the lists it points to are named variables that outlive the cases. A
    // list written directly in a case would be gone by the time the loop reads it.
    std::span<const std::string_view> names;
    std::string_view text;
    std::string expected;
    const char *why;
  };
  const std::vector<std::string_view> ties{"ab", "ac", "ad"}, in_case{"ab", "AB"};
  // The expected text is the whole suffix with its leading blank, or empty when nothing is near,
  // so it can be put after an error message as it is. Three names at the same distance are joined
  // as "ab, ac or ad".
  const Case cases[] = {
      {formats, "jsno", " (did you mean json?)", "two letters swapped"},
      {formats, "JSN", " (did you mean json?)", "a letter missing, in capitals"},
      {formats, "xml", "", "three letters from csv: too far for a short name"},
      {formats, "", "", "nothing typed"},
      {skills, "smash-masteri", " (did you mean smash-mastery?)", "one letter off a long name"},
      {skills, "smsh-mstery", " (did you mean smash-mastery?)", "a third of a long name may be off"},
      {skills, "smash", "", "a long name's first word is too far"},
      {skills, "mastery", "", "nor is its last word"},
      {ties, "aa", " (did you mean ab, ac or ad?)", "every name as near, in list order"},
      {in_case, "Ab", " (did you mean ab or AB?)", "names that differ in case alone"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(did_you_mean(c.text, c.names), c.expected) << c.why;
  // A huge text is compared by its first characters, without delay.
  EXPECT_EQ(did_you_mean(std::string(1 << 20, 'x'), formats), "");
}

// On success the position moves past the whole character; on a malformed one it moves by a single
// byte. A caller that loops over a text therefore gets on even through broken bytes and can pick
// up the next good character.
TEST(SetupNames, DecodeUtf8) {
  struct Case {
    std::string_view bytes;
    std::optional<char32_t> expected;
    std::size_t next; // where pos goes
    const char *why;
  };
  // A form is overlong when a shorter one could hold its value: C1 BF would be 7F, which fits in
  // one byte. F4 90 80 80 would be 110000, just past the last code point. Where a letter A follows
  // an escape the literal is split in two, because A is a hex digit and would otherwise be read as
  // part of the escape.
  const Case cases[] = {
      {"A", U'A', 1, "ASCII"},
      {"\xC2\x80", U'\u0080', 2, "smallest two-byte"},
      {"\xEC\xBD\x9C", U'\uCF5C', 3, "Hangul syllable 콜"},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4, "four bytes"},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, "the last code point"},
      {"\xC1\xBF", std::nullopt, 1, "overlong two-byte"},
      {"\xE0\x9F\xBF", std::nullopt, 1, "overlong three-byte"},
      {"\xF0\x8F\xBF\xBF", std::nullopt, 1, "overlong four-byte"},
      {"\xED\xA0\x80", std::nullopt, 1, "high surrogate"},
      {"\xED\xBF\xBF", std::nullopt, 1, "low surrogate"},
      {"\xF4\x90\x80\x80", std::nullopt, 1, "beyond U+10FFFF"},
      {"\xF5\x80\x80\x80", std::nullopt, 1, "no such lead byte"},
      {"\x80", std::nullopt, 1, "a stray continuation byte"},
      {"\xEC\xBD", std::nullopt, 1, "cut short by the end"},
      {"\xEC\xBD"
       "A",
       std::nullopt, 1, "third byte not a continuation"},
      {"\xF0\x9F\x98"
       "A",
       std::nullopt, 1, "fourth byte not a continuation"},
  };
  for (const Case &c : cases) {
    // Set afresh for each case, as the call changes it. The decode has to come before the check of
    // the position, which it moves on failure too.
    std::size_t pos = 0;
    EXPECT_EQ(decode_utf8(c.bytes, pos), c.expected) << c.why;
    EXPECT_EQ(pos, c.next) << c.why;
  }
}

} // namespace
} // namespace veltrane
