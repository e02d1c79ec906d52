#include "explain.h"

#include "core/rank_scale.h"
#include "core/target_table.h"
#include "result_json.h"
#include "setup_json.h"
#include "words.h"

#include <utility>

namespace veltrane {
namespace {

// What each base is, for the steps that make the bases a row reads, in the
// order they are made.
struct Base_Step {
  Step step;
  std::string_view label;
  std::string_view formula;
  double Base_Damage::*value; // where the base damage holds it; none for the terms and the factor
};
// clang-format off
constexpr Base_Step base_steps[] = {
    {Step::Attack_Term,       "공격 항",                         "attack - defence + base_offset",  nullptr},
    {Step::Extra_Term,        "추가 피해 항",                    "extra × 6.25",                    nullptr},
    {Step::Balance_Factor,    "밸런스 비율",                     "balance ÷ 100",                   nullptr},
    {Step::Max_With_Extra,    "최대 기본 데미지 (추가 피해 포함)", "attack_term + extra_term",        &Base_Damage::max_with_extra},
    {Step::Min_With_Extra,    "최소 기본 데미지 (추가 피해 포함)", "max_with_extra × balance_factor", &Base_Damage::min_with_extra},
    {Step::Min_Without_Extra, "최소 기본 데미지 (추가 피해 없이)", "attack_term × balance_factor",    &Base_Damage::min_without_extra},
    {Step::Max_Without_Extra, "최대 기본 데미지 (추가 피해 없이)", "attack_term",                     &Base_Damage::max_without_extra},
};
// clang-format on

// The Korean word of each name the steps and their formulas use, so that a
// player reads the breakdown in the page's language; the names themselves stay
// in the JSON for tools. A part's key is named by its label ("공격력", "베어
// 블로어"), a value of the row by its heading, a base by its step's label.
// clang-format off
constexpr std::pair<std::string_view, std::string_view> term_words[] = {
    {"defence",              "방어력"},
    {"base_offset",          "기본 보정값"},
    {"coefficient",          "계수"},
    {"c",                    "계수"},
    {"m",                    "랭크 배율"},
    {"p",                    "배율 적용"},
    {"f",                    "민첩 보정"},
    {"factored",             "민첩 보정 적용"},
    {"crit_multiplier",      "크리티컬 배율"},
    {"fury_agility_factor",  "퓨리의 민첩 보정"},
    {"spear_agility_factor", "듀얼스피어의 민첩 보정"},
};
// clang-format on

std::string_view term_word(std::string_view name) {
  for (const auto &[term, word] : term_words)
    if (term == name) return word;
  for (const Base_Step &b : base_steps)
    if (step_name(b.step) == name) return b.label;
  for (const Value_Kind kind : value_kinds)
    if (value_name(kind) == name) return value_heading(kind);
  if (const auto part = part_named(name)) return part_label(*part);
  return name;
}

// A formula or an operand's name with each name in it (a run of Latin letters,
// digits, '_' and '-' that starts with a letter) as its Korean word; the
// operators, numbers and rank labels stay as they are.
std::string korean_text(std::string_view text) {
  const auto letter = [](char c) { return c >= 'a' && c <= 'z'; };
  const auto in_name = [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-'; };
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (!letter(text[i])) {
      out += text[i++];
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && in_name(text[end]))
      ++end;
    out += term_word(text.substr(i, end - i));
    i = end;
  }
  return out;
}

std::string number(double value) { return std::string(shortest_text(value).view()); }

std::string_view operator_text(char op) {
  switch (op) {
  case '+': return "+";
  case '-': return "-";
  case '*': return "×";
  case '/': break;
  }
  return "÷";
}

// The operations a calculation made, heard in order, each under the step it makes.
struct Heard {
  std::vector<std::pair<Step, Explained_Operation>> operations;

