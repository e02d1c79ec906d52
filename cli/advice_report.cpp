/*
 * Writes the advice for one or more targets as aligned text, JSON or CSV. The entry point at the
 * end hands write_in_format one writer per target for text and for JSON, but a CSV writer that
 * takes the whole span, so the CSV header is written once. Text shows one line per step with its
 * best row, while CSV spreads each step over the whole attack table. Steps keep the order the
 * advice holds them in, and their place is counted from 1 here.
 */
#include "report.h"

#include "text_table.h"

#include "core/display.h"
#include "model/advice.h"
#include "model/json_writer.h"
#include "model/plan.h"
#include "model/result_json.h"
#include "model/setup.h"
#include "model/words.h"

#include <string>
#include <vector>

namespace veltrane::cli {
namespace {

std::string change_name(const Advice_Step &step) {
  return std::string(step.kind == Advice_Step::Kind::Rank ? skill_name(step.skill)
                                                          : statistic_name(step.statistic));
}

void write_text_block(const Target_Advice &a, std::size_t width, std::ostream &out) {
  write_setup_heading(a.setup, out);
  const Advice &advice = a.advice;
  out << "순위 기준: " << ranking_text(advice.table, advice.ranked_by_row) << "\n\n";
  if (advice.steps().empty()) {
    out << "올릴 수 있는 랭크나 능력치가 없습니다.\n";
    return;
  }

  using Align = Text_Table::Align;
  // Ranked by a row, that row's own gain stands beside the largest of any row.
  const bool by_row = advice.ranked_by_row != 0;
  std::vector<std::string> heading{"#", "변경", "현재", "", "다음", "변화"};
  std::vector<Align> aligns{Align::Right, Align::Left, Align::Right, Align::Left, Align::Right, Align::Right};
  // The optional column goes in at the same point in the heading, the alignments and each step's
  // cells: 8 columns without it, 9 with it. Changing one of the three alone shifts the columns
  // after it.
  if (by_row) {
    heading.push_back(std::string(row_gain_heading));
    aligns.push_back(Align::Right);
  }
  heading.insert(heading.end(), {"최대 이득", "행"});
  aligns.insert(aligns.end(), {Align::Right, Align::Left});
  Text_Table table({heading}, aligns);
  std::size_t place = 0;
  for (const Advice_Step &step : advice.steps()) {
    const Advice_Step_Texts texts = step_texts(step);
    std::vector<std::string> cells{std::to_string(++place),
                                   std::string(texts.label) + " (" + change_name(step) + ")",
                                   texts.from,
                                   "→",
                                   texts.to,
                                   texts.percent + "%"};
    if (by_row) cells.push_back(texts.row_gain);
    cells.push_back(texts.gain);
    // best_row counts from 1, so best_row 3 reads table[2]; a 0 would wrap round to a huge index.
    cells.push_back(std::string(advice.table[static_cast<std::size_t>(step.best_row - 1)].label));
    table.add_row(std::move(cells));
  }
  table.write(out, width);
}

void write_csv(std::span<const Target_Advice> all, std::ostream &out) {
  out << "target_position,place,change,from,to,percent,row,label,normal_min,critical_min,normal_max,critical_"
         "max\n";
  for (const Target_Advice &a : all) {
    // Places restart for each target, so a CSV line's step is identified by target_position and
    // place together.
    std::size_t place = 0;
    for (const Advice_Step &step : a.advice.steps()) {
      ++place;
      const auto value = [&](std::int32_t v) {
        return step.kind == Advice_Step::Kind::Rank ? std::string(rank_short_name(step.skill, v))
                                                    : std::to_string(v);
      };
      // One line per step and table row: 2 steps over 10 rows give 20 lines.
      for (std::size_t i = 0; i < a.advice.table.size(); ++i) {
        out << a.setup.input.target_position << ',' << place << ',' << change_name(step) << ','
            << value(step.from) << ',' << value(step.to) << ',' << shortest_text(step.percent).view() << ','
            << i + 1 << ',' << csv_field(a.advice.table[i].label);
        for (const auto &delta : step.deltas[i]) {
          out << ',';
          // A missing delta leaves its field empty but keeps its comma, so later values stay under
          // their headings.
          if (delta) out << delta->text().view();
        }
        out << '\n';
      }
    }
  }
}

} // namespace

void write_advice(std::span<const Target_Advice> all, Format format, std::size_t width, std::ostream &out) {
  write_in_format(
      all, format, width, out, write_text_block,
      [](const Target_Advice &a, Json_Writer &json) { write_advice_json(a.setup, a.advice, json); },
      write_csv);
}

} // namespace veltrane::cli
