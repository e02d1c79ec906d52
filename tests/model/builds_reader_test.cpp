// A file of builds read a part at a time, against read_builds_json read in one
// call: the same builds handed on in the same order and the same verdict,
// whatever the size of the parts, for good files and every kind of fault.
#include "core/attack_table.h"
#include "core/rank_scale.h"
#include "model/setup.h"
#include "model/setup_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltrane {
namespace {

using Kind = Setup_Error::Kind;

// What a reading handed on, and its verdict.
struct Reading {
  Builds handed;
  std::optional<Setup_Error> fault;
};

// Read `count` builds at a time, no read handing on more than that.
Reading read_in_parts(std::string_view text, std::size_t count) {
  Builds_Reader reader(text);
  Reading reading;
  // Each read takes at least one step through the text: more reads than
  // bytes would mean a reader that no longer moves.
  for (std::size_t reads = 0; !reader.finished(); ++reads) {
    if (reads > text.size() + 2) {
      ADD_FAILURE() << "the reader does not finish, in parts of " << count;
      break;
    }
    std::size_t handed = 0;
    reader.read(count, [&](Build &&build) {
      reading.handed.push_back(std::move(build));
      ++handed;
    });
    EXPECT_LE(handed, count) << "a read of " << count << " handed on more";
  }
  reading.fault = reader.fault();
  return reading;
}

std::string described(const std::optional<Setup_Error> &fault) {
  if (!fault) return "no fault";
  return std::string(error_kind_name(fault->kind)) + " " + fault->key + ": " + fault->message;
}

// The parts, one build at a time and a few, and all at once.
constexpr std::size_t part_sizes[] = {1, 2, 7, static_cast<std::size_t>(-1)};

void expect_same_in_parts(std::string_view text, const std::string &why) {
  Reading whole;
  whole.fault = read_builds_json(text, [&](Build &&build) { whole.handed.push_back(std::move(build)); });
  const auto listed = read_builds_json(text);
  if (const auto *builds = std::get_if<Builds>(&listed)) {
    EXPECT_FALSE(whole.fault) << why;
    EXPECT_EQ(*builds, whole.handed) << why;
  }
  for (const std::size_t count : part_sizes) {
    const Reading parts = read_in_parts(text, count);
    EXPECT_EQ(described(parts.fault), described(whole.fault)) << why << ", in parts of " << count;
    EXPECT_EQ(parts.handed, whole.handed) << why << ", in parts of " << count;
  }
}

// A file of `count` builds named "b0", "b1", ..., with `then` after the list's
// last build: its own builds (each ending in a comma) and the rest of the file.
std::string many_builds(int count, const std::string &then = "]}") {
  std::string text = R"({"builds": [)";
  for (int i = 0; i < count; ++i)
    text += R"({"name": "b)" + std::to_string(i) + R"(", "setup": {"attack": )" + std::to_string(i) + "}},";
  if (then.starts_with("]")) text.pop_back();
  return text + then;
}

TEST(BuildsReader, EveryTextReadInPartsAsInOneCall) {
  const std::string pretty = write_builds_json(
      {{"내 빌드", Setup_Fields{}},
       {"guide \"x\"",
        std::get<Setup_Fields>(read_setup_json(R"({"weapon": "spear", "ranks": {"windmill": "A"}})"))}});
  struct Case {
    std::string text;
    const char *why;
  };
  const Case cases[] = {
      {pretty, "the page's export"},
      {R"({"builds": []})", "an empty list"},
      {"\xEF\xBB\xBF"
       R"({"builds": [{"name": "a", "setup": {}}]})",
       "a byte order mark"},
      {R"( {"builds" : [ {"setup": {"attack": 5}, "name": "\uBE4C\uB4DC"} ] } )",
       "spaces, keys out of order, escapes"},
      {many_builds(40), "more builds than any part size"},
      // Not JSON, at every level of the file.
      {R"({"builds": [1,]})", "a comma before the list's end"},
      {many_builds(40, R"({"name": "x", "setup": {})"), "the text ends in the list"},
      {many_builds(40, R"(] "x"})"), "no comma after the list"},
      {many_builds(40, "]} x"), "text after the file"},
      {many_builds(40, R"({"name": "x", "setup": {"attack": 01}}]})"), "a leading zero after many builds"},
      {R"({"builds": [{"name": "a", "setup": {}}, {"name": "a", "setup": {}}], "x": [})",
       "a repeated name, then not JSON"},
      {"", "nothing"},
      {R"({"builds": [)" + std::string(70, '[') + std::string(70, ']') + "]}", "too deep in the list"},
      {many_builds(10,
                   R"({"name": "x", "setup": {"x": )" + std::string(70, '[') + std::string(70, ']') + "}}]}"),
       "too deep in a setup"},
      {R"({"x": )" + std::string(70, '[') + std::string(70, ']') + R"(, "builds": []})",
       "too deep before the list"},
      // Not UTF-8.
      {many_builds(10, "{\"name\": \"\xFF\", \"setup\": {}}]}"), "a malformed byte in a name"},
      {"\xFF\xFE{\0\"\0}\0", "UTF-16"},
      // Wrong types.
      {R"({"builds": {}})", "a list that is no list"},
      {many_builds(10, R"(1, {"name": "x", "setup": {}}]})"), "a build that is no object"},
      {many_builds(10, R"({"name": 5, "setup": {}}]})"), "a name that is no string"},
      {many_builds(10, R"({"name": "", "setup": {}}]})"), "an empty name"},
      {many_builds(10, R"({"name": "x", "setup": []}]})"), "a setup that is no object"},
      {many_builds(10, R"({"name": "x", "setup": {"attack": 1.5}}]})"), "a fault in a setup"},
      {many_builds(10, R"({"name": "x", "setup": {"ranks": {"windmill": "Z"}}}]})"), "an unknown rank"},
      // Keys.
      {R"({"extra": 1, "builds": [{"name": "a", "setup": {}}]})", "an unknown key before the list"},
      {many_builds(10, R"(], "extra": 1})"), "an unknown key after the list"},
      {many_builds(10, R"(], "builds": []})"), "the list twice"},
      {many_builds(10, R"({"name": "x", "setup": {}, "extra": 1}]})"), "an unknown key in a build"},
      {many_builds(10, R"({"name": "x", "name": "y", "setup": {}}]})"), "a build's name twice"},
      {many_builds(10, R"({"name": "x"}]})"), "no setup"},
      {many_builds(10, R"({"setup": {}}]})"), "no name"},
      // A name twice, with faults before and after it.
      {many_builds(10, R"({"name": "b3", "setup": {}}]})"), "a name twice"},
      {many_builds(10, R"({"name": "x", "setup": {"attack": 1.5}}, {"name": "b3", "setup": {}}]})"),
       "a fault before a repeated name"},
      {many_builds(10, R"({"name": "b3", "setup": {}}, {"name": "x", "setup": {"attack": 1.5}}]})"),
       "a fault after a repeated name"},
      {many_builds(10, R"({"name": "b3", "setup": {"attack": 1.5}}]})"), "a repeated name's own fault"},
      {many_builds(10, R"({"name": "b3", "setup": {}}], "extra": 1})"), "a repeated name before a key"},
      {R"({"extra": 1, "builds": [{"name": "a", "setup": {}}, {"name": "a", "setup": {}}]})",
       "a key before a repeated name"},
      // What is no file of builds.
      {R"({"weapon": "sword", "attack": 8000})", "a setup file"},
      {R"({"rows": [], "input": {"weapon": "spear"}})", "a saved result"},
      {R"({"input": {"weapon": "spear"}, "builds": [{"name": "a", "setup": {}}, {"name": "a", "setup": {}}]})",
       "a saved result with a list of builds"},
      {R"({"builds": [{"name": "a", "setup": {"attack": 1.5}}], "input": {}})",
       "a saved result with a bad list"},
      {R"({"input": {"weapon": "axe"}, "builds": []})", "a saved result with a bad input"},
      {R"({"input": {}, "input": {}, "builds": []})", "a saved result's input twice"},
      {"\xEF\xBB\xBF{}", "an empty setup"},
      {R"({"attack": 1.5})", "a setup file with a fault"},
      {R"({"hello": 1})", "an object that is neither"},
      {R"([{"name": "a", "setup": {}}])", "a list alone"},
      {"5", "a number"},
      {std::string(max_setup_size + 1, ' '), "too large"},
  };
  for (const Case &c : cases)
    expect_same_in_parts(c.text, c.why);
}

// Names repeated far apart in a file read in parts of every size from one
// build to all: the first build, in the file's order, whose name an earlier
// build has, is found however the names fell into the parts; a pair of one
// name that is met before another's does not hide a pair that comes earlier
// in the file.
TEST(BuildsReader, TheFirstRepeatedNameWhateverTheParts) {
  struct Case {
    std::vector<std::pair<int, int>> renamed; // build, named as the earlier build
    std::string key;
  };
  const Case cases[] = {
      {{{120, 5}, {250, 100}}, "builds[120].name"},
      {{{250, 100}, {120, 5}}, "builds[120].name"},
      {{{201, 200}, {60, 3}}, "builds[60].name"},
      {{{299, 0}}, "builds[299].name"},
      {{{1, 0}, {299, 298}}, "builds[1].name"},
      {{{150, 149}, {151, 149}, {152, 149}}, "builds[150].name"},
      {{}, ""},
  };
  for (const Case &c : cases) {
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
      names.push_back(std::to_string(i) + "b");
    for (const auto &[build, earlier] : c.renamed)
      names[static_cast<std::size_t>(build)] = names[static_cast<std::size_t>(earlier)];
    std::string text = R"({"builds": [)";
    for (const std::string &name : names)
      text += R"({"name": ")" + name + R"(", "setup": {}},)";
    text.back() = ']';
    text += '}';
    for (const std::size_t count : {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{1000}}) {
      const Reading reading = read_in_parts(text, count);
      EXPECT_EQ(reading.fault ? reading.fault->key : "", c.key) << c.key << ", in parts of " << count;
    }
    expect_same_in_parts(text, c.key);
  }
}

} // namespace
} // namespace veltrane
