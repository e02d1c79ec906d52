// The short share code: every value round trips, the worst case fits the
// limits, and a code cut short, changed or of another version is named so and
// holds no setup.
#include "core/rank_scale.h"
#include "core/target_table.h"
#include "model/json_writer.h"
#include "model/setup_link.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace veltrane {
namespace {

constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

// Every part given, each statistic at `value`.
Setup_Fields full(Weapon weapon, std::int32_t value, std::int32_t target, bool liberate) {
  Setup_Fields fields;
  fields.weapon = weapon;
  fields.attack = fields.balance = fields.will = fields.agility = fields.extra = value;
  fields.target = target;
  fields.liberate = liberate;
  for (int s = 0; s < skill_count; ++s)
    fields.rank(static_cast<Skill>(s)) = rank_scale(static_cast<Skill>(s)).size() - 1;
  return fields;
}

// The longest a setup's code can be: every part given, every statistic of
// five LEB128 bytes (the ones whose zigzag form needs all 32 bits).
Setup_Fields worst_case() { return full(Weapon::DualSpear, int_min, target_count - 1, true); }

std::vector<Setup_Fields> read_ok(std::string_view code) {
  const Short_Link_Read read = read_short_link(code);
  if (const auto *fault = std::get_if<Link_Fault>(&read)) {
    ADD_FAILURE() << code << ": " << link_fault_kind(*fault);
    return {};
  }
  return std::get<std::vector<Setup_Fields>>(read);
}

std::optional<Link_Fault> fault_of(std::string_view code) {
  const Short_Link_Read read = read_short_link(code);
  if (const auto *fault = std::get_if<Link_Fault>(&read)) return *fault;
  return std::nullopt;
}

TEST(ShortLink, EveryValueRoundTrips) {
  std::vector<Setup_Fields> cases{Setup_Fields{}, worst_case()};
  for (const std::int32_t edge : {int_min, int_min + 1, -64, -1, 0, 1, 63, 64, int_max - 1, int_max})
    cases.push_back(full(Weapon::DualSword, edge, 0, false));
  // Every target, and every rank of every skill, one setup each.
  for (std::int32_t t = 0; t < target_count; ++t) {
    Setup_Fields f;
    f.target = t;
    cases.push_back(f);
  }
  for (int s = 0; s < skill_count; ++s)
    for (std::int32_t r = 0; r < rank_scale(static_cast<Skill>(s)).size(); ++r) {
      Setup_Fields f;
      f.weapon = Weapon::DualSpear;
      f.rank(static_cast<Skill>(s)) = r;
      f.will = -r;
      cases.push_back(f);
    }
  for (const Setup_Fields &fields : cases) {
    const std::string code = write_short_link(fields);
    EXPECT_TRUE(is_short_link(code)) << code;
    EXPECT_TRUE(code.starts_with("v1")) << code;
    const std::vector<Setup_Fields> back = read_ok(code);
    ASSERT_EQ(back.size(), 1u) << code;
    EXPECT_EQ(back[0], fields) << code;
    const Link_Setup link = read_setup_link(code);
    EXPECT_EQ(link.fields, fields) << code;
    EXPECT_FALSE(link.fault);
  }
  // A set keeps its setups' order.
  const std::vector<Setup_Fields> set(cases.begin() + 1, cases.begin() + 6);
  EXPECT_EQ(read_ok(write_short_link(set)), set);
}

TEST(ShortLink, TheWorstCaseFitsItsLimitInAChatSafeAlphabet) {
  const std::string one = write_short_link(worst_case());
  EXPECT_LE(one.size(), short_link_limit) << one;
  const std::vector<Setup_Fields> five(max_short_link_setups, worst_case());
  const std::string set = write_short_link(five);
  EXPECT_LE(set.size(), short_set_link_limit) << set;
  // Nothing a URL, a chat or a linkifier would escape, cut or end the link at.
  for (const char c : set)
    EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '_')
        << c;
  // And the worst case is the longest: a smaller statistic takes fewer bytes.
  EXPECT_LT(write_short_link(full(Weapon::DualSpear, 100, 0, true)).size(), one.size());
}

TEST(ShortLink, CutAlteredAndUnknownCodesAreNamedAndHoldNothing) {
  const std::vector<Setup_Fields> three{worst_case(), full(Weapon::DualSword, 8000, 4, false),
                                        Setup_Fields{}};
  for (const std::string &code : {write_short_link(worst_case()), write_short_link(three)}) {
    SCOPED_TRACE(code);
    for (std::size_t length = 1; length < code.size(); ++length)
      EXPECT_EQ(fault_of(code.substr(0, length)), Link_Fault::CutShort) << "cut to " << length;
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // A character one step on, one far on (its top bit flipped), and one
    // outside the alphabet, at every place after the version.
    for (std::size_t at = 2; at < code.size(); ++at) {
      const std::size_t digit = alphabet.find(code[at]);
      for (const char to : {alphabet[(digit + 1) % 64], alphabet[(digit + 32) % 64], '.'}) {
        std::string changed = code;
        changed[at] = to;
        EXPECT_EQ(fault_of(changed), Link_Fault::Altered) << "at " << at << " to " << to;
      }
    }
    EXPECT_EQ(fault_of(code + "A"), Link_Fault::Altered) << "a character more";
    EXPECT_EQ(fault_of(code + "AAAA"), Link_Fault::Altered) << "three bytes more";
    for (const char version : {'0', '2', '9', 'A'}) {
      std::string other = code;
      other[1] = version;
      EXPECT_EQ(fault_of(other), Link_Fault::UnknownVersion) << version;
    }
  }
  // Read as a link, a fault is kept and holds no setup, so a page leaves its own.
  for (const auto &[code, fault] : {std::pair{std::string("v1AB"), Link_Fault::CutShort},
                                    std::pair{std::string("v2AAAA"), Link_Fault::UnknownVersion}}) {
    const Link_Setup link = read_setup_link(code);
    EXPECT_EQ(link.fault, fault) << code;
    EXPECT_FALSE(link.holds_setup()) << code;
    EXPECT_EQ(link.fields, Setup_Fields{}) << code;
  }
}

TEST(ShortLink, LongLinksReadAsTheyAlwaysDid) {
  // No part's key starts with 'v', and a long link has '=': neither is taken for a code.
  for (int i = 0; i < part_count; ++i)
    EXPECT_NE(part_key(part_at(i)).front(), 'v') << part_key(part_at(i));
  const Link_Setup link = read_setup_link("weapon=spear&attack=8000&target=4");
  EXPECT_FALSE(link.fault);
  EXPECT_EQ(link.fields.attack, 8000);
  EXPECT_FALSE(is_short_link("v1abc=1"));
}

TEST(ShortLink, ReadAsADocument) {
  Setup_Fields sword;
  sword.weapon = Weapon::DualSword;
  sword.attack = -5;
  const std::string code = write_short_link(std::vector<Setup_Fields>{sword, Setup_Fields{}});
  Json_Writer json(Json_Writer::Style::Compact);
  write_short_link_json(code, json);
  // Each setup in a setup file's own form, as write_link_json's "setup" is.
  EXPECT_EQ(json.text(), "{\"setups\":[{\"weapon\": \"sword\", \"attack\": -5}, {}]}");
  Json_Writer cut(Json_Writer::Style::Compact);
  write_short_link_json(code.substr(0, 5), cut);
  EXPECT_EQ(cut.text(), "{\"fault\":{\"kind\":\"cut-short\",\"text\":\"" +
                            std::string(link_fault_text(Link_Fault::CutShort)) + "\"}}");
}

} // namespace
} // namespace veltrane
