// Fuzz target of the reader of files of builds, which players export from the
// page and share: no text may crash it or reach undefined behaviour (the build
// adds the sanitizers); its three forms, the list, the build at a time and a
// part at a time (parts of a size the input chooses), give the same verdict
// and builds; an error is one printable line; a setup file is refused as
// one; what it accepts has unique names, is a file of builds to every other
// reader (the setup reader refuses it as one), writes back and reads back the
// same, and agrees with a second reading made here on an established JSON
// library, both ways: what the library's document holds as a file of builds is
// accepted, and what is accepted is the document's builds.
#include "model/setup.h"
#include "model/setup_json.h"
#include "model/text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace veltrane;
using json = nlohmann::json;

[[noreturn]] void fault(const char *what, std::string_view text) {
  std::fprintf(stderr, "builds_json_fuzz: %s\n  %s\n", what, escaped_text(text).c_str());
  std::abort();
}

// Non-empty, well-formed UTF-8, and no control character (no line break either).
bool printable_line(std::string_view message) {
  if (message.empty()) return false;
  for (std::size_t pos = 0; pos < message.size();) {
    const std::optional<char32_t> point = decode_utf8(message, pos);
    if (!point || *point < 0x20 || (*point >= 0x7F && *point <= 0x9F)) return false;
  }
  return true;
}

bool same_error(const Setup_Error &a, const Setup_Error &b) {
  return a.kind == b.kind && a.key == b.key && a.message == b.message;
}

// Builds the library's document and notes what it cannot show: whether any
// object has a key twice (a fault anywhere in a file of builds), how deep the
// text nests, and whether the library refused the text for a limit of its own
// (a number beyond the double range) rather than for its grammar.
class Document_Builder {
public:
  explicit Document_Builder(json &root) : dom_(root, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool b) { return dom_.boolean(b); }
  bool number_integer(json::number_integer_t n) { return dom_.number_integer(n); }
  bool number_unsigned(json::number_unsigned_t n) { return dom_.number_unsigned(n); }
  bool number_float(json::number_float_t n, const json::string_t &text) { return dom_.number_float(n, text); }
  bool string(json::string_t &text) { return dom_.string(text); }
  bool binary(json::binary_t &bytes) { return dom_.binary(bytes); }
  bool start_object(std::size_t n) {
    open();
    return dom_.start_object(n);
  }
  bool key(json::string_t &name) {
    if (!keys_.back().insert(name).second) repeated = true;
    return dom_.key(name);
  }
  bool end_object() {
    keys_.pop_back();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) {
    open();
    return dom_.start_array(n);
  }
  bool end_array() {
    keys_.pop_back();
    return dom_.end_array();
  }
  bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &error) {
    own_limit = error.id == 406;
    return false;
  }

  bool repeated = false;
  std::size_t depth = 0;
  bool own_limit = false;

private:
  void open() {
    keys_.emplace_back();
    depth = std::max(depth, keys_.size());
  }
  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::vector<std::set<std::string>> keys_; // each open object's keys (none for an array)
};

// The builds a well-formed document with no repeated key holds, by the
// format's rules read afresh from the library's document, each setup judged by
// the setup reader (which its own fuzz target holds to the library); nullopt
// where the format refuses it.
std::optional<Builds> builds_in(const json &root) {
  if (!root.is_object() || root.size() != 1 || !root.contains("builds")) return std::nullopt;
  const json &list = root["builds"];
  if (!list.is_array()) return std::nullopt;
  Builds builds;
  std::set<std::string> names;
  for (const json &build : list) {
    if (!build.is_object() || build.size() != 2 || !build.contains("name") || !build.contains("setup"))
      return std::nullopt;
    const json &name = build["name"];
    const json &setup = build["setup"];
    if (!name.is_string() || name.get<std::string>().empty() || !setup.is_object()) return std::nullopt;
    // In a build, "input" and "builds" are keys no setup has; on its own, the
    // setup reader would take them for a saved result or a file of builds.
    if (setup.contains("input") || setup.contains("builds")) return std::nullopt;
    const Setup_Read read = read_setup_json(setup.dump());
    if (!std::holds_alternative<Setup_Fields>(read)) return std::nullopt;
    if (!names.insert(name.get<std::string>()).second) return std::nullopt;
    builds.push_back({name.get<std::string>(), std::get<Setup_Fields>(read)});
  }
  return builds;
}

