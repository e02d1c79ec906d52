/*
 * Holds the tables that name a setup's parts, weapons and ranks, and converts between text,
 * optional fields and a complete setup. Text enters through read_part, which fills Setup_Fields;
 * overlay merges two sets of fields; complete_setup replaces gaps with 0 or no_selection;
 * missing_parts and check_input then decide whether the result can be calculated. fields_of and
 * read_fields lead back from a setup to fields, and part_text from fields to text. The tables are
 * compile-time constants and the only other shared state is two function statics built on first
 * use, so no call has to come first.
 */
#include "setup.h"

#include "core/base_damage.h"
#include "core/rank_scale.h"
#include "core/target_table.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace veltrane {
namespace {

// The views point at string literals, so the accessors below can return them without any question
// of lifetime.
struct Part_Entry {
  std::string_view key;
  std::string_view label;
  // Selects the branch in read_part, part_text, part_value_label and part_choices, so a wrong kind
  // here makes a part parse and print as something else.
  Part_Kind kind;
  std::string_view description;
};

// Indexed by Part: the weapon, the statistics, the target and Liberate, then
// the skills in Skill order.
// clang-format off
constexpr auto part_table = std::to_array<Part_Entry>({
    {"weapon",          "무기",           Part_Kind::Weapon,    "the weapon"},
    {"attack",          "공격력",         Part_Kind::Statistic, "attack"},
    {"balance",         "밸런스",         Part_Kind::Statistic, "balance in percent"},
    {"will",            "의 지",          Part_Kind::Statistic, "will"},
    {"agility",         "민 첩",          Part_Kind::Statistic, "agility"},
    {"extra",           "추가 피해",      Part_Kind::Statistic, "extra damage, 0 when left out"},
    {"target",          "대상체",         Part_Kind::Target,    "the target: its position in the list or its exact label"},
    {"liberate",        "리버레이트",     Part_Kind::Switch,    ""}, // worded by part_description
    {"gut-stinger",     "거트 스팅어",    Part_Kind::Rank,      "Gut Stinger"},
    {"bear-blower",     "베어 블로어",    Part_Kind::Rank,      "Bear Blower"},
    {"thousand-needle", "사우전드 니들",  Part_Kind::Rank,      "Thousand Needle"},
    {"moon-splitter",   "문 스플리터",    Part_Kind::Rank,      "Moon Splitter"},
    {"double-crescent", "더블 크레센트",  Part_Kind::Rank,      "Double Crescent"},
    {"combat-mastery",  "컴뱃 마스터리",  Part_Kind::Rank,      "Combat Mastery"},
    {"smash-mastery",   "스매시 마스터리", Part_Kind::Rank,     "Smash Mastery"},
    {"critical-hit",    "크리티컬 히트",  Part_Kind::Rank,      "Critical Hit"},
    {"windmill",        "윈드밀",         Part_Kind::Rank,      "Windmill"},
    {"gliding-fury",    "글라이딩 퓨리",  Part_Kind::Rank,      "Gliding Fury"},
    {"lightning-fury",  "라이트닝 퓨리",  Part_Kind::Rank,      "Lightning Fury"},
    {"sp-fury-no7",     "SP 퓨리 NO.7",   Part_Kind::Rank,      "SP Fury No.7"},
});
// clang-format on
static_assert(part_table.size() == part_count);

// The part's index is its row in the table. The assertion above checks only the number of rows:
// two swapped rows would still compile and give both parts the wrong names.
const Part_Entry &entry(Part part) { return part_table[static_cast<std::size_t>(index_of(part))]; }

// The name is what setups are written and read with; the label is what a player is shown.
struct Weapon_Entry {
  Weapon weapon;
  std::string_view name;
  std::string_view label;
};
// A weapon's place here is the number weapon_choice returns and its place in part_choices, so
// reordering the rows changes both together.
constexpr auto weapon_table = std::to_array<Weapon_Entry>({
    {Weapon::DualSword, "sword", "듀얼소드"},
    {Weapon::DualSpear, "spear", "듀얼스피어"},
});

// size() counts bytes, not characters: the two syllables take 6 bytes in UTF-8, so a one-letter
// rank with this suffix is 7 bytes long.
constexpr std::string_view rank_suffix = "랭크";

// For each skill, the position of each short rank name (a character below
// 128), or -1: made from the scales' labels, and read for each rank of every
// line of a batch.
constexpr auto rank_positions = [] {
  // Built at compile time and indexed by skill, then by the label's first byte. If a skill's third
  // label began with 'D', its entry for 'D' would be 2.
  std::array<std::array<std::int8_t, 128>, skill_count> positions{};
  for (std::size_t s = 0; s < positions.size(); ++s) {
    // The zero that the array starts with is a real position, the first rank, so characters
    // without a rank need -1 to be told apart.
    positions[s].fill(-1);
    const Rank_Scale scale = rank_scale(static_cast<Skill>(s));
    for (std::int32_t i = 0; i < scale.size(); ++i) {
      const std::string_view label = scale.labels[static_cast<std::size_t>(i)];
      positions[s][static_cast<unsigned char>(label.front())] = static_cast<std::int8_t>(i);
    }
  }
  return positions;
}();
// The lookups lean on this shape: one character below 128 followed by the suffix. It makes the
// first byte a valid index and leaves a one-character name once rank_short_name has cut the
// suffix.
static_assert(std::all_of(rank_data::skills.begin(), rank_data::skills.end(), [](const Rank_Scale &scale) {
  return std::all_of(scale.labels.begin(), scale.labels.end(), [](std::string_view label) {
    return label.size() == 1 + rank_suffix.size() && static_cast<unsigned char>(label.front()) < 128 &&
           label.ends_with(rank_suffix);
  });
}));

// Whether two keys are the same: most keys differ in their length or their
// first letter, which is told without a call to compare the rest.
bool same_key(std::string_view ours, std::string_view theirs) {
  // The sizes are compared first, so the empty() test on one side covers both before front() is
  // called.
  return ours.size() == theirs.size() && (ours.empty() || ours.front() == theirs.front()) && ours == theirs;
}

bool valid_target(std::int32_t position) { return position >= 0 && position < target_count; }

// Scales may differ in length, so a position that is valid for one skill need not be valid for
// another.
bool valid_rank(Skill skill, std::int32_t position) {
  return position >= 0 && position < rank_scale(skill).size();
}

std::string number_text(std::int32_t n) {
  // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room and
  // its error code needs no test. It writes no terminator, hence the string is built from the two
  // pointers.
  std::array<char, 12> digits{};
  return std::string(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr);
}

// Extra is returned after the switch so that the function has a result on every path. With no
// default label, a compiler that checks switches can point out a statistic added later.
constexpr std::int32_t Damage_Input::*statistic_member(Statistic statistic) {
  switch (statistic) {
  case Statistic::Attack: return &Damage_Input::attack;
  case Statistic::Balance: return &Damage_Input::balance;
  case Statistic::Will: return &Damage_Input::will;
  case Statistic::Agility: return &Damage_Input::agility;
  case Statistic::Extra: break;
  }
  return &Damage_Input::extra_damage;
}

} // namespace

