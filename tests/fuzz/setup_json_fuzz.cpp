// Fuzz target of the setup reader, which takes files players share: no text may
// crash it or reach undefined behaviour (the build adds the sanitizers), an
// error is one printable line, whatever it accepts is a setup the writer writes
// and the reader reads back unchanged, and it agrees with a second reading made
// here independently, on an established JSON library: JSON or not, and the setup
// or a refusal.
#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/rank_scale.h"
#include "core/target_table.h"
#include "model/setup.h"
#include "model/setup_json.h"
#include "model/text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace veltrane;

[[noreturn]] void fault(const char *what, std::string_view text) {
  std::fprintf(stderr, "setup_json_fuzz: %s\n  %.*s\n", what, static_cast<int>(text.size()), text.data());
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

// What the reader accepts is a valid selection in every part it sets.
bool selections_valid(const Setup_Fields &fields) {
  if (fields.weapon && *fields.weapon != Weapon::DualSword && *fields.weapon != Weapon::DualSpear)
    return false;
  if (fields.target && (*fields.target < 0 || *fields.target >= target_count)) return false;
  for (int s = 0; s < skill_count; ++s) {
    const std::optional<std::int32_t> rank = fields.rank(static_cast<Skill>(s));
    if (rank && (*rank < 0 || *rank >= rank_scale(static_cast<Skill>(s)).size())) return false;
  }
  return true;
}

using json = nlohmann::json;

// Object keys from the top down to a value; "[]" stands for an array element.
using Path = std::vector<std::string>;

// Builds the library's document and notes what it cannot show: each key given
// twice in its object, how deep the text nests, and whether the library refused
// the text for a limit of its own rather than for its grammar.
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
  bool start_object(std::size_t n) { return open(true) && dom_.start_object(n); }
  bool key(json::string_t &name) {
    Frame &frame = frames_.back();
    if (!frame.keys.insert(name).second) repeated.insert({frame.path, name});
    frame.key = name;
    return dom_.key(name);
  }
  bool end_object() {
    frames_.pop_back();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return open(false) && dom_.start_array(n); }
  bool end_array() {
    frames_.pop_back();
    return dom_.end_array();
  }
  bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &error) {
    // 406: a number beyond the double range, which the grammar allows.
    own_limit = error.id == 406;
    return false;
  }

  std::set<std::pair<Path, std::string>> repeated; // the object's path and the key
  std::size_t depth = 0;                           // the deepest nesting, 1 for the top-level object
  bool own_limit = false;

private:
  struct Frame {
    bool object;
    Path path;
    std::set<std::string> keys;
    std::string key;
  };
  bool open(bool object) {
    Path path;
    if (!frames_.empty()) {
      path = frames_.back().path;
      path.push_back(frames_.back().object ? frames_.back().key : "[]");
    }
    frames_.push_back({object, std::move(path), {}, {}});
    depth = std::max(depth, frames_.size());
    return true;
  }
  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::vector<Frame> frames_;
};

std::optional<std::int32_t> int32_of(const json &value) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    return static_cast<std::int32_t>(n);
  }
  if (!value.is_number_integer()) return std::nullopt;
  const auto n = value.get<std::int64_t>();
  if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(n);
}

