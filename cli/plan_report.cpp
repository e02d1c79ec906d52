/*
 * Writes plans, each a sequence of steps from a setup to its goal, as text tables or CSV, and
 * passes them on for JSON. write_plans hands the plans and a writer per format to write_in_format.
 * The text writer takes one plan and the CSV writer takes them all, so its header is written once.
 */
#include "report.h"

#include "core/attack_table.h"
#include "core/display.h"
#include "model/advice.h"
#include "model/plan.h"
#include "model/setup.h"
#include "model/text.h"
#include "model/words.h"
#include "text_table.h"

#include <string>
#include <vector>

namespace veltrane::cli {
namespace {

void write_text_block(const Plan &plan, std::size_t width, std::ostream &out) {
  write_setup_heading(plan.start, out);
  out << "순서 기준: ";
  out << ranking_text(attack_table(plan.start.input.weapon), plan.ranked_by_row) << "\n\n";
  // A plan without steps means the setup already equals the goal; a sentence replaces the table,
  // which would have only a heading.
  if (plan.steps.empty()) {
    out << "이미 목표와 같습니다.\n";
    return;
  }
  using Align = Text_Table::Align;
  // Ranked by a row, each step's change of that row's shown normal maximum.
  const bool by_row = plan.ranked_by_row != 0;
  // The unnamed column holds the arrow between the old and new value. Headings, alignments and the
  // cells of each row must agree in number, so the extra column for a row's gain is added to all
  // three under the same condition.
  std::vector<std::string> heading{"#", "변경", "현재", "", "목표", "변화", "누적"};
  std::vector<Align> aligns{Align::Right, Align::Left,  Align::Right, Align::Left,
                            Align::Right, Align::Right, Align::Right};
  if (by_row) {
    heading.push_back(std::string(row_gain_heading));
    aligns.push_back(Align::Right);
  }
  Text_Table text({heading}, aligns);
  std::size_t place = 0;
  for (const Plan_Step &step : plan.steps) {
    const Plan_Step_Texts texts = step_texts(step);
    std::vector<std::string> cells{std::to_string(++place),
                                   std::string(texts.label) + " (" + std::string(part_key(step.part)) + ")",
                                   texts.from,
                                   "→",
                                   texts.to,
                                   texts.percent + "%",
                                   texts.total_percent + "%"};
    if (by_row) cells.push_back(texts.row_gain);
    text.add_row(std::move(cells));
  }
  text.write(out, width);
}

void write_csv(std::span<const Plan> plans, std::ostream &out) {
  out << "target_position,place,change,from,to,percent,total_percent,row,label,normal_min,critical_min,"
         "normal_max,"
         "critical_max\n";
  for (const Plan &plan : plans) {
    // Places start again at 1 for each plan.
    std::size_t place = 0;
    for (const Plan_Step &step : plan.steps) {
      ++place;
      const std::span<const Attack_Row> table = step.evaluation.table;
      // One line per attack row per step: three steps over a table of ten rows give 30 lines, with
      // the step's own fields repeated. A plan without steps writes none.
      for (std::size_t i = 0; i < table.size(); ++i) {
        out << plan.start.input.target_position << ',' << place << ',' << part_key(step.part) << ','
            << plan_value_text(step, step.from) << ',' << plan_value_text(step, step.to) << ','
            << shortest_text(step.percent).view() << ',' << shortest_text(step.total_percent).view() << ','
            << i + 1 << ',' << csv_field(table[i].label);
        for (const Value_Kind kind : value_kinds) {
          out << ',';
          // A value the row does not have leaves its field empty; the comma is already written, so
          // the columns stay in line.
          if (row_has(table[i], kind)) out << shown_text(value_of(step.evaluation.rows()[i], kind));
        }
        out << '\n';
      }
    }
  }
}

} // namespace

void write_plans(std::span<const Plan> plans, Format format, std::size_t width, std::ostream &out) {
  write_in_format(plans, format, width, out, write_text_block, write_plan_json, write_csv);
}

} // namespace veltrane::cli
