// Fuzz target of the setup reader, which takes files players share: no text may
// crash it or reach undefined behaviour (the build adds the sanitizers), an
// error is one printable line, and whatever it accepts is a setup the writer
// writes and the reader reads back unchanged.
#include "model/rank_scale.h"
#include "model/setup_json.h"
#include "model/target_table.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  const Setup_Read read = read_setup_json(text);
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
