#include "reach.h"

#include "advice.h"
#include "core/attack_table.h"
#include "core/base_damage.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "core/target_table.h"
#include "json_writer.h"
#include "result_json.h"
#include "setup.h"
#include "setup_evaluation.h"
#include "sweep.h"
#include "words.h"

#include <limits>

namespace veltrane {
namespace {

constexpr std::int64_t int32_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t int32_max = std::numeric_limits<std::int32_t>::max();

Setup with_statistic(Setup setup, Statistic statistic, std::int32_t value) {
  statistic_of(setup.input, statistic) = value;
  return setup;
}

Display_Int shown_value(const Setup &setup, const Reach_Goal &goal) {
  const Evaluation evaluation = evaluate(setup);
  return to_display_int(value_of(evaluation.rows()[static_cast<std::size_t>(goal.row - 1)], goal.kind));
}

bool is_critical(Value_Kind kind) {
  return kind == Value_Kind::Critical_Min || kind == Value_Kind::Critical_Max;
}
bool is_min(Value_Kind kind) { return kind == Value_Kind::Normal_Min || kind == Value_Kind::Critical_Min; }

// Why each answer is exact: how a statistic reaches a shown value.
//
// A shown value is to_display_int of a double, truncation toward zero kept as
// a whole number (no wrap past 32 bits), so it never falls as the double
// rises. Every step from a statistic to that double is one IEEE operation
// rounded to nearest, and rounding to nearest is monotone: x <= y gives
// round(x) <= round(y). So x -> round(x + c) never falls, and x -> round(x * c)
// never falls for c > 0, never rises for c < 0 and is 0 for c = 0. A 32-bit
// integer converts to double exactly, attack - defence + offset is exact in 64
// bits, and will x 0.03, / 200, + the rank's multiplier (and agility x 0.01,
// / 38 or x 0.03125, + 1) are each one such step.
//
// Each statistic enters the value through one operand of one chain, and every
// other operand of that chain is held (it does not read the statistic):
//   attack:  T = attack - defence + offset; B = T, round(T + E), or those
//            x balance_factor; v = round(K x B); critical round(v x crit).
//   balance: balance_factor = balance / 100, read by the minimum bases only:
//            B = round(X x balance_factor), X = T or round(T + E); then K, crit.
//   will:    crit = round(multiplier + round(round(will x 0.03) / 200)), read by
//            the critical values only: round(v x crit).
//   agility: f, read by the rows with an agility factor: round(P x f), then B,
//            then crit.
//   extra:   E = extra x 6.25; S = round(T + E), read by the bases with extra
//            damage: B = S or round(S x balance_factor); then K, crit.
// (K = the row's P x f, P = m x c or c.) So the shown value is a monotone
// function of the statistic over the whole 32-bit range, and its direction is
// the product of the signs of the held factors it is multiplied by after the
// statistic enters: all positive, it never falls, and binary search for the
// least value that shows N is exact; one of them 0, it is 0 throughout; an odd
// number of them negative, it never rises, and "the least value" would be a
// guess at which end the player meant, so the answer names those factors.
// No sum of two terms that both read the statistic occurs, so no piece of the
// range behaves otherwise than the whole.
//
// The held factors of a row's value as the statistic varies, in the order the
// chain multiplies by them; nothing when the value does not read it.
struct Held {
  bool reads = false;
  std::vector<Held_Factor> factors;
};

Held held_factors(const Row_Trace &trace, const Attack_Row &row, Statistic statistic, Value_Kind kind,
                  const Damage_Input &input) {
  Held held;
  const bool minimum = is_min(kind);
  const bool with_extra = minimum ? row.min_base == Min_Base::WithExtra : row.max_base == Max_Base::WithExtra;
  const double balance_factor = static_cast<double>(input.balance) / 100.0;
  const double base = minimum ? trace.min_base_value : trace.max_base_value;
  const double normal = minimum ? trace.normal_min : trace.normal_max;
  const auto add = [&](std::string_view name, double value) { held.factors.push_back({name, value}); };
  // What follows the base in every chain: K, then the critical multiplier.
  const auto after_base = [&] {
    add("multiplier x coefficient", trace.product);
    if (row.agility_factor != Agility_Factor::None)
      add(step_name(factor_step(row.agility_factor)), trace.agility_factor);
    if (is_critical(kind)) add(step_name(Step::Crit_Multiplier), trace.crit_multiplier);
  };
  switch (statistic) {
  case Statistic::Attack:
    held.reads = true;
    if (minimum) add("balance_factor", balance_factor);
    after_base();
    break;
  case Statistic::Extra:
    held.reads = with_extra;
    if (minimum) add("balance_factor", balance_factor);
    after_base();
    break;
  case Statistic::Balance:
    held.reads = minimum;
    // X, the base before the balance factor: the maximum base of the same kind.
    add(base_name(row.max_base), trace.max_base_value);
    after_base();
    break;
  case Statistic::Agility:
    held.reads = row.agility_factor != Agility_Factor::None;
    add("multiplier x coefficient", trace.product);
    add(minimum ? base_name(row.min_base) : base_name(row.max_base), base);
    if (is_critical(kind)) add(step_name(Step::Crit_Multiplier), trace.crit_multiplier);
    break;
  case Statistic::Will:
    held.reads = is_critical(kind);
    add(value_name(minimum ? Value_Kind::Normal_Min : Value_Kind::Normal_Max), normal);
    break;
  }
  return held;
}

// A statistic the calculator refuses at 0 (all but extra damage).
bool zero_refused(Statistic statistic) { return statistic != Statistic::Extra; }

std::string statistic_words(Statistic statistic) { return std::string(statistic_label(statistic)); }

std::string goal_words(const Reach_Goal &goal, std::span<const Attack_Row> table) {
  return row_title(goal.row, table[static_cast<std::size_t>(goal.row - 1)].label) + " " +
         std::string(value_heading(goal.kind));
}

std::string factor_list(const std::vector<Held_Factor> &factors) {
  std::string list;
  for (const Held_Factor &factor : factors) {
    if (!list.empty()) list += ", ";
    list += std::string(factor.name) + " " + std::string(shortest_text(factor.value).view());
  }
  return list;
}

std::string_view outcome_name(Statistic_Reach::Outcome outcome) {
  switch (outcome) {
  case Statistic_Reach::Outcome::Reached: return "reached";
  case Statistic_Reach::Outcome::Unreachable: return "unreachable";
  case Statistic_Reach::Outcome::Not_Read: return "not-read";
  case Statistic_Reach::Outcome::Flat: return "flat";
  case Statistic_Reach::Outcome::Falling: break;
  }
  return "falling";
}

void write_goal_json(const Reach_Goal &goal, std::span<const Attack_Row> table, Json_Writer &json) {
  json.key("row");
  json.integer(goal.row);
  json.key("label");
  json.string(table[static_cast<std::size_t>(goal.row - 1)].label);
  json.key("value");
  json.string(value_name(goal.kind));
  json.key("at_least");
  json.integer(goal.at_least);
}

void write_lines_json(const std::vector<std::string> &lines, Json_Writer &json) {
  json.key("text");
  json.begin_array();
  for (const std::string &line : lines)
    json.string(line);
  json.end_array();
}

} // namespace

std::optional<std::string> reach_goal_fault(Weapon weapon, const Reach_Goal &goal) {
  if (auto fault = row_fault(weapon, goal.row)) return fault;
  if (row_has(attack_table(weapon)[static_cast<std::size_t>(goal.row - 1)], goal.kind)) return std::nullopt;
  return "row " + std::to_string(goal.row) + " has no critical values";
}

bool shows_at_least(Display_Int shown, std::int64_t n) {
  // Whole doubles from -2^63 up to below 2^63 convert to int64 exactly; past
  // them the comparison is known without converting.
  constexpr double two_63 = 9223372036854775808.0;
  const double whole = shown.value();
  if (whole >= two_63) return true;
  if (whole < -two_63) return false;
  return static_cast<std::int64_t>(whole) >= n;
}

Statistic_Reach reach_statistic(const Setup &setup, Statistic statistic, const Reach_Goal &goal) {
  Statistic_Reach reach;
  reach.statistic = statistic;
  reach.goal = goal;
  // The held factors do not depend on the statistic's own value; 1 is one the
  // calculator accepts for every statistic.
  const Setup held_setup = with_statistic(setup, statistic, 1);
  const Attack_Row &row = attack_table(setup.input.weapon)[static_cast<std::size_t>(goal.row - 1)];
  const Base_Damage base = compute_base_damage(held_setup.input, base_offset(held_setup));
  const Row_Trace trace = trace_row(row, held_setup.input, base, row_factors(held_setup.input));
  Held held = held_factors(trace, row, statistic, goal.kind, held_setup.input);
  if (!held.reads) return reach;
  for (const Held_Factor &factor : held.factors)
    if (factor.value == 0) {
      reach.outcome = Statistic_Reach::Outcome::Flat;
      reach.factors = {factor};
      return reach;
    }
  std::vector<Held_Factor> negative;
  for (const Held_Factor &factor : held.factors)
    if (factor.value < 0) negative.push_back(factor);
  if (negative.size() % 2 == 1) {
    reach.outcome = Statistic_Reach::Outcome::Falling;
    reach.factors = std::move(negative);
    return reach;
  }

  // Rising over the whole range. The values the calculator accepts, in order,
  // are indexed from 0: without 0 where it is refused.
  const bool skip_zero = zero_refused(statistic);
  const std::int64_t count = (int32_max - int32_min + 1) - (skip_zero ? 1 : 0);
  const auto value_at = [&](std::int64_t index) {
    const std::int64_t value = int32_min + index;
    return static_cast<std::int32_t>(skip_zero && value >= 0 ? value + 1 : value);
  };
  const auto shown_at = [&](std::int32_t value) {
    return shown_value(with_statistic(setup, statistic, value), goal);
  };

  const Display_Int most = shown_at(value_at(count - 1));
  if (!shows_at_least(most, goal.at_least)) {
    reach.outcome = Statistic_Reach::Outcome::Unreachable;
    reach.value = value_at(count - 1);
    reach.shown = most;
    return reach;
  }
  // The least index that shows N: lo never shows it (or is -1), hi always does.
  std::int64_t lo = -1, hi = count - 1;
  while (hi - lo > 1) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (shows_at_least(shown_at(value_at(mid)), goal.at_least))
      hi = mid;
    else
      lo = mid;
  }
  reach.outcome = Statistic_Reach::Outcome::Reached;
  reach.value = value_at(hi);
  reach.shown = shown_at(reach.value);
  if (reach.value == int32_min) {
    reach.below = Statistic_Reach::Below::None;
  } else if (skip_zero && reach.value == 1) {
    reach.below = Statistic_Reach::Below::Refused;
  } else {
    reach.below = Statistic_Reach::Below::Shows_Less;
    reach.shown_below = shown_at(reach.value - 1);
  }
  return reach;
}