// Compares the reader's verdict with the library's reading of the same text.
void compare_with_library(std::string_view text, const std::variant<Builds, Setup_Error> &read) {
  // The library takes a NUL byte for the end of the text; JSON has none
  // outside a string and only escaped inside one.
  if (text.find('\0') != std::string_view::npos) return;
  json root;
  Document_Builder builder(root);
  const bool well_formed = json::sax_parse(text.begin(), text.end(), &builder);
  const Builds *builds = std::get_if<Builds>(&read);
  if (!well_formed) {
    if (builds && !builder.own_limit) fault("accepted what the library finds no JSON", text);
    return;
  }
  if (builder.depth > 64 || builder.repeated) {
    if (builds) fault("accepted a file nested past 64 or with a key twice", text);
    return;
  }
  const std::optional<Builds> expected = builds_in(root);
  if (expected && !builds) fault("a file of builds is refused", std::get<Setup_Error>(read).message);
  if (!expected && builds) fault("accepted what is no file of builds", text);
  if (expected && *builds != *expected) fault("the builds are read differently", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  const std::variant<Builds, Setup_Error> read = read_builds_json(text);

  // The build-at-a-time form: the same verdict, and the same builds in order.
  Builds each;
  const std::optional<Setup_Error> error =
      read_builds_json(text, [&](Build &&build) { each.push_back(std::move(build)); });
  if (const auto *listed = std::get_if<Setup_Error>(&read)) {
    if (!error || !same_error(*error, *listed)) fault("the two forms judge the text differently", text);
  } else if (error || each != std::get<Builds>(read)) {
    fault("the two forms read different builds", text);
  }

  // A part at a time, the parts' size taken from the input's last byte, so
  // that each size from 1 to 16 builds meets every kind of text: the same
  // builds handed on, and the same verdict.
  const std::size_t part = size == 0 ? 1 : data[size - 1] % 16 + 1;
  Builds_Reader reader(text);
  Builds parts;
  while (!reader.finished()) {
    const std::size_t before = parts.size();
    reader.read(part, [&](Build &&build) { parts.push_back(std::move(build)); });
    if (parts.size() - before > part) fault("a part handed on more builds than asked", text);
  }
  if (parts != each) fault("read in parts, other builds are handed on", text);
  if (reader.fault().has_value() != error.has_value() || (error && !same_error(*reader.fault(), *error)))
    fault("read in parts, the text is judged differently", text);
  compare_with_library(text, read);

  // A setup file (or a saved result) is refused as one, and no front end
  // takes it for a file of builds.
  const Setup_Read as_setup = read_setup_json(text);
  if (std::holds_alternative<Setup_Fields>(as_setup)) {
    if (is_builds_json(text)) fault("is_builds_json takes a setup for a file of builds", text);
    const auto *refusal = std::get_if<Setup_Error>(&read);
    if (!refusal || refusal->kind != Setup_Error::Kind::SetupFile || !refusal->key.empty())
      fault("a setup file is not refused as one", text);
  }

  if (const auto *refusal = std::get_if<Setup_Error>(&read)) {
    if (!printable_line(refusal->message)) fault("the error is not one printable line", refusal->message);
    return 0;
  }
  const Builds &builds = std::get<Builds>(read);
  std::set<std::string_view> names;
  for (const Build &build : builds)
    if (build.name.empty() || !names.insert(build.name).second) fault("a name empty or taken twice", text);

  // A file of builds to every other reader: the setup reader names it as one.
  if (!is_builds_json(text)) fault("is_builds_json misses a file of builds", text);
  const auto *as_setup_error = std::get_if<Setup_Error>(&as_setup);
  if (!as_setup_error || as_setup_error->kind != Setup_Error::Kind::BuildsFile)
    fault("the setup reader takes a file of builds for something else", text);

  const std::string written = write_builds_json(builds);
  const std::variant<Builds, Setup_Error> again = read_builds_json(written);
  if (const auto *refusal = std::get_if<Setup_Error>(&again))
    fault("the written file is refused", refusal->message);
  if (std::get<Builds>(again) != builds) fault("the written file reads back different", written);
  if (write_builds_json(std::get<Builds>(again)) != written) fault("writing it again differs", written);
  return 0;
}