// The reference points into the caller's input, so it can be assigned through and lasts only as
// long as that input does.
std::int32_t &statistic_of(Damage_Input &input, Statistic statistic) {
  return input.*statistic_member(statistic);
}

std::int32_t statistic_of(const Damage_Input &input, Statistic statistic) {
  return input.*statistic_member(statistic);
}

Part_Kind part_kind(Part part) { return entry(part).kind; }
std::string_view part_key(Part part) { return entry(part).key; }
std::string_view part_label(Part part) { return entry(part).label; }
std::string_view part_description(Part part) {
  // The function returns a view, so the composed text has to live in a static; a local string
  // would be gone by the time the caller read it. It is built once, on the first call.
  if (part == Part::Liberate) {
    // The offset as the one Liberate rule has it, not a second copy of its number.
    static const std::string liberate =
        "Liberate on: base offset " + std::to_string(base_offset(true)) + " (the Dual Spear's)";
    return liberate;
  }
  return entry(part).description;
}

// The match is exact, case included, and the table is searched in Part order.
std::optional<Part> part_named(std::string_view key) {
  for (int i = 0; i < part_count; ++i)
    if (same_key(part_table[static_cast<std::size_t>(i)].key, key)) return part_at(i);
  return std::nullopt;
}

bool weapon_reads(Weapon weapon, Part part) {
  // Without one of the two weapons nothing is read, not even attack. After that, skills go to the
  // overload that takes a Skill, and Liberate is the only other part that depends on the weapon.
  if (weapon != Weapon::DualSword && weapon != Weapon::DualSpear) return false;
  if (const auto skill = part_skill(part)) return weapon_reads(weapon, *skill);
  return part != Part::Liberate || weapon_has_liberate(weapon);
}

