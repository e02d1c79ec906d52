#include "setup_input.h"

#include "core/damage_input.h"
#include "file_input.h"
#include "model/setup.h"
#include "model/setup_json.h"
#include "model/text.h"


namespace veltrane::cli {
namespace {

// A count with its thousands set apart, as a message writes it: "9,997".
std::string counted(std::size_t count) {
  std::string digits = std::to_string(count);
  for (std::size_t at = digits.size(); at > 3; at -= 3)
    digits.insert(at - 3, 1, ',');
  return digits;
}

// The names of a file of builds as a message lists them: all of a few, or the
// first three and how many more, so that a file of thousands of builds still
// gives a line one can read.
constexpr std::size_t all_names_up_to = 5, first_names = 3;
std::string listed_names(const std::vector<std::string> &names, std::size_t count) {
  const std::size_t shown = count <= all_names_up_to ? count : first_names;
  std::string listed;
  for (std::size_t i = 0; i < shown; ++i)
    listed += (i == 0 ? "" : ", ") + quoted_text(names[i]);
  if (shown < count) listed += " and " + counted(count - shown) + " more";
  return listed;
}

} // namespace

std::optional<Failure> Build_Names::unused() const {
  if (next == names.size()) return std::nullopt;
  return Failure{exit_usage, "--build: " + quoted_text(names[next]) + " names a build in no file of builds",
                 ""};
}

std::string file_name(const std::string &path) {
  return path == standard_input_path ? "standard input" : escaped_text(path);
}

std::variant<Setup_Fields, Failure> read_setup_file(const std::string &path, Build_Names &builds,
                                                    Batch_Source &in) {
  const std::string name = file_name(path);
  // As sysexits has it: input that cannot be read, data that is no setup, and
  // a --build that the command line names wrongly.
  const auto unread = [&](std::string what) { return Failure{exit_no_input, name + ": " + what, ""}; };
  const auto failure = [&](std::string what) { return Failure{exit_data, name + ": " + what, ""}; };
  const auto misnamed = [&](std::string what) { return Failure{exit_usage, name + ": " + what, ""}; };
  File_Read file =
      path == standard_input_path ? read_all(in, max_setup_size) : read_file(path, max_setup_size);
  switch (file.status) {
  case File_Read::Status::Read: break;
  case File_Read::Status::Missing: return unread("cannot be read (missing or not readable)");
  case File_Read::Status::Directory: return unread("is a directory, not a setup file");
  case File_Read::Status::Failed: return unread("cannot be read (" + escaped_text(file.reason) + ")");
  case File_Read::Status::TooLarge: return failure(too_large_error().message);
  }
  if (is_builds_json(file.text)) {
    // Only the build asked for is kept, and the first names for a message.
    const std::string *wanted = builds.next < builds.names.size() ? &builds.names[builds.next++] : nullptr;
    std::vector<std::string> names;
    std::size_t count = 0;
    std::optional<Setup_Fields> found;
    const auto error = read_builds_json(file.text, [&](Build &&build) {
      if (count++ < all_names_up_to) names.push_back(build.name);
      if (wanted && build.name == *wanted) found = build.fields;
    });
    if (error) return failure(error->message);
    if (count == 0) return failure("a file of builds with no build in it");
    if (!wanted)
      return misnamed("a file of builds: choose one with --build NAME (" + listed_names(names, count) + ")");
    if (found) return *found;
    return misnamed("no build named " + quoted_text(*wanted) + " (" + listed_names(names, count) + ")");
  }
  Setup_Read read = read_setup_json(file.text);
  if (const auto *error = std::get_if<Setup_Error>(&read)) return failure(error->message);
  return std::get<Setup_Fields>(std::move(read));
}

Setup_Or_Failure accepted_setup(const Setup_Fields &fields, bool all_targets, std::string_view name) {
  veltrane::Setup setup = complete_setup(fields);
  Damage_Input checked = setup.input;
  if (all_targets) checked.target_position = 0;
  const Input_Check check = check_input(checked);
  if (check != Input_Check::Accepted)
    return Failure{exit_refused, std::string(refusal_message(check)),
                   std::string(name) + missing_text(missing_parts(checked))};
  return setup;
}

} // namespace veltrane::cli
