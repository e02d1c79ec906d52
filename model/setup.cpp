#include "setup.h"

#include "rank_scale.h"
#include "target_table.h"

#include <array>
#include <charconv>

namespace veltrane {
namespace {

// Indexed by Skill.
constexpr auto skill_names = std::to_array<std::string_view>({
    "gut-stinger",
    "bear-blower",
    "thousand-needle",
    "moon-splitter",
    "double-crescent",
    "combat-mastery",
    "smash-mastery",
    "critical-hit",
    "windmill",
    "gliding-fury",
    "lightning-fury",
    "sp-fury-no7",
});
static_assert(skill_names.size() == skill_count);

constexpr std::string_view rank_suffix = "랭크";

} // namespace

std::string_view weapon_name(Weapon weapon) {
  switch (weapon) {
  case Weapon::DualSword: return "sword";
  case Weapon::DualSpear: return "spear";
  case Weapon::NoWeapon: break;
  }
  return {};
}

std::optional<Weapon> weapon_named(std::string_view name) {
  if (name == "sword") return Weapon::DualSword;
  if (name == "spear") return Weapon::DualSpear;
  return std::nullopt;
}

std::string_view skill_name(Skill skill) { return skill_names[static_cast<std::size_t>(skill)]; }

std::optional<Skill> skill_named(std::string_view name) {
  for (std::size_t i = 0; i < skill_names.size(); ++i)
    if (skill_names[i] == name) return static_cast<Skill>(i);
  return std::nullopt;
}

std::optional<std::int32_t> rank_position_named(Skill skill, std::string_view text) {
  if (text.ends_with(rank_suffix)) text.remove_suffix(rank_suffix.size());
  // Every short rank name is one character: a digit or a capital letter.
  if (text.size() != 1) return std::nullopt;
  char wanted = text.front();
  if (wanted >= 'a' && wanted <= 'z') wanted = static_cast<char>(wanted - 'a' + 'A');
  const Rank_Scale scale = rank_scale(skill);
  for (std::int32_t i = 0; i < scale.size(); ++i)
    if (rank_short_name(skill, i) == std::string_view(&wanted, 1)) return i;
  return std::nullopt;
}

std::string_view rank_short_name(Skill skill, std::int32_t position) {
  std::string_view label = rank_scale(skill).labels[static_cast<std::size_t>(position)];
  label.remove_suffix(rank_suffix.size());
  return label;
}

std::optional<std::int32_t> target_named(std::string_view text) {
  if (const auto position = parse_int32(text))
    return *position >= 0 && *position < target_count ? position : std::nullopt;
  for (std::size_t i = 0; i < Target_Table.size(); ++i)
    if (Target_Table[i].label == text) return static_cast<std::int32_t>(i);
  return std::nullopt;
}

std::optional<std::int32_t> parse_int32(std::string_view text) {
  // from_chars takes base 10 only (no "0x", no octal "010") and no "+" or blanks.
  std::int32_t value = 0;
  const char *end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

} // namespace veltrane