std::string_view weapon_name(Weapon weapon) {
  for (const Weapon_Entry &w : weapon_table)
    if (w.weapon == weapon) return w.name;
  // The empty view for an unknown weapon is relied on: fields_of uses it to decide whether a
  // weapon can be written at all.
  return {};
}

std::int32_t weapon_choice(Weapon weapon) {
  for (std::size_t i = 0; i < weapon_table.size(); ++i)
    if (weapon_table[i].weapon == weapon) return static_cast<std::int32_t>(i);
  // No weapon has no place in the table, and 0 would mean the first one.
  return -1;
}

std::optional<Weapon> weapon_named(std::string_view name) {
  for (const Weapon_Entry &w : weapon_table)
    if (w.name == name) return w.weapon;
  return std::nullopt;
}

std::string_view weapon_label(Weapon weapon) {
  for (const Weapon_Entry &w : weapon_table)
    if (w.weapon == weapon) return w.label;
  return {};
}

std::string_view skill_name(Skill skill) { return part_key(skill_part(skill)); }
std::string_view skill_label(Skill skill) { return part_label(skill_part(skill)); }

// Only the skills' keys are searched, so "attack", though a valid part key, finds nothing here.
std::optional<Skill> skill_named(std::string_view name) {
  for (int s = 0; s < skill_count; ++s)
    if (same_key(skill_name(static_cast<Skill>(s)), name)) return static_cast<Skill>(s);
  return std::nullopt;
}

std::string_view statistic_name(Statistic statistic) { return part_key(statistic_part(statistic)); }
std::string_view statistic_label(Statistic statistic) { return part_label(statistic_part(statistic)); }

std::optional<Statistic> statistic_named(std::string_view name) {
  // A key of another sort, such as "weapon", does find a part; part_statistic then decides whether
  // that part is a statistic.
  const auto part = part_named(name);
  return part ? part_statistic(*part) : std::nullopt;
}

std::optional<std::int32_t> rank_position_named(Skill skill, std::string_view text) {
  // The suffix goes first, so long and short names share one path: "a랭크" becomes "a", then 'A',
  // and is looked up in the skill's row of rank_positions.
  if (text.ends_with(rank_suffix)) text.remove_suffix(rank_suffix.size());
  // Every short rank name is one character: a digit or a capital letter.
  if (text.size() != 1) return std::nullopt;
  // A plain char may be signed, and a byte of 128 or more would then become a negative number; as
  // unsigned it is caught by the size test before it is used as an index.
  auto wanted = static_cast<unsigned char>(text.front());
  if (wanted >= 'a' && wanted <= 'z') wanted = static_cast<unsigned char>(wanted - 'a' + 'A');
  if (wanted >= rank_positions[0].size()) return std::nullopt;
  const std::int8_t position = rank_positions[static_cast<std::size_t>(skill)][wanted];
  // The letter may be a rank of some other skill, but it is not on this one's scale.
  if (position < 0) return std::nullopt;
  return position;
}

std::string_view rank_short_name(Skill skill, std::int32_t position) {
  // There is no range check, so callers must pass a position on this skill's scale; part_text asks
  // valid_rank first for that reason.
  std::string_view label = rank_scale(skill).labels[static_cast<std::size_t>(position)];
  label.remove_suffix(rank_suffix.size());
  return label;
}

std::optional<std::int32_t> target_named(std::string_view text) {
  // Text that parses as a number is taken only as a position. One outside the list gives nothing
  // and is not tried as a label.
  if (const auto position = parse_int32(text)) return valid_target(*position) ? position : std::nullopt;
  for (std::size_t i = 0; i < Target_Table.size(); ++i)
    if (Target_Table[i].label == text) return static_cast<std::int32_t>(i);
  return std::nullopt;
}

