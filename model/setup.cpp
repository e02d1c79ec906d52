#include "setup.h"

#include "rank_scale.h"
#include "target_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <numeric>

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

// A text's code points, a malformed byte counting as one replacement character;
// at most limit of them.
std::vector<char32_t> code_points(std::string_view text, std::size_t limit) {
  std::vector<char32_t> points;
  for (std::size_t pos = 0; pos < text.size() && points.size() < limit;)
    points.push_back(decode_utf8(text, pos).value_or(U'\uFFFD'));
  return points;
}

// Levenshtein distance: insertions, deletions and substitutions of one code point.
std::size_t edit_distance(const std::vector<char32_t> &a, const std::vector<char32_t> &b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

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

std::vector<std::string_view> nearest_target_labels(std::string_view text, std::size_t count) {
  // No label is half this long, so a longer text is as far from each as its
  // first characters are; the cap keeps a huge text from costing time.
  constexpr std::size_t compared = 64;
  const std::vector<char32_t> wanted = code_points(text, compared);
  std::array<std::pair<std::size_t, std::size_t>, Target_Table.size()> by_distance; // distance, position
  for (std::size_t i = 0; i < Target_Table.size(); ++i)
    by_distance[i] = {edit_distance(wanted, code_points(Target_Table[i].label, compared)), i};
  std::stable_sort(by_distance.begin(), by_distance.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  std::vector<std::string_view> labels;
  for (std::size_t i = 0; i < std::min(count, by_distance.size()); ++i)
    labels.push_back(Target_Table[by_distance[i].second].label);
  return labels;
}

std::optional<char32_t> decode_utf8(std::string_view text, std::size_t &pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return static_cast<char32_t>(text[pos++]);
  // The well-formed sequences: the range of the second byte rules out overlong
  // forms, surrogates and code points beyond U+10FFFF; later bytes are 80..BF.
  struct Form {
    unsigned char first_lead, last_lead;
    std::size_t length;
    unsigned char low, high;
  };
  static constexpr Form forms[] = {
      {0xC2, 0xDF, 2, 0x80, 0xBF}, //
      {0xE0, 0xE0, 3, 0xA0, 0xBF}, // not overlong
      {0xE1, 0xEC, 3, 0x80, 0xBF}, //
      {0xED, 0xED, 3, 0x80, 0x9F}, // not a surrogate
      {0xEE, 0xEF, 3, 0x80, 0xBF}, //
      {0xF0, 0xF0, 4, 0x90, 0xBF}, // not overlong
      {0xF1, 0xF3, 4, 0x80, 0xBF}, //
      {0xF4, 0xF4, 4, 0x80, 0x8F}, // not beyond U+10FFFF
  };
  const Form *form = std::find_if(std::begin(forms), std::end(forms),
                                  [&](const Form &f) { return lead >= f.first_lead && lead <= f.last_lead; });
  bool well_formed = form != std::end(forms) && text.size() - pos >= form->length;
  for (std::size_t i = 1; well_formed && i < form->length; ++i)
    well_formed =
        byte(pos + i) >= (i == 1 ? form->low : 0x80) && byte(pos + i) <= (i == 1 ? form->high : 0xBF);
  if (!well_formed) {
    ++pos;
    return std::nullopt;
  }
  char32_t point = lead & (0xFF >> (form->length + 1));
  for (std::size_t i = 1; i < form->length; ++i)
    point = (point << 6) | (byte(pos + i) & 0x3F);
  pos += form->length;
  return point;
}

} // namespace veltrane
