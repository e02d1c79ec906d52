/*
 * Evaluates a request into a Calculation, writes that as text, JSON or CSV, and can also explain
 * one row's numbers step by step. calculate evaluates the setup against one target or against all
 * of them in table order, and the writers only format the results. They read the attack table and
 * the rows of an evaluation with the same index, so the two must match in order. Base damages are
 * printed in full precision, while attack values go through to_display_int first.
 * write_explanation needs no Calculation: it works from the request and prints the model's trace.
 */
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
  // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308, so
  // the buffer cannot be too small and the error code is not tested. to_chars writes no
  // terminator, hence the string made from two pointers.
  std::array<char, 32> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// Copied into a string because the number it is taken from lasts only for this line.
std::string shown_text(double value) { return std::string(to_display_int(value).text().view()); }

// Anything but the sword gets the spear's label, so a further weapon would need its own case.
std::string_view weapon_label(Weapon weapon) {
  return weapon == Weapon::DualSword ? "듀얼소드" : "듀얼스피어";
}

// In the order of value_kinds: the table writer uses one index for the heading, the kind and the
// column width.
constexpr std::array<std::string_view, 4> value_headings{"일반 최소", "크리티컬 최소", "일반 최대",
                                                         "크리티컬 최대"};

void pad(std::ostream &out, std::size_t columns) {
  for (std::size_t i = 0; i < columns; ++i)
    out << ' ';
}

// Left-aligned in a field of the given terminal width.
void write_left(std::ostream &out, std::string_view text, std::size_t width) {
  // Taking the smaller of the two widths keeps the unsigned subtraction from wrapping. In a field
  // of 6, a text 4 columns wide gets 2 spaces, and one 8 wide gets 6 - 6 = 0 and is written in
  // full.
  out << text;
  pad(out, width - std::min(width, display_width(text)));
}

// The same sum as in write_left, with the spaces first so that numbers line up at their last
// digit.
void write_right(std::ostream &out, std::string_view text, std::size_t width) {
  pad(out, width - std::min(width, display_width(text)));
  out << text;
}

void write_text_block(const Calculation &calculation, const Target_Result &result, std::ostream &out) {
  const Target &target = Target_Table[static_cast<std::size_t>(result.target_position)];
  const Evaluation &evaluation = result.evaluation;
  out << weapon_label(calculation.weapon);
  // The Liberate state is shown for the spear only.
  if (calculation.weapon == Weapon::DualSpear)
    out << " (리버레이트 " << (calculation.liberate ? "On" : "Off") << ")";
  out << "\n대상체 " << result.target_position << " " << target.label << " (방어력 " << target.defence
      << ")\n";
  const Base_Damage &b = evaluation.base;
  out << "기본 데미지 최소 " << shortest(b.min_with_extra) << " (추가 피해 없이 "
      << shortest(b.min_without_extra) << "), 최대 " << shortest(b.max_with_extra) << " (추가 피해 없이 "
      << shortest(b.max_without_extra) << ")\n\n";

  const std::span<const Attack_Row> table = calculation.table;
  // The table is made in two passes: the first builds each cell and finds the widest in each
  // column, the second writes. Nothing of the table can be written sooner, as the heading depends
  // on the widths too.
  std::vector<std::array<std::string, 4>> cells(table.size());
  std::size_t label_width = display_width("공격");
  std::array<std::size_t, 4> widths{};
  for (std::size_t k = 0; k < 4; ++k)
    widths[k] = display_width(value_headings[k]);
  for (std::size_t i = 0; i < table.size(); ++i) {
    label_width = std::max(label_width, display_width(table[i].label));
    for (std::size_t k = 0; k < value_kinds.size(); ++k) {
      const Value_Kind kind = value_kinds[k];
      // A value the row does not have is shown as a dash. Cells hold only digits or a dash, so
      // their size in bytes is also their width; labels and headings are Korean and must be
      // measured with display_width.
      cells[i][k] = row_has(table[i], kind) ? shown_text(value_of(evaluation.rows()[i], kind)) : "-";
      widths[k] = std::max(widths[k], cells[i][k].size());
    }
  }
  // The last row's number is the longest, so its digits set the width: 1 for nine rows, 2 for ten.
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
    // The library writes the control character as an escape, so the search is for the opening
    // quote and the six characters of that escape.
    static constexpr std::string_view mark = "\"\\u001f";
    std::string result;
    result.reserve(dumped.size());
    std::size_t from = 0;
    // Copies the text up to each mark, puts in the double's text and goes on after the closing
    // quote. Both quotes are dropped, so the value ends up as a bare JSON number.
    for (std::size_t at = dumped.find(mark); at != std::string::npos; at = dumped.find(mark, from)) {
      result.append(dumped, from, at - from);
      const std::size_t digits = at + mark.size();
      const std::size_t close = dumped.find('"', digits);
      std::size_t index = 0;
      // The digits were written by slot, so the result is not tested. The object that fills must
      // be the one that made the slots, or the index would point to another text or past the end.
      std::from_chars(dumped.data() + digits, dumped.data() + close, index);
      result += texts_[index];
      from = close + 1;
    }
    result.append(dumped, from, std::string::npos);
    return result;
  }

