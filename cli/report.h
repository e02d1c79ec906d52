// What veltrane-calc writes: the results of a setup, a comparison of two, the
// advice on the next step, and the step-by-step account of one row, each as
// text for a terminal, JSON or CSV. Every number comes from the model; these
// only lay it out.
#pragma once

#include "request.h"

#include "core/display.h"
#include "core/evaluation.h"
#include "core/target_table.h"
#include "model/advice.h"
#include "model/compare.h"
#include "model/explain.h"
#include "model/json_writer.h"
#include "model/plan.h"
#include "model/result_json.h"
#include "model/setup.h"
#include "model/setup_evaluation.h"
#include "model/text.h"
#include "model/words.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

namespace veltrane::cli {

// A setup's results against its target, or against every target in list order.
struct Target_Result {
  veltrane::Setup setup; // with that target
  Evaluation evaluation;
};
std::vector<Target_Result> calculate(const veltrane::Setup &setup, bool all_targets);

void write_results(std::span<const Target_Result> results, Format format, std::size_t width,
                   std::ostream &out);

// Each rounded step of one row (from 1), from the statistics through the bases
// and the factors to the shown whole numbers: the model's lines as text, or its
// JSON.
void write_explanation(const veltrane::Setup &setup, std::int32_t row, Format format, std::ostream &out);

// A and B against each target of theirs (B's target follows A's with --all-targets).
struct Target_Comparison {
  Target_Result a;
  Target_Result b;
  Comparison comparison;
};
void write_comparisons(std::span<const Target_Comparison> comparisons, Format format, std::size_t width,
                       std::ostream &out);

// Three to five setups side by side against each target of theirs (the others'
// target follows A's with --all-targets), each with its build name ("" for none).
struct Target_Set {
  std::vector<veltrane::Setup> setups;
  std::vector<std::string> builds;
  Set_Comparison comparison;
};
void write_set_comparisons(std::span<const Target_Set> sets, Format format, std::size_t width,
                           std::ostream &out);

struct Target_Advice {
  veltrane::Setup setup;
  Advice advice;
};
void write_advice(std::span<const Target_Advice> advice, Format format, std::size_t width, std::ostream &out);

// The way to a goal against each target: as text a table of the steps, as JSON
// the model's document (one, or an array with --all-targets), as CSV a line per
// step and row.
void write_plans(std::span<const Plan> plans, Format format, std::size_t width, std::ostream &out);

// The text formats' tables fit `width` terminal columns (0: not known, the
// tables whole), as Text_Table::write lays them out.

// Writes items in a format: as text, blocks a blank line apart (each block
// told the width); as JSON, one
// object, or an array of them when there is not exactly one; as CSV, however
// `csv` writes them all.
template <class Item, class Text_Block, class Json_Object, class Csv>
void write_in_format(std::span<const Item> items, Format format, std::size_t width, std::ostream &out,
                     Text_Block text_block, Json_Object json_object, Csv csv) {
  switch (format) {
  case Format::Text:
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out << '\n';
      text_block(items[i], width, out);
    }
    break;
  case Format::Json: {
    Json_Writer json(Json_Writer::Style::Pretty);
    if (items.size() != 1) json.begin_array();
    for (const Item &item : items) {
      json_object(item, json);
      // Out an item at a time: one text of every target's advice would run to megabytes.
      out << json.text();
      json.clear_text();
    }
    if (items.size() != 1) json.end_array();
    out << json.text() << '\n';
    break;
  }
  case Format::Csv: csv(items, out); break;
  }
}

// Shared by the writers.
std::string shown_text(double value);
// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string csv_field(std::string_view text);
// "듀얼스피어 (리버레이트 On)", then the target line.
void write_setup_heading(const veltrane::Setup &setup, std::ostream &out);

} // namespace veltrane::cli