Target_Reach reach_targets(const Setup &setup, const Reach_Goal &goal) {
  Target_Reach reach;
  reach.goal = goal;
  const auto &order = targets_by_defence();
  Setup each = setup;
  for (std::size_t i = 0; i < order.size(); ++i) {
    each.input.target_position = order[i];
    Target_Reach_Entry &entry = reach.targets[i];
    entry.position = order[i];
    entry.shown = shown_value(each, goal);
    entry.reached = shows_at_least(entry.shown, goal.at_least);
    if (!entry.reached && !reach.first_short) reach.first_short = entry.position;
  }
  return reach;
}

std::vector<std::string> reach_lines(const Statistic_Reach &reach, std::span<const Attack_Row> table) {
  const std::string stat = statistic_words(reach.statistic);
  const std::string goal = goal_words(reach.goal, table);
  const std::string n = std::to_string(reach.goal.at_least);
  const auto shown = [](Display_Int value) { return std::string(value.text().view()); };
  switch (reach.outcome) {
  case Statistic_Reach::Outcome::Reached: {
    std::string line = stat + " " + std::to_string(reach.value) + "부터 " + goal + " " + n + " 이상 (" +
                       std::to_string(reach.value) + ": " + shown(reach.shown);
    switch (reach.below) {
    case Statistic_Reach::Below::Shows_Less:
      line += ", " + std::to_string(reach.value - 1) + ": " + shown(reach.shown_below) + ")";
      break;
    case Statistic_Reach::Below::Refused: line += ", 0: 계산하지 않는 값)"; break;
    case Statistic_Reach::Below::None: line += ", 32비트 값 모두)"; break;
    }
    return {line};
  }
  case Statistic_Reach::Outcome::Unreachable:
    return {"32비트 " + stat + " 값 중 " + goal + " " + n + " 이상인 값이 없습니다 (" +
            std::to_string(reach.value) + ": " + shown(reach.shown) + ")"};
  case Statistic_Reach::Outcome::Not_Read: return {goal + ": " + stat + "에 따라 변하지 않습니다"};
  case Statistic_Reach::Outcome::Flat:
    return {goal + ": " + stat + "에 관계없이 0입니다 (0인 인수: " + factor_list(reach.factors) + ")"};
  case Statistic_Reach::Outcome::Falling: break;
  }
  return {goal + ": " + stat + " 값이 클수록 줄어듭니다 (음수인 인수: " + factor_list(reach.factors) + ")"};
}