std::vector<std::string_view> nearest_target_labels(std::string_view text, std::size_t count) {
  // Built once and kept for later calls; nearest_names answers with indexes into this list, and
  // the loop below keeps the order it gives.
  static const auto labels = [] {
    std::array<std::string_view, Target_Table.size()> list;
    for (std::size_t i = 0; i < Target_Table.size(); ++i)
      list[i] = Target_Table[i].label;
    return list;
  }();
  std::vector<std::string_view> nearest;
  for (const std::size_t i : nearest_names(text, labels, count))
    nearest.push_back(labels[i]);
  return nearest;
}

// Tells only whether the part was given: an attack of 0 counts as present here, although
// missing_parts will report it.
bool has_part(const Setup_Fields &fields, Part part) {
  return visit_part(fields, part, [](const auto &value) { return value.has_value(); });
}

// Returns false for text it cannot read, and in that case leaves the fields as they were, so an
// earlier value of the part survives a bad entry.
bool read_part(Setup_Fields &fields, Part part, std::string_view text) {
  // Ranks are dealt with before the switch because they need the skill as well as the text; the
  // Rank case below only completes the switch.
  if (const auto skill = part_skill(part)) {
    const auto position = rank_position_named(*skill, text);
    if (position) fields.rank(*skill) = position;
    return position.has_value();
  }
  switch (part_kind(part)) {
  case Part_Kind::Weapon:
    if (const auto weapon = weapon_named(text)) {
      fields.weapon = weapon;
      return true;
    }
    return false;
  case Part_Kind::Statistic:
    if (const auto value = parse_int32(text)) {
      // The lambda is compiled for the type of each field it may visit, and a number cannot be
      // assigned to an optional weapon. The constexpr test removes the assignment for such types.
      visit_part(fields, part, [&](auto &field) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::optional<std::int32_t>>)
          field = value;
      });
      return true;
    }
    return false;
  case Part_Kind::Target:
    if (const auto position = target_named(text)) {
      fields.target = position;
      return true;
    }
    return false;
  case Part_Kind::Switch:
    // Only the two exact texts are accepted, so a misspelt switch is a failure and does not
    // quietly count as off.
    if (text != switch_on_text && text != switch_off_text) return false;
    fields.liberate = text == switch_on_text;
    return true;
  case Part_Kind::Rank: break;
  }
  return false;
}

// The counterpart of read_part: text returned for a part reads back to the same value. An absent
// part, or a rank or target off its list, gives an empty string.
std::string part_text(const Setup_Fields &fields, Part part) {
  if (const auto skill = part_skill(part)) {
    const auto &rank = fields.rank(*skill);
    return rank && valid_rank(*skill, *rank) ? std::string(rank_short_name(*skill, *rank)) : std::string();
  }
  switch (part_kind(part)) {
  case Part_Kind::Weapon: return fields.weapon ? std::string(weapon_name(*fields.weapon)) : std::string();
  case Part_Kind::Statistic: {
    const auto value = visit_part(fields, part, [](const auto &field) -> std::optional<std::int32_t> {
      if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::optional<std::int32_t>>) return field;
      return std::nullopt;
    });
    return value ? number_text(*value) : std::string();
  }
  case Part_Kind::Target:
    // Written as the position and not the label, so 3 gives "3", which target_named takes back as
    // a position.
    return fields.target && valid_target(*fields.target) ? number_text(*fields.target) : std::string();
  case Part_Kind::Switch:
    return fields.liberate ? std::string(*fields.liberate ? switch_on_text : switch_off_text) : std::string();
  case Part_Kind::Rank: break;
  }
  return {};
}

// For a skill the value must be on its scale, since it indexes the labels unchecked. Any other
// part is written as a plain number, a target's position included.
std::string part_value_label(Part part, std::int32_t value) {
  if (const auto skill = part_skill(part))
    return std::string(rank_scale(*skill).labels[static_cast<std::size_t>(value)]);
  return std::to_string(value);
}

