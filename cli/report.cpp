#include "report.h"

#include "text_width.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>

namespace veltrane::cli {
namespace {

using Json = nlohmann::ordered_json;

// The shortest text that reads back as the same double.
std::string shortest(double value) {
  std::array<char, 32> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string shown_text(double value) { return std::string(to_display_int(value).text().view()); }

std::string_view weapon_label(Weapon weapon) {
  return weapon == Weapon::DualSword ? "듀얼소드" : "듀얼스피어";
}

std::int32_t base_offset(bool liberate) { return liberate ? liberate_base_offset : normal_base_offset; }

Evaluation evaluate(const Damage_Input &input, std::span<const Attack_Row> table, bool liberate) {
  Evaluation evaluation;
  evaluation.target_position = input.target_position;
  evaluation.base = compute_base_damage(input, base_offset(liberate));
  const Row_Factors factors = row_factors(input);
  evaluation.rows.reserve(table.size());
  for (const Attack_Row &row : table)
    evaluation.rows.push_back(evaluate_row(row, input, evaluation.base, factors));
  return evaluation;
}

// The four values of a row in the order they are shown, with the critical ones
// absent where the row has none.
struct Shown_Row {
  std::array<double, 4> values;
  std::array<bool, 4> present;
};

Shown_Row shown_row(const Attack_Row &row, const Row_Values &v) {
  return {{v.normal_min, v.critical_min, v.normal_max, v.critical_max},
          {true, row.has_critical, true, row.has_critical}};
}

constexpr std::array<std::string_view, 4> value_headings{"일반 최소", "크리티컬 최소", "일반 최대",
                                                         "크리티컬 최대"};

void pad(std::ostream &out, std::size_t columns) {
  for (std::size_t i = 0; i < columns; ++i)
    out << ' ';
}

// Left-aligned in a field of the given terminal width.
void write_left(std::ostream &out, std::string_view text, std::size_t width) {
  out << text;
  pad(out, width - std::min(width, display_width(text)));
}

void write_right(std::ostream &out, std::string_view text, std::size_t width) {
  pad(out, width - std::min(width, display_width(text)));
  out << text;
}

void write_text_block(const Calculation &calculation, const Evaluation &evaluation, std::ostream &out) {
  const Target &target = Target_Table[static_cast<std::size_t>(evaluation.target_position)];
  out << weapon_label(calculation.weapon);
  if (calculation.weapon == Weapon::DualSpear)
    out << " (리버레이트 " << (calculation.liberate ? "On" : "Off") << ")";
  out << "\n대상체 " << evaluation.target_position << " " << target.label << " (방어력 " << target.defence
      << ")\n";
  const Base_Damage &b = evaluation.base;
  out << "기본 데미지 최소 " << shortest(b.min_with_extra) << " (추가 피해 없이 "
      << shortest(b.min_without_extra) << "), 최대 " << shortest(b.max_with_extra) << " (추가 피해 없이 "
      << shortest(b.max_without_extra) << ")\n\n";

  const std::span<const Attack_Row> table = calculation.table;
  std::vector<std::array<std::string, 4>> cells(table.size());
  std::size_t label_width = display_width("공격");
  std::array<std::size_t, 4> widths{};
  for (std::size_t k = 0; k < 4; ++k)
    widths[k] = display_width(value_headings[k]);
  for (std::size_t i = 0; i < table.size(); ++i) {
    label_width = std::max(label_width, display_width(table[i].label));
    const Shown_Row row = shown_row(table[i], evaluation.rows[i]);
    for (std::size_t k = 0; k < 4; ++k) {
      cells[i][k] = row.present[k] ? shown_text(row.values[k]) : "-";
      widths[k] = std::max(widths[k], cells[i][k].size());
    }
  }
  const std::size_t number_width = std::to_string(table.size()).size();

  write_right(out, "#", number_width);
  out << "  ";
  write_left(out, "공격", label_width);
  for (std::size_t k = 0; k < 4; ++k) {
    out << "  ";
    write_right(out, value_headings[k], widths[k]);
  }
  out << '\n';
  for (std::size_t i = 0; i < table.size(); ++i) {
    write_right(out, std::to_string(i + 1), number_width);
    out << "  ";
    write_left(out, table[i].label, label_width);
    for (std::size_t k = 0; k < 4; ++k) {
      out << "  ";
      write_right(out, cells[i][k], widths[k]);
    }
    out << '\n';
  }
}

// nlohmann-json writes a double with Grisu2, which for about one double in a
// hundred gives a longer text than the shortest that reads back the same
// (4486.2125000000005 for 4486.212500000001) and adds ".0" to whole ones. So a
// base damage goes into the document as a marked string, and once the library
// has written the document each marked string is replaced by std::to_chars's
// text of its double. The mark (U+001F) occurs in no text of the program.
class Double_Slots {
public:
  Json slot(double value) {
    texts_.push_back(shortest(value));
    return std::string(1, '\x1f') + std::to_string(texts_.size() - 1);
  }

  std::string fill(const std::string &dumped) const {
    static constexpr std::string_view mark = "\"\\u001f";
    std::string result;
    result.reserve(dumped.size());
    std::size_t from = 0;
    for (std::size_t at = dumped.find(mark); at != std::string::npos; at = dumped.find(mark, from)) {
      result.append(dumped, from, at - from);
      const std::size_t digits = at + mark.size();
      const std::size_t close = dumped.find('"', digits);
      std::size_t index = 0;
      std::from_chars(dumped.data() + digits, dumped.data() + close, index);
      result += texts_[index];
      from = close + 1;
    }
    result.append(dumped, from, std::string::npos);
    return result;
  }

private:
  std::vector<std::string> texts_;
};

// A shown number as a JSON integer; one beyond 64 bits (absurd inputs only) as
// a string of its digits.
Json shown_json(double value) {
  const Display_Int shown = to_display_int(value);
  if (shown.fits_int64()) return shown.to_int64();
  return std::string(shown.text().view());
}

Json evaluation_json(const Calculation &calculation, const Evaluation &evaluation, Double_Slots &doubles) {
  const Target &target = Target_Table[static_cast<std::size_t>(evaluation.target_position)];
  Json object;
  object["weapon"] = weapon_name(calculation.weapon);
  object["liberate"] = calculation.liberate;
  object["target"] = {
      {"position", evaluation.target_position}, {"label", target.label}, {"defence", target.defence}};
  const Base_Damage &b = evaluation.base;
  object["base_damage"] = {{"min_with_extra", doubles.slot(b.min_with_extra)},
                           {"min_without_extra", doubles.slot(b.min_without_extra)},
                           {"max_with_extra", doubles.slot(b.max_with_extra)},
                           {"max_without_extra", doubles.slot(b.max_without_extra)}};
  Json rows = Json::array();
  for (std::size_t i = 0; i < calculation.table.size(); ++i) {
    const Attack_Row &row = calculation.table[i];
    const Row_Values &v = evaluation.rows[i];
    rows.push_back({{"label", row.label},
                    {"normal_min", shown_json(v.normal_min)},
                    {"critical_min", row.has_critical ? shown_json(v.critical_min) : Json(nullptr)},
                    {"normal_max", shown_json(v.normal_max)},
                    {"critical_max", row.has_critical ? shown_json(v.critical_max) : Json(nullptr)}});
  }
  object["rows"] = std::move(rows);
  return object;
}

// A CSV field: quoted when it holds a comma, a quote or a line break (two
// target labels hold commas), with its quotes doubled.
std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

// --- explanation ---

const char *base_name_min(Min_Base kind) {
  return kind == Min_Base::WithExtra ? "min_with_extra" : "min_without_extra";
}
const char *base_name_max(Max_Base kind) {
  return kind == Max_Base::WithExtra ? "max_with_extra" : "max_without_extra";
}
double base_value_min(Min_Base kind, const Base_Damage &b) {
  return kind == Min_Base::WithExtra ? b.min_with_extra : b.min_without_extra;
}
double base_value_max(Max_Base kind, const Base_Damage &b) {
  return kind == Max_Base::WithExtra ? b.max_with_extra : b.max_without_extra;
}

std::string skill_term(Skill skill, const Damage_Input &input) {
  const std::int32_t position = input.rank(skill);
  return std::string(skill_name(skill)) + " " +
         std::string(rank_scale(skill).labels[static_cast<std::size_t>(position)]) + " = " +
         shortest(rank_multiplier(skill, position));
}

} // namespace

std::span<const Attack_Row> table_of(Weapon weapon) {
  if (weapon == Weapon::DualSword) return Sword_Table;
  return Spear_Table;
}

Calculation calculate(const Request &request) {
  Calculation calculation;
  calculation.weapon = request.input.weapon;
  calculation.liberate = request.liberate;
  calculation.table = table_of(request.input.weapon);
  if (!request.all_targets) {
    calculation.evaluations.push_back(evaluate(request.input, calculation.table, request.liberate));
    return calculation;
  }
  Damage_Input input = request.input;
  calculation.evaluations.reserve(Target_Table.size());
  for (std::int32_t position = 0; position < target_count; ++position) {
    input.target_position = position;
    calculation.evaluations.push_back(evaluate(input, calculation.table, request.liberate));
  }
  return calculation;
}

void write_text(const Calculation &calculation, std::ostream &out) {
  bool first = true;
  for (const Evaluation &evaluation : calculation.evaluations) {
    if (!first) out << '\n';
    first = false;
    write_text_block(calculation, evaluation, out);
  }
}

void write_json(const Calculation &calculation, std::ostream &out) {
  Double_Slots doubles;
  Json document;
  if (calculation.evaluations.size() == 1) {
    document = evaluation_json(calculation, calculation.evaluations.front(), doubles);
  } else {
    document = Json::array();
    for (const Evaluation &evaluation : calculation.evaluations)
      document.push_back(evaluation_json(calculation, evaluation, doubles));
  }
  out << doubles.fill(document.dump(2)) << '\n';
}

void write_csv(const Calculation &calculation, std::ostream &out) {
  out << "weapon,liberate,target_position,target_label,defence,row,label,"
         "normal_min,critical_min,normal_max,critical_max\n";
  for (const Evaluation &evaluation : calculation.evaluations) {
    const Target &target = Target_Table[static_cast<std::size_t>(evaluation.target_position)];
    for (std::size_t i = 0; i < calculation.table.size(); ++i) {
      const Attack_Row &row = calculation.table[i];
      const Shown_Row shown = shown_row(row, evaluation.rows[i]);
      out << weapon_name(calculation.weapon) << ',' << (calculation.liberate ? "true" : "false") << ','
          << evaluation.target_position << ',' << csv_field(target.label) << ',' << target.defence << ','
          << i + 1 << ',' << csv_field(row.label);
      for (std::size_t k = 0; k < 4; ++k) {
        out << ',';
        if (shown.present[k]) out << shown_text(shown.values[k]);
      }
      out << '\n';
    }
  }
}

void write_explanation(const Request &request, std::ostream &out) {
  const Damage_Input &input = request.input;
  const std::span<const Attack_Row> table = table_of(input.weapon);
  const std::size_t index = static_cast<std::size_t>(request.explain_row - 1);
  const Attack_Row &row = table[index];
  const Target &target = Target_Table[static_cast<std::size_t>(input.target_position)];
  const std::int32_t offset = base_offset(request.liberate);
  const Base_Damage base = compute_base_damage(input, offset);
  const Row_Factors factors = row_factors(input);
  // The model's own trace, so no step is computed twice in two places.
  const Row_Trace t = trace_row(row, input, base, factors);

  out << weapon_label(input.weapon) << " " << request.explain_row << "행 \"" << row.label << "\"\n";
  out << "대상체 " << input.target_position << " " << target.label << " (방어력 " << target.defence
      << "), base_offset " << offset << "\n";
  out << "c = coefficient = " << shortest(row.coefficient) << "\n";

  const Row_Multiplier &rule = row.row_multiplier;
  if (rule.skills == 2) {
    out << "m = (" << skill_name(rule.first) << " + " << skill_name(rule.second) << ") - 1\n";
    out << "  " << skill_term(rule.first, input) << ", " << skill_term(rule.second, input) << "\n";
    out << "  " << shortest(rank_multiplier(rule.first, input.rank(rule.first))) << " + "
        << shortest(rank_multiplier(rule.second, input.rank(rule.second))) << " = "
        << shortest(t.multiplier_sum) << "\n";
    out << "  " << shortest(t.multiplier_sum) << " - 1 = " << shortest(t.multiplier) << "\n";
  } else if (rule.skills == 1) {
    out << "m = " << skill_term(rule.first, input) << "\n";
  }
  if (rule.skills != 0) {
    out << "p = m × c\n";
    out << "  " << shortest(t.multiplier) << " × " << shortest(row.coefficient) << " = "
        << shortest(t.product) << "\n";
  } else {
    out << "p = c = " << shortest(t.product) << " (배율 없음)\n";
  }

  std::string f_name = "p";
  switch (row.agility_factor) {
  case Agility_Factor::None: out << "f: 없음 (민첩 보정이 없는 행)\n"; break;
  case Agility_Factor::Fury:
  case Agility_Factor::Spear: {
    const bool fury = row.agility_factor == Agility_Factor::Fury;
    const double f = fury ? factors.fury_agility_factor : factors.spear_agility_factor;
    out << "f = " << (fury ? "fury_agility_factor" : "spear_agility_factor") << " (agility " << input.agility
        << ") = " << shortest(f) << "\n";
    out << "p × f\n";
    out << "  " << shortest(t.product) << " × " << shortest(f) << " = " << shortest(t.factored) << "\n";
    f_name = "(p × f)";
    break;
  }
  }
  if (row.has_critical)
    out << "crit_multiplier (critical-hit "
        << rank_scale(Skill::CriticalHit).labels[static_cast<std::size_t>(input.rank(Skill::CriticalHit))]
        << ", will " << input.will << ") = " << shortest(factors.crit_multiplier) << "\n";

  const auto step = [&](std::string_view heading, std::string_view formula, double a, double b,
                        double result) {
    out << heading << " = " << formula << "\n";
    out << "  " << shortest(a) << " × " << shortest(b) << " = " << shortest(result) << " → "
        << shown_text(result) << "\n";
  };
  const std::string min_formula = f_name + " × " + base_name_min(row.min_base);
  const std::string max_formula = f_name + " × " + base_name_max(row.max_base);
  step("일반 최소", min_formula, t.factored, base_value_min(row.min_base, base), t.normal_min);
  if (row.has_critical)
    step("크리티컬 최소", "일반 최소 × crit_multiplier", t.normal_min, factors.crit_multiplier,
         t.critical_min);
  step("일반 최대", max_formula, t.factored, base_value_max(row.max_base, base), t.normal_max);
  if (row.has_critical)
    step("크리티컬 최대", "일반 최대 × crit_multiplier", t.normal_max, factors.crit_multiplier,
         t.critical_max);
}

} // namespace veltrane::cli