private:
  // Only ever appended to, as the marks already in the document refer to positions in it.
  std::vector<std::string> texts_;
};

// A shown number as a JSON integer; one beyond 64 bits (absurd inputs only) as
// a string of its digits.
Json shown_json(double value) {
  const Display_Int shown = to_display_int(value);
  if (shown.fits_int64()) return shown.to_int64();
  return std::string(shown.text().view());
}

Json result_json(const Calculation &calculation, const Target_Result &result, Double_Slots &doubles) {
  const Target &target = Target_Table[static_cast<std::size_t>(result.target_position)];
  const Evaluation &evaluation = result.evaluation;
  // An ordered object keeps keys in the order they are added, so the order of these lines is the
  // order in the output.
  Json object;
  object["weapon"] = weapon_name(calculation.weapon);
  object["liberate"] = calculation.liberate;
  object["target"] = {
      {"position", result.target_position}, {"label", target.label}, {"defence", target.defence}};
  const Base_Damage &b = evaluation.base;
  object["base_damage"] = {{"min_with_extra", doubles.slot(b.min_with_extra)},
                           {"min_without_extra", doubles.slot(b.min_without_extra)},
                           {"max_with_extra", doubles.slot(b.max_with_extra)},
                           {"max_without_extra", doubles.slot(b.max_without_extra)}};
  Json rows = Json::array();
  for (std::size_t i = 0; i < calculation.table.size(); ++i) {
    const Attack_Row &row = calculation.table[i];
    Json object = {{"label", row.label}};
    // Each row gets a key for every kind of value, with null for one it does not have, so a reader
    // need not test for missing keys.
    for (const Value_Kind kind : value_kinds)
      object[value_name(kind)] =
          row_has(row, kind) ? shown_json(value_of(evaluation.rows()[i], kind)) : Json(nullptr);
    rows.push_back(std::move(object));
  }
  object["rows"] = std::move(rows);
  return object;
}

// A CSV field: quoted when it holds a comma, a quote or a line break (two
// target labels hold commas), with its quotes doubled.
std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  // For example, the text a"b,c becomes "a""b,c".
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

// Writes a skill as its name, its rank's label and its multiplier. The rank in the input is a
// position in the scale, so it indexes the labels directly.
std::string skill_term(Skill skill, const Damage_Input &input, double multiplier) {
  return std::string(skill_name(skill)) + " " +
         std::string(rank_scale(skill).labels[static_cast<std::size_t>(input.rank(skill))]) + " = " +
         shortest(multiplier);
}

} // namespace

Calculation calculate(const Request &request) {
  Calculation calculation;
  calculation.weapon = request.input.weapon;
  calculation.liberate = request.liberate;
  calculation.table = attack_table(request.input.weapon);
  // A copy, so that the loop below can change the target and leave the request as it was.
  Setup setup{request.input, request.liberate};
  if (!request.all_targets) {
    calculation.results.push_back({setup.input.target_position, evaluate(setup)});
    return calculation;
  }
  calculation.results.reserve(Target_Table.size());
  // The request's own target is overwritten at each turn and so plays no part. Results come out in
  // position order.
  for (std::int32_t position = 0; position < target_count; ++position) {
    setup.input.target_position = position;
    calculation.results.push_back({position, evaluate(setup)});
  }
  return calculation;
}

void write_text(const Calculation &calculation, std::ostream &out) {
  bool first = true;
  for (const Target_Result &result : calculation.results) {
    // The blank line goes before each block but the first, so blocks are separated and none
    // follows the last.
    if (!first) out << '\n';
    first = false;
    write_text_block(calculation, result, out);
  }
}

void write_json(const Calculation &calculation, std::ostream &out) {
  Double_Slots doubles;
  Json document;
  // The number of results decides the shape: a single one is written as a bare object, otherwise
  // an array holds them.
  if (calculation.results.size() == 1) {
    document = result_json(calculation, calculation.results.front(), doubles);
  } else {
    document = Json::array();
    for (const Target_Result &result : calculation.results)
      document.push_back(result_json(calculation, result, doubles));
  }
  // The slots are filled in the finished text, so this has to come after the whole document is
  // built and dumped.
  out << doubles.fill(document.dump(2)) << '\n';
}

void write_csv(const Calculation &calculation, std::ostream &out) {
  out << "weapon,liberate,target_position,target_label,defence,row,label,"
         "normal_min,critical_min,normal_max,critical_max\n";
  for (const Target_Result &result : calculation.results) {
    const Target &target = Target_Table[static_cast<std::size_t>(result.target_position)];
    // One line for each row of each target, with the weapon and target repeated so that a line can
    // be read by itself. The order of the fields must follow the header above.
    for (std::size_t i = 0; i < calculation.table.size(); ++i) {
      const Attack_Row &row = calculation.table[i];
      out << weapon_name(calculation.weapon) << ',' << (calculation.liberate ? "true" : "false") << ','
          << result.target_position << ',' << csv_field(target.label) << ',' << target.defence << ',' << i + 1
          << ',' << csv_field(row.label);
      for (const Value_Kind kind : value_kinds) {
        out << ',';
        // An empty field stands for a value the row does not have, where the text shows a dash and
        // the JSON null.
        if (row_has(row, kind)) out << shown_text(value_of(result.evaluation.rows()[i], kind));
      }
      out << '\n';
    }
  }
}