std::string part_value_label(const Setup_Fields &fields, Part part) {
  if (const auto skill = part_skill(part)) {
    const auto &rank = fields.rank(*skill);
    return rank && valid_rank(*skill, *rank) ? part_value_label(part, *rank) : std::string();
  }
  switch (part_kind(part)) {
  case Part_Kind::Weapon: return fields.weapon ? std::string(weapon_label(*fields.weapon)) : std::string();
  case Part_Kind::Target:
    return fields.target && valid_target(*fields.target)
               ? std::string(Target_Table[static_cast<std::size_t>(*fields.target)].label)
               : std::string();
  case Part_Kind::Switch:
    return fields.liberate ? std::string(switch_label(*fields.liberate)) : std::string();
  // A statistic has no label of its own, so it falls through to its number from part_text.
  case Part_Kind::Statistic:
  case Part_Kind::Rank: break;
  }
  return part_text(fields, part);
}

// Each choice pairs the text that read_part accepts with the label to show for it. The list stays
// empty for a statistic, which takes a free number.
std::vector<Part_Choice> part_choices(Part part) {
  std::vector<Part_Choice> choices;
  if (const auto skill = part_skill(part)) {
    const Rank_Scale scale = rank_scale(*skill);
    for (std::int32_t p = 0; p < scale.size(); ++p)
      choices.push_back({std::string(rank_short_name(*skill, p)), scale.labels[static_cast<std::size_t>(p)]});
    return choices;
  }
  switch (part_kind(part)) {
  case Part_Kind::Weapon:
    for (const Weapon_Entry &w : weapon_table)
      choices.push_back({std::string(w.name), w.label});
    break;
  case Part_Kind::Target:
    for (std::int32_t t = 0; t < target_count; ++t)
      choices.push_back({number_text(t), Target_Table[static_cast<std::size_t>(t)].label});
    break;
  case Part_Kind::Switch:
    // Off comes before on, so the index of a choice, 0 or 1, matches the switch's false or true.
    choices.push_back({std::string(switch_off_text), switch_label(false)});
    choices.push_back({std::string(switch_on_text), switch_label(true)});
    break;
  case Part_Kind::Statistic:
  case Part_Kind::Rank: break;
  }
  return choices;
}

Setup_Fields worked_example(Weapon weapon) {
  Setup_Fields fields;
  fields.weapon = weapon;
  fields.attack = 8000;
  fields.balance = 80;
  fields.will = 300;
  fields.agility = 200;
  fields.extra = 40;
  // Found by its label, so the example keeps its target if the list is reordered. Should the label
  // change, the field would stay empty and the example would be reported as lacking a target.
  fields.target = target_named("에피소드1 보스 최대");
  // Every skill gets the first rank of its scale, including those the weapon does not read, so the
  // example has no rank missing with either weapon.
  for (auto &rank : fields.ranks)
    rank = 0;
  return fields;
}

// What counts is whether a part is present, not its value: over an attack of 8000, an upper attack
// of 0 gives 0, while an absent one leaves 8000. The lower fields are taken by value and become
// the result.
Setup_Fields overlay(Setup_Fields under, const Setup_Fields &over) {
  for (int i = 0; i < part_count; ++i)
    visit_part(under, part_at(i), [&](auto &part) {
      // Both visits name the same part, so the types agree when it runs; the constexpr test is
      // there because the lambdas are also compiled for pairs of types that do not match.
      visit_part(over, part_at(i), [&](const auto &other) {
        if constexpr (std::is_same_v<std::decay_t<decltype(part)>, std::decay_t<decltype(other)>>)
          if (other) part = other;
      });
    });
  return under;
}

// Does not judge anything. An absent attack, balance, will or agility becomes 0 and an absent rank
// or target no_selection, the very values missing_parts looks for; extra damage becomes a valid 0.
Setup complete_setup(const Setup_Fields &fields) {
  Setup setup;
  Damage_Input &input = setup.input;
  input.weapon = fields.weapon.value_or(Weapon::NoWeapon);
  input.attack = fields.attack.value_or(0);
  input.balance = fields.balance.value_or(0);
  input.will = fields.will.value_or(0);
  input.agility = fields.agility.value_or(0);
  input.extra_damage = fields.extra.value_or(0);
  for (std::size_t s = 0; s < fields.ranks.size(); ++s)
    input.rank_position[s] = fields.ranks[s].value_or(no_selection);
  input.target_position = fields.target.value_or(no_selection);
  setup.liberate = fields.liberate.value_or(false);
  return setup;
}

