#include "calc.h"

#include "report.h"
#include "request.h"

namespace veltrane::cli {

int run(std::span<const std::string> args, std::ostream &out, std::ostream &err) {
  const Parse_Outcome parsed = parse_arguments(args);
  switch (parsed.kind) {
  case Parse_Outcome::Kind::Help: out << parsed.text << '\n'; return exit_done;
  case Parse_Outcome::Kind::UsageError:
    err << "veltrane-calc: " << parsed.text << " (see --help)\n";
    return exit_usage;
  case Parse_Outcome::Kind::Run: break;
  }

  const Request &request = parsed.request;
  // The outcome of the check does not depend on which target is selected.
  Damage_Input checked = request.input;
  if (request.all_targets) checked.target_position = 0;
  const Input_Check check = check_input(checked);
  if (check != Input_Check::Accepted) {
    err << refusal_message(check) << '\n';
    return exit_refused;
  }

  if (request.explain_row != 0) {
    write_explanation(request, out);
    return exit_done;
  }
  const Calculation calculation = calculate(request);
  switch (request.format) {
  case Format::Text: write_text(calculation, out); break;
  case Format::Json: write_json(calculation, out); break;
  case Format::Csv: write_csv(calculation, out); break;
  }
  return exit_done;
}

} // namespace veltrane::cli