void write_explanation(const Request &request, std::ostream &out) {
  const Damage_Input &input = request.input;
  // Rows count from 1, so row 1 is index 0. The row is not checked here and must already be known
  // to lie within this weapon's table.
  const Attack_Row &row = attack_table(input.weapon)[static_cast<std::size_t>(request.explain_row - 1)];
  const Target &target = Target_Table[static_cast<std::size_t>(input.target_position)];
  const std::int32_t offset = base_offset(request.liberate);
  // The model's own trace: every operand and step is the model's, only written out here.
  const Row_Trace t = trace_row(row, input, compute_base_damage(input, offset), row_factors(input));

  out << weapon_label(input.weapon) << " " << request.explain_row << "행 \"" << row.label << "\"\n";
  out << "대상체 " << input.target_position << " " << target.label << " (방어력 " << target.defence
      << "), base_offset " << offset << "\n";
  out << "c = coefficient = " << shortest(t.coefficient) << "\n";

  const Row_Multiplier &rule = t.rule;
  switch (rule.rule) {
  // Two multipliers are added and the 1 they share is taken off once: 1.5 and 1.2 would give 2.7 -
  // 1 = 1.7. The sum has its own line so that each printed step has a single operation.
  case Multiplier_Rule::Sum_Less_One:
    out << "m = (" << skill_name(rule.first) << " + " << skill_name(rule.second) << ") - 1\n";
    out << "  " << skill_term(rule.first, input, t.first_multiplier) << ", "
        << skill_term(rule.second, input, t.second_multiplier) << "\n";
    out << "  " << shortest(t.first_multiplier) << " + " << shortest(t.second_multiplier) << " = "
        << shortest(t.multiplier_sum) << "\n";
    out << "  " << shortest(t.multiplier_sum) << " - 1 = " << shortest(t.multiplier) << "\n";
    break;
  case Multiplier_Rule::One_Skill:
    out << "m = " << skill_term(rule.first, input, t.first_multiplier) << "\n";
    break;
  case Multiplier_Rule::None: break;
  }
  // Without a multiplier there is nothing to multiply, so the product is shown as the coefficient
  // itself.
  if (rule.rule != Multiplier_Rule::None) {
    out << "p = m × c\n";
    out << "  " << shortest(t.multiplier) << " × " << shortest(t.coefficient) << " = " << shortest(t.product)
        << "\n";
  } else {
    out << "p = c = " << shortest(t.product) << " (배율 없음)\n";
  }

  // The name that the later formulas use for the product so far: p, or (p × f) once an agility
  // factor has been applied.
  std::string f_name = "p";
  if (t.agility == Agility_Factor::None) {
    out << "f: 없음 (민첩 보정이 없는 행)\n";
  } else {
    out << "f = " << factor_name(t.agility) << " (agility " << input.agility
        << ") = " << shortest(t.agility_factor) << "\n";
    out << "p × f\n";
    out << "  " << shortest(t.product) << " × " << shortest(t.agility_factor) << " = " << shortest(t.factored)
        << "\n";
    f_name = "(p × f)";
  }
  if (t.has_critical)
    out << "crit_multiplier (critical-hit "
        << rank_scale(Skill::CriticalHit).labels[static_cast<std::size_t>(input.rank(Skill::CriticalHit))]
        << ", will " << input.will << ") = " << shortest(t.crit_multiplier) << "\n";

  // Writes one multiplication as a formula, then with its numbers, and after the arrow the result
  // as the reports show it.
  const auto step = [&](std::string_view heading, std::string_view formula, double a, double b,
                        double result) {
    out << heading << " = " << formula << "\n";
    out << "  " << shortest(a) << " × " << shortest(b) << " = " << shortest(result) << " → "
        << shown_text(result) << "\n";
  };
  step("일반 최소", f_name + " × " + std::string(base_name(t.min_base)), t.factored, t.min_base_value,
       t.normal_min);
  // The critical value starts from the normal value in full precision, the figure before the
  // arrow, and not from the shown number after it. Rows without a critical skip both critical
  // steps.
  if (t.has_critical)
    step("크리티컬 최소", "일반 최소 × crit_multiplier", t.normal_min, t.crit_multiplier, t.critical_min);
  step("일반 최대", f_name + " × " + std::string(base_name(t.max_base)), t.factored, t.max_base_value,
       t.normal_max);
  if (t.has_critical)
    step("크리티컬 최대", "일반 최대 × crit_multiplier", t.normal_max, t.crit_multiplier, t.critical_max);
}

} // namespace veltrane::cli