std::vector<std::string> reach_lines(const Target_Reach &reach, std::span<const Attack_Row> table) {
  std::vector<std::string> lines;
  const std::string goal =
      goal_words(reach.goal, table) + " " + std::to_string(reach.goal.at_least) + " 이상";
  for (const Target_Reach_Entry &entry : reach.targets)
    lines.push_back(std::string(entry.reached ? "O " : "X ") +
                    target_text(Target_Table[static_cast<std::size_t>(entry.position)]) + ": " +
                    std::string(entry.shown.text().view()));
  const std::string summary =
      reach.first_short ? goal + "이 안 되는 첫 대상 (방어력 순): " +
                              target_text(Target_Table[static_cast<std::size_t>(*reach.first_short)])
                        : goal + ": 모든 대상";
  lines.insert(lines.begin(), summary);
  return lines;
}

void write_reach_json(const Statistic_Reach &reach, std::span<const Attack_Row> table, Json_Writer &json) {
  json.begin_object();
  json.key("vary");
  json.string(statistic_name(reach.statistic));
  write_goal_json(reach.goal, table, json);
  json.key("outcome");
  json.string(outcome_name(reach.outcome));
  const bool answered = reach.outcome == Statistic_Reach::Outcome::Reached ||
                        reach.outcome == Statistic_Reach::Outcome::Unreachable;
  json.key("at");
  if (answered)
    json.integer(reach.value);
  else
    json.null();
  json.key("shown");
  if (answered)
    json.shown(reach.shown);
  else
    json.null();
  json.key("below");
  if (reach.outcome != Statistic_Reach::Outcome::Reached || reach.below == Statistic_Reach::Below::None) {
    json.null();
  } else {
    json.begin_object();
    json.key("at");
    json.integer(std::int64_t{reach.value} - 1);
    if (reach.below == Statistic_Reach::Below::Refused) {
      json.key("refused");
      json.boolean(true);
    } else {
      json.key("shown");
      json.shown(reach.shown_below);
    }
    json.end_object();
  }
  json.key("factors");
  json.begin_array();
  for (const Held_Factor &factor : reach.factors) {
    json.begin_object();
    json.key("name");
    json.string(factor.name);
    json.key("value");
    json.number(factor.value);
    json.end_object();
  }
  json.end_array();
  write_lines_json(reach_lines(reach, table), json);
  json.end_object();
}

void write_reach_json(const Target_Reach &reach, std::span<const Attack_Row> table, Json_Writer &json) {
  json.begin_object();
  json.key("vary");
  json.string("target");
  write_goal_json(reach.goal, table, json);
  json.key("targets");
  json.begin_array();
  for (const Target_Reach_Entry &entry : reach.targets) {
    json.begin_object();
    write_target_keys(entry.position, json);
    json.key("shown");
    json.shown(entry.shown);
    json.key("reached");
    json.boolean(entry.reached);
    json.end_object();
  }
  json.end_array();
  json.key("first_short");
  if (reach.first_short)
    json.integer(*reach.first_short);
  else
    json.null();
  write_lines_json(reach_lines(reach, table), json);
  json.end_object();
}

} // namespace veltrane
