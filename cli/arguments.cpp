// The command line read by the table of options (options.h), one concern a
// step: the words into options and values, the options' rules (what excludes
// and needs what), each value read into the request, then the format a mode
// writes and what a setup needs when nothing but the command line gives it.
#include "arguments.h"

#include "help.h"
#include "model/text.h"
#include "options.h"
#include "version.h"


#include <algorithm>
#include <map>
#include <variant>

namespace veltrane::cli {
namespace {

Parse_Outcome outcome_of(Parse_Outcome::Kind kind, std::string text) {
  Parse_Outcome outcome;
  outcome.kind = kind;
  outcome.text = std::move(text);
  return outcome;
}

Parse_Outcome usage_error(std::string message) {
  return outcome_of(Parse_Outcome::Kind::UsageError, std::move(message));
}

// The options as given, nothing interpreted yet: each given option's values
// in the order given (nullopt for a flag, or for --advise without its row),
// and the row after --plan's file.
struct Given {
  std::map<std::string_view, std::vector<std::optional<std::string>>> values;
  std::map<std::string_view, std::string> rows;
  bool has(std::string_view name) const { return values.contains(name); }
};

// Whether an argument can be an option's value: a value never starts with
// "--" (a negative number starts with one "-").
bool is_value(std::span<const std::string> args, std::size_t i) {
  return i < args.size() && !args[i].starts_with("--");
}

std::variant<Given, std::string> read_words(std::span<const std::string> args) {
  Given given;
  std::vector<std::string> extra;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    // "--" ends the options: what follows is an operand, however it is
    // spelled, and veltrane-calc takes none.
    if (arg == "--") {
      extra.insert(extra.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (!arg.starts_with("--")) {
      extra.push_back(arg);
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string_view name = std::string_view(arg).substr(0, equals);
    const Option *option = option_named(name);
    if (option == nullptr)
      return escaped_text(name) + ": unknown option" + did_you_mean(name, option_names());
    std::optional<std::string> value;
    if (equals != std::string::npos) {
      if (option->takes == Takes::Nothing) return std::string(name) + ": takes no value";
      value = arg.substr(equals + 1);
    } else if (option->takes != Takes::Nothing) {
      if (is_value(args, i + 1))
        value = args[++i];
      else if (option->takes != Takes::Optional_Value)
        return std::string(name) + ": value missing (" + option->value + ")";
    }
    auto &values = given.values[option->name];
    if (!values.empty() && !option->repeatable) return std::string(name) + ": given twice";
    values.push_back(std::move(value));
    if (option->takes == Takes::Values && equals == std::string::npos)
      while (is_value(args, i + 1))
        values.push_back(args[++i]);
    if (option->takes == Takes::Value_Then_Row && is_value(args, i + 1)) given.rows[option->name] = args[++i];
  }
  if (extra.empty()) return given;
  std::string list;
  for (const std::string &e : extra) {
    if (!list.empty()) list += ' ';
    list += quoted_text(e, std::string_view::npos);
  }
  return std::string(extra.size() == 1 ? "unexpected argument: " : "unexpected arguments: ") + list;
}

// What each option excludes and needs, in the table's order.
std::optional<std::string> check_rules(const Given &given) {
  for (const Option &option : options()) {
    if (!given.has(option.name)) continue;
    for (const std::string_view other : option.excludes)
      if (given.has(other)) return option.name + " excludes " + std::string(other);
    if (option.needs.empty()) continue;
    std::string named;
    bool met = false;
    for (std::size_t i = 0; i < option.needs.size(); ++i) {
      met |= given.has(option.needs[i]);
      named += (i == 0 ? "" : i + 1 == option.needs.size() ? " or " : ", ") + std::string(option.needs[i]);
    }
    if (!met) return option.name + ": only with " + named;
  }
  return std::nullopt;
}

// Each value by its option's reader, in the table's order (so --ranks max
// comes before the --rank it is under, wherever each was given).
std::optional<std::string> read_values(const Given &given, Reading &reading) {
  for (const Option &option : options()) {
    const auto values = given.values.find(option.name);
    if (values == given.values.end()) continue;
    if (option.mode) reading.request.mode = *option.mode;
    if (option.read == nullptr) continue;
    for (const std::optional<std::string> &value : values->second)
      if (auto error = option.read(option, value, reading)) return error;
    if (const auto row = given.rows.find(option.name); row != given.rows.end())
      if (auto error = option.read_row(option, row->second, reading)) return error;
  }
  return std::nullopt;
}

// A mode that writes only some formats, given another.
std::optional<std::string> check_format(const Given &given, const Request &request) {
  if (!given.has("--format")) return std::nullopt;
  for (const Option &option : options()) {
    if (!option.mode || *option.mode != request.mode || option.formats.empty()) continue;
    if (std::find(option.formats.begin(), option.formats.end(), request.format) == option.formats.end())
      return option.name + ": " + std::string(option.writes) + ", not --format " +
             escaped_text(*given.values.at("--format").front());
  }
  return std::nullopt;
}

// "-" reads standard input, which can be read once: by one file, or by the
// batch's lines.
std::optional<std::string> check_standard_input(const Given &given) {
  std::vector<std::string_view> readers;
  for (const Option &option : options()) {
    if (!option.reads_file) continue;
    const auto values = given.values.find(option.name);
    if (values == given.values.end()) continue;
    for (const std::optional<std::string> &value : values->second)
      if (value == "-") readers.push_back(option.name);
  }
  if (readers.empty()) return std::nullopt;
  if (given.has("--batch")) return std::string(readers.front()) + " -: standard input is the batch's lines";
  if (readers.size() == 1) return std::nullopt;
  return std::string(readers[0]) + " - and " + std::string(readers[1]) +
         " -: standard input can be read only once";
}

// Without a setup file or a batch's lines, the command line is the whole
// setup: the first required option missing (with none that stands in for it)
// is named. The part a sweep or a reach varies is not needed: it is replaced.
std::optional<std::string> check_complete(const Given &given, const Request &request) {
  for (const Option &option : options())
    if (option.gives_setup && given.has(option.name)) return std::nullopt;
  const std::optional<Part> varied = varied_part(request);
  for (const Option &option : options()) {
    if (!option.required || given.has(option.name)) continue;
    if (varied && option.part == varied) continue;
    if (!option.or_else.empty() && given.has(option.or_else)) continue;
    return option.if_missing.empty() ? option.name + " is required" : option.if_missing;
  }
  return std::nullopt;
}

} // namespace

std::optional<Part> varied_part(const Request &request) {
  switch (request.mode) {
  case Mode::Sweep: return axis_part(request.sweep_axis);
  case Mode::Reach: return request.vary ? statistic_part(*request.vary) : Part::Target;
  default: return std::nullopt;
  }
}

Parse_Outcome parse_arguments(std::span<const std::string> args) {
  if (args.empty()) return outcome_of(Parse_Outcome::Kind::Usage, short_usage_text());
  for (const std::string &arg : args) {
    if (arg == "--") break; // after it, --help is an operand
    if (arg == "--help" || arg == "-h") return outcome_of(Parse_Outcome::Kind::Help, help_text());
    if (arg == "--version")
      return outcome_of(Parse_Outcome::Kind::Version, "veltrane-calc " VELTRANE_VERSION);
  }
  auto words = read_words(args);
  if (auto *error = std::get_if<std::string>(&words)) return usage_error(std::move(*error));
  const Given &given = std::get<Given>(words);
  Reading reading;
  if (auto error = check_rules(given)) return usage_error(std::move(*error));
  if (auto error = check_standard_input(given)) return usage_error(std::move(*error));
  if (auto error = read_values(given, reading)) return usage_error(std::move(*error));
  if (auto error = check_format(given, reading.request)) return usage_error(std::move(*error));
  if (auto error = check_complete(given, reading.request)) return usage_error(std::move(*error));
  Parse_Outcome outcome;
  outcome.kind = Parse_Outcome::Kind::Run;
  outcome.request = std::move(reading.request);
  return outcome;
}

} // namespace veltrane::cli