  auto recorder() {
    return [this](Step step, double left, char op, double right, double result) {
      operations.push_back({step, {left, op, right, result}});
    };
  }
  std::vector<Explained_Operation> of(Step step) const {
    std::vector<Explained_Operation> found;
    for (const auto &[heard_step, operation] : operations)
      if (heard_step == step) found.push_back(operation);
    return found;
  }
};

std::string rank_text(const Damage_Input &input, Skill skill) {
  return std::string(skill_name(skill)) + " " +
         std::string(rank_scale(skill).labels[static_cast<std::size_t>(input.rank(skill))]);
}

Explained_Step step(Step id, std::string_view label, std::string formula) {
  Explained_Step s;
  s.step = id;
  s.label = label;
  s.formula = std::move(formula);
  return s;
}

// The bases the row reads, as the model computes them, with what makes them.
void explain_bases(Explanation &e, const Attack_Row &row, const Base_Damage &base, const Heard &heard) {
  const Damage_Input &input = e.setup.input;
  const Target &target = Target_Table[static_cast<std::size_t>(input.target_position)];
  const bool extra = row.min_base == Min_Base::WithExtra || row.max_base == Max_Base::WithExtra;
  for (const Base_Step &b : base_steps) {
    const bool read = b.step == Step::Attack_Term || b.step == Step::Balance_Factor ||
                      b.step == base_step(row.min_base) || b.step == base_step(row.max_base) ||
                      (extra && (b.step == Step::Extra_Term || b.step == Step::Max_With_Extra));
    if (!read) continue;
    Explained_Step s = step(b.step, b.label, std::string(b.formula));
    s.operations = heard.of(b.step);
    if (b.step == Step::Attack_Term)
      s.operands = {{"attack", static_cast<double>(input.attack)},
                    {"defence", static_cast<double>(target.defence)},
                    {"base_offset", static_cast<double>(e.base_offset)}};
    else if (b.step == Step::Extra_Term)
      s.operands = {{"extra", static_cast<double>(input.extra_damage)}};
    else if (b.step == Step::Balance_Factor)
      s.operands = {{"balance", static_cast<double>(input.balance)}};
    if (!s.operations.empty())
      s.value = s.operations.back().result;
    else if (b.value)
      s.value = base.*b.value;
    s.value_in_heading = s.operations.empty();
    e.steps.push_back(std::move(s));
  }
}

// c, then m and p: the coefficient, the rank multiplier by the row's rule,
// and the two multiplied.
void explain_multiplier(Explanation &e, const Row_Trace &t) {
  const Damage_Input &input = e.setup.input;
  const Row_Multiplier &rule = t.rule;
  Explained_Step c = step(Step::Coefficient, "계수", "coefficient");
  c.value = t.coefficient;
  c.value_in_heading = true;
  e.steps.push_back(c);
  if (rule.rule == Multiplier_Rule::Sum_Less_One) {
    Explained_Step m = step(Step::Rank_Multiplier, "랭크 배율",
                            "(" + std::string(skill_name(rule.first)) + " + " +
                                std::string(skill_name(rule.second)) + ") - 1");
    m.operands = {{rank_text(input, rule.first), t.first_multiplier},
                  {rank_text(input, rule.second), t.second_multiplier}};
    m.operations = {{t.first_multiplier, '+', t.second_multiplier, t.multiplier_sum},
                    {t.multiplier_sum, '-', 1.0, t.multiplier}};
    m.value = t.multiplier;
    e.steps.push_back(m);
  } else if (rule.rule == Multiplier_Rule::One_Skill) {
    Explained_Step m = step(Step::Rank_Multiplier, "랭크 배율", rank_text(input, rule.first));
    m.value = t.multiplier;
    m.value_in_heading = true;
    e.steps.push_back(m);
  }
  if (rule.rule != Multiplier_Rule::None) {
    Explained_Step p = step(Step::Product, "배율 적용", "m × c");
    p.operations = {{t.multiplier, '*', t.coefficient, t.product}};
    p.value = t.product;
    e.steps.push_back(p);
  } else {
    Explained_Step p = step(Step::Product, "배율 적용", "c (랭크 배율이 없는 행)");
    p.value = t.product;
    p.value_in_heading = true;
    e.steps.push_back(p);
  }
}

// f, and p × f where the row has an agility factor. Returns how the values'
// formulas name what they multiply: "p" or "(p × f)".
std::string explain_agility(Explanation &e, const Row_Trace &t) {
  if (t.agility == Agility_Factor::None) {
    Explained_Step f = step(Step::Agility, "민첩 보정", "없음 (민첩 보정이 없는 행)");
    f.value = 1.0;
    e.steps.push_back(f);
    return "p";
  }
  const std::int32_t agility = e.setup.input.agility;
  const Step factor = factor_step(t.agility);
  Heard heard;
  if (factor == Step::Fury_Agility_Factor)
    fury_agility_factor(agility, heard.recorder());
  else
    spear_agility_factor(agility, heard.recorder());
  Explained_Step f =
      step(Step::Agility, "민첩 보정", std::string(step_name(factor)) + " (agility " + number(agility) + ")");
  f.operations = heard.of(factor);
  f.value = t.agility_factor;
  f.value_in_heading = true;
  e.steps.push_back(f);
  Explained_Step pf = step(Step::Factored, "민첩 보정 적용", "p × f");
  pf.operations = {{t.product, '*', t.agility_factor, t.factored}};
  pf.value = t.factored;
  e.steps.push_back(pf);
  return "(p × f)";
}

void explain_critical(Explanation &e, const Row_Trace &t) {
  const Damage_Input &input = e.setup.input;
  const double critical_hit = rank_multiplier(Skill::CriticalHit, input.rank(Skill::CriticalHit));
  Heard heard;
  crit_multiplier(critical_hit, input.will, heard.recorder());
  Explained_Step k = step(Step::Crit_Multiplier, "크리티컬 배율", "critical-hit + will × 0.03 ÷ 200");
  k.operands = {{rank_text(input, Skill::CriticalHit), critical_hit},
                {"will", static_cast<double>(input.will)}};
  k.operations = heard.of(Step::Crit_Multiplier);
  k.value = t.crit_multiplier;
  e.steps.push_back(k);
}

// The row's shown values, each one multiplication away from what makes it.
void explain_values(Explanation &e, const Row_Trace &t, const std::string &factored) {
  const auto value = [&](Value_Kind kind, std::string formula, double left, double right, double result) {
    Explained_Step v = step(value_step(kind), value_heading(kind), std::move(formula));
    v.operations = {{left, '*', right, result}};
    v.value = result;
    v.shown = to_display_int(result);
    e.steps.push_back(std::move(v));
  };
  value(Value_Kind::Normal_Min, factored + " × " + std::string(base_name(t.min_base)), t.factored,
        t.min_base_value, t.normal_min);
  if (t.has_critical)
    value(Value_Kind::Critical_Min, "normal_min × crit_multiplier", t.normal_min, t.crit_multiplier,
          t.critical_min);
  value(Value_Kind::Normal_Max, factored + " × " + std::string(base_name(t.max_base)), t.factored,
        t.max_base_value, t.normal_max);
  if (t.has_critical)
    value(Value_Kind::Critical_Max, "normal_max × crit_multiplier", t.normal_max, t.crit_multiplier,
          t.critical_max);
}

} // namespace

Explanation explain(const Setup &setup, std::int32_t row_number) {
  Explanation e;
  e.setup = setup;
  e.row = row_number;
  const Damage_Input &input = setup.input;
  const Attack_Row &row = attack_table(input.weapon)[static_cast<std::size_t>(row_number - 1)];
  e.label = row.label;
  e.base_offset = base_offset(setup);
  Heard heard;
  const Base_Damage base = compute_base_damage(input, e.base_offset, heard.recorder());
  explain_bases(e, row, base, heard);
  // The row's own steps, from the model's trace of it.
  const Row_Trace t = trace_row(row, input, base, row_factors(input));
  explain_multiplier(e, t);
  const std::string factored = explain_agility(e, t);
  if (t.has_critical) explain_critical(e, t);
  explain_values(e, t, factored);
  return e;
}

std::vector<std::string> explanation_lines(const Explanation &e) {
  const Damage_Input &input = e.setup.input;
  const Target &target = Target_Table[static_cast<std::size_t>(input.target_position)];
  std::vector<std::string> lines;
  lines.push_back(std::string(weapon_label(input.weapon)) + " " + row_title(e.row, e.label));
  lines.push_back(std::string(part_label(Part::Target)) + " " + std::to_string(input.target_position) + " " +
                  target_text(target) + ", " + std::string(term_word("base_offset")) + " " +
                  std::to_string(e.base_offset));
  for (const Explained_Step &s : e.steps) {
    // Each step by its label and what makes it, in Korean; a formula that is
    // only the step's own word ("계수") is not said twice.
    const std::string formula = korean_text(s.formula);
    std::string heading = formula == s.label ? s.label : s.label + " = " + formula;
    if (s.value_in_heading) heading += " = " + number(s.value);
    lines.push_back(std::move(heading));
    if (!s.operands.empty()) {
      std::string operands = " ";
      for (const Explained_Operand &o : s.operands)
        operands += (operands.size() > 1 ? ", " : " ") + korean_text(o.name) + " = " + number(o.value);
      lines.push_back(std::move(operands));
    }
    for (const Explained_Operation &o : s.operations) {
      std::string line = "  " + number(o.left) + " " + std::string(operator_text(o.op)) + " " +
                         number(o.right) + " = " + number(o.result);
      if (s.shown) line += " → " + std::string(s.shown->text().view());
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

void write_explanation_json(const Explanation &e, Json_Writer &json) {
  json.begin_object();
  json.key("input");
  write_setup_json(read_fields(e.setup), json);
  write_result_head(e.setup, json);
  json.key("base_offset");
  json.integer(e.base_offset);
  json.key("row");
  json.integer(e.row);
  json.key("label");
  json.string(e.label);
  json.key("steps");
  json.begin_array();
  for (const Explained_Step &s : e.steps) {
    json.begin_object();
    json.key("name");
    json.string(step_name(s.step));
    json.key("label");
    json.string(s.label);
    json.key("formula");
    json.string(s.formula);
    json.key("formula_text");
    json.string(korean_text(s.formula));
    json.key("operands");
    json.begin_array();
    for (const Explained_Operand &o : s.operands) {
      json.begin_object();
      json.key("name");
      json.string(o.name);
      json.key("label");
      json.string(korean_text(o.name));
      json.key("value");
      json.number(o.value);
      json.end_object();
    }
    json.end_array();
    json.key("operations");
    json.begin_array();
    for (const Explained_Operation &o : s.operations) {
      json.begin_object();
      json.key("left");
      json.number(o.left);
      json.key("op");
      json.string(std::string_view(&o.op, 1));
      json.key("right");
      json.number(o.right);
      json.key("result");
      json.number(o.result);
      json.end_object();
    }
    json.end_array();
    json.key("value");
    json.number(s.value);
    if (s.shown) {
      json.key("shown");
      json.shown(*s.shown);
    }
    json.end_object();
  }
  json.end_array();
  // The same breakdown as the lines the text format prints, for a front end
  // that shows it as text (the page's breakdown does).
  json.key("lines");
  json.begin_array();
  for (const std::string &line : explanation_lines(e))
    json.string(line);
  json.end_array();
  json.end_object();
}

} // namespace veltrane