// Not an exact inverse of complete_setup: the statistics and Liberate are set even if they were
// once absent, so a missing attack comes back as 0.
Setup_Fields fields_of(const Setup &setup) {
  const Damage_Input &input = setup.input;
  Setup_Fields fields;
  if (!weapon_name(input.weapon).empty()) fields.weapon = input.weapon;
  fields.attack = input.attack;
  fields.balance = input.balance;
  fields.will = input.will;
  fields.agility = input.agility;
  fields.extra = input.extra_damage;
  for (int s = 0; s < skill_count; ++s) {
    const auto skill = static_cast<Skill>(s);
    // Leaves out positions off the skill's scale, so the names of the ranks can be looked up later
    // without another check.
    if (valid_rank(skill, input.rank(skill))) fields.rank(skill) = input.rank(skill);
  }
  if (valid_target(input.target_position)) fields.target = input.target_position;
  fields.liberate = setup.liberate;
  return fields;
}

Setup_Fields read_fields(const Setup &setup) {
  Setup_Fields fields = fields_of(setup);
  for (int s = 0; s < skill_count; ++s)
    if (!weapon_reads(setup.input.weapon, static_cast<Skill>(s)))
      fields.ranks[static_cast<std::size_t>(s)].reset();
  // Replaces the raw switch with the state the results use, so reading the written fields again
  // describes the same calculation.
  fields.liberate = liberate_on(setup);
  return fields;
}

std::vector<Part> Part_Set::in_check_order() const {
  std::vector<Part> list;
  // The target stands before Liberate and the skills in Part order but is listed last here: a set
  // of target, windmill and attack gives attack, windmill, target.
  for (int i = 0; i < part_count; ++i)
    if (part_at(i) != Part::Target && has(part_at(i))) list.push_back(part_at(i));
  if (has(Part::Target)) list.push_back(Part::Target);
  return list;
}

Part_Set missing_parts(const Damage_Input &input) {
  Part_Set missing;
  // Anything but the two weapons counts as no weapon.
  if (input.weapon != Weapon::DualSword && input.weapon != Weapon::DualSpear) {
    // Which ranks are needed depends on the weapon, so without one the search ends here and the
    // set holds the weapon alone.
    missing.add(Part::Weapon);
    return missing;
  }
  // Extra damage may be anything, 0 included.
  for (const Statistic statistic :
       {Statistic::Attack, Statistic::Balance, Statistic::Will, Statistic::Agility})
    if (statistic_of(input, statistic) == 0) missing.add(statistic_part(statistic));
  for (int s = 0; s < skill_count; ++s) {
    const auto skill = static_cast<Skill>(s);
    // A rank the weapon does not read may stay unchosen. The test is for no_selection and not for
    // 0, since position 0 is the first rank of a scale.
    if (weapon_reads(input.weapon, skill) && input.rank(skill) == no_selection)
      missing.add(skill_part(skill));
  }
  if (input.target_position == no_selection) missing.add(Part::Target);
  return missing;
}

Input_Check check_input(const Damage_Input &input) {
  const Part_Set missing = missing_parts(input);
  // The weapon has a result of its own and is tested first, because a set that contains it is also
  // not empty and would otherwise end up as InputInvalid.
  if (missing.has(Part::Weapon)) return Input_Check::WeaponMissing;
  return missing.empty() ? Input_Check::Accepted : Input_Check::InputInvalid;
}

std::string missing_text(Part_Set missing) {
  std::string text = "missing or zero: ";
  bool first = true;
  for (const Part part : missing.in_check_order()) {
    if (!first) text += ", ";
    first = false;
    // A skill's key alone would not say what is absent, so ranks get a prefix: attack and windmill
    // give "missing or zero: attack, rank of windmill".
    if (part_skill(part)) text += "rank of ";
    text += part_key(part);
  }
  return text;
}

} // namespace veltrane