// The setup a well-formed document holds, by the format's rules read afresh from
// the library's document; nullopt where the format refuses it.
std::optional<Setup_Fields> setup_in(const json &root,
                                     const std::set<std::pair<Path, std::string>> &repeated) {
  if (!root.is_object()) return std::nullopt;
  const bool result = root.contains("input");
  if (result && repeated.count({Path{}, "input"})) return std::nullopt;
  const Path path = result ? Path{"input"} : Path{};
  const json &setup = result ? root["input"] : root;
  if (!setup.is_object()) return std::nullopt;
  Path ranks_path = path;
  ranks_path.push_back("ranks");
  for (const auto &[object, key] : repeated)
    if (object == path || object == ranks_path) return std::nullopt;

  Setup_Fields fields;
  for (const auto &[key, value] : setup.items()) {
    std::optional<std::int32_t> *statistic = key == "attack"    ? &fields.attack
                                             : key == "balance" ? &fields.balance
                                             : key == "will"    ? &fields.will
                                             : key == "agility" ? &fields.agility
                                             : key == "extra"   ? &fields.extra
                                                                : nullptr;
    if (statistic) {
      *statistic = int32_of(value);
      if (!*statistic) return std::nullopt;
    } else if (key == "weapon") {
      if (!value.is_string()) return std::nullopt;
      fields.weapon = weapon_named(value.get<std::string>());
      if (!fields.weapon) return std::nullopt;
    } else if (key == "target") {
      fields.target = value.is_string() ? target_named(value.get<std::string>()) : int32_of(value);
      if (!fields.target || *fields.target < 0 || *fields.target >= target_count) return std::nullopt;
    } else if (key == "ranks") {
      if (!value.is_object()) return std::nullopt;
      for (const auto &[name, rank] : value.items()) {
        const std::optional<Skill> skill = skill_named(name);
        if (!skill || !rank.is_string()) return std::nullopt;
        fields.rank(*skill) = rank_position_named(*skill, rank.get<std::string>());
        if (!fields.rank(*skill)) return std::nullopt;
      }
    } else if (key == "liberate") {
      if (!value.is_boolean()) return std::nullopt;
      fields.liberate = value.get<bool>();
    } else {
      return std::nullopt;
    }
  }
  return fields;
}

// Compares the reader with the library's reading of the same text.
void compare_with_library(std::string_view text, const Setup_Read &read) {
  // The library takes a NUL byte for the end of the text; JSON has none outside
  // a string and only escaped inside one, and the unit tests check both.
  if (text.find('\0') != std::string_view::npos) return;
  json root;
  Document_Builder builder(root);
  const bool well_formed = json::sax_parse(text.begin(), text.end(), &builder);
  const auto *error = std::get_if<Setup_Error>(&read);
  // Not JSON, or no UTF-8 (UTF-16, known by its byte order mark, or a
  // malformed byte in a string), which JSON must be.
  const bool not_json =
      error && (error->kind == Setup_Error::Kind::NotJson || error->kind == Setup_Error::Kind::NotUtf8);
  const bool too_deep = error && error->kind == Setup_Error::Kind::TooDeep;
  if (!well_formed) {
    if (!not_json && !too_deep && !builder.own_limit)
      fault("the library finds no JSON, the reader does", text);
    return;
  }
  if (builder.depth > 64) {
    if (!too_deep) fault("deeper than 64 but not refused as such", text);
    return;
  }
  if (not_json || too_deep) fault("well-formed JSON refused as not JSON", error->message);
  const std::optional<Setup_Fields> expected = setup_in(root, builder.repeated);
  if (expected && error) fault("a setup is refused", error->message);
  if (!expected && !error) fault("accepted what is not a setup", text);
  if (expected && std::get<Setup_Fields>(read) != *expected) fault("the setup is read differently", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  const Setup_Read read = read_setup_json(text);
  compare_with_library(text, read);
  if (const auto *error = std::get_if<Setup_Error>(&read)) {
    if (!printable_line(error->message)) fault("the error is not one printable line", error->message);
    return 0;
  }
  const Setup_Fields &fields = std::get<Setup_Fields>(read);
  if (!selections_valid(fields)) fault("accepted a selection outside its list", text);

  const std::string written = write_setup_json(fields);
  const Setup_Read again = read_setup_json(written);
  if (const auto *error = std::get_if<Setup_Error>(&again))
    fault("the written setup is refused", error->message);
  if (std::get<Setup_Fields>(again) != fields) fault("the written setup reads back different", written);
  if (write_setup_json(std::get<Setup_Fields>(again)) != written) fault("writing it again differs", written);

  // The setup a front end makes of it gives the same parts back, plus what
  // complete_setup fills in.
  if (overlay(fields_of(complete_setup(fields)), fields) != fields_of(complete_setup(fields)))
    fault("fields_of(complete_setup) loses a part", written);
  return 0;
}
