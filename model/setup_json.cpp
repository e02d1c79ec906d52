#include "setup_json.h"

#include "core/rank_scale.h"
#include "core/target_table.h"
#include "json_reader.h"
#include "json_writer.h"
#include "text.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>
#include <type_traits>

namespace veltrane {
namespace {

using Error = Setup_Error::Kind;
using Kind = Json_Reader::Kind;
using Value = Json_Reader::Value;

// The file's top-level keys in the order the writer writes them: the parts
// but the skills, with the skills' ranks together under "ranks" before Liberate.
constexpr int ranks_slot = index_of(Part::Liberate);
constexpr int file_key_count = index_of(Part::FirstSkill) + 1;

std::string_view file_key(int slot) {
  if (slot == ranks_slot) return ranks_key;
  return part_key(part_at(slot < ranks_slot ? slot : slot - 1));
}

template <class Name> std::string listed(int count, Name name) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    if (i > 0) list += ", ";
    list += name(i);
  }
  return list;
}

bool valid_target(std::int32_t position) { return position >= 0 && position < target_count; }

bool valid_rank(Skill skill, std::int32_t position) {
  return position >= 0 && position < rank_scale(skill).size();
}

// A number as written, shortened like quoted text.
std::string shortened(std::string_view number) {
  constexpr std::size_t shown = 40;
  return number.size() <= shown ? std::string(number) : std::string(number.substr(0, shown)) + "…";
}

std::string beyond_32_bits(const Value &value) {
  return shortened(value.text) + " is beyond the signed 32-bit range";
}

// What a value of the wrong type is, for "expected ..., found ...".
std::string found(const Value &value) {
  switch (value.kind) {
  case Kind::String: return quoted_text(value.text);
  case Kind::Number: return shortened(value.text);
  case Kind::Object: return "an object";
  case Kind::Array: return "an array";
  case Kind::True: return "true";
  case Kind::False: return "false";
  case Kind::Script: return std::string(value.text);
  case Kind::Null: break;
  }
  return "null";
}

// "builds[N]", the way messages name a build.
std::string build_path(std::size_t index) {
  return std::string(builds_key) + "[" + std::to_string(index) + "]";
}

// One setup object being read: its parts, the first fault found in it, and the
// keys seen so far (a key given twice is a fault).
struct Setup_Object {
  Setup_Object(std::string_view path, int depth) : path(path), depth(depth) {}
  // A build's setup, its keys named under "builds[N].setup.", a path made only
  // for a message (most files have none).
  Setup_Object(std::size_t build, int depth) : build(build), depth(depth) {}

  std::string_view path; // how messages name its keys: "" or "input."
  std::optional<std::size_t> build;
  int depth;
  Setup_Fields fields;
  std::optional<Setup_Error> error;
  Part_Set seen_parts;
  bool seen_ranks = false;

  // Records a fault unless one is recorded already; only then is the message made.
  template <class Message> void report(Error kind, std::string_view key, Message message) {
    if (!error) error = Setup_Error{kind, std::string(key), message()};
  }
  std::string named(std::string_view key) const {
    return (build ? build_path(*build) + ".setup." : std::string(path)) + std::string(key);
  }
};

// A whole text read as a setup file: its top level as a setup, and a saved
// result's "input".
struct Setup_File {
  Setup_Object top{"", 1};
  Setup_Object input{"input.", 2};
  bool has_input = false;
  bool has_builds = false;

  // What a well-formed text whose value is an object is: a setup, or why not.
  Setup_Read verdict() {
    // A file of builds holds setups, but is none: a build is to be chosen.
    if (has_builds && !has_input)
      return Setup_Error{Error::BuildsFile, "",
                         "a file of builds, not a setup: a setup is one of its builds, chosen by its name"};
    Setup_Object &setup = has_input ? input : top;
    if (setup.error) return std::move(*setup.error);
    return setup.fields;
  }
  // Whether verdict() is a setup, without making its fault's message.
  bool accepted() const { return !(has_builds && !has_input) && !(has_input ? input : top).error; }
};

// The setup rules over the JSON: which keys a setup has and what each holds.
class Setup_Reader {
public:
  explicit Setup_Reader(Json_Reader &json) : json_(json) {}

  // The whole text: a setup, or a saved result's "input".
  Setup_Read read();
  // A member of the text's top-level object, read into the file.
  bool read_file_member(Setup_File &file, std::string_view key);
  // A setup object whose '{' is next, its keys named under the object's path;
  // false on a syntax fault.
  bool read_setup_object(Setup_Object &object) {
    return json_.read_object(object.depth, [&](std::string_view key) { return read_member(object, key); });
  }
  Setup_Error syntax_error() const;

private:
  bool read_member(Setup_Object &object, std::string_view key);
  void read_part_value(Setup_Object &object, Part part, const Value &value);
  void read_target(Setup_Object &object, const Value &value);
  bool read_ranks(Setup_Object &object);
  bool read_rank(Setup_Object &object, std::string_view key);

  Json_Reader &json_;
};

Setup_Error Setup_Reader::syntax_error() const {
  Json_Reader::Fault fault = json_.fault();
  return {fault.too_deep   ? Error::TooDeep
          : fault.not_utf8 ? Error::NotUtf8
                           : Error::NotJson,
          "", std::move(fault.message)};
}

bool Setup_Reader::read_member(Setup_Object &object, std::string_view key) {
  const int value_depth = object.depth + 1;
  if (key == ranks_key) {
    if (object.seen_ranks) {
      object.report(Error::DuplicateKey, ranks_key,
                    [&] { return "duplicate key " + quoted_text(object.named(ranks_key)); });
      return json_.skip_value(value_depth);
    }
    object.seen_ranks = true;
    return read_ranks(object);
  }
  const std::optional<Part> part = part_named(key);
  if (!part || part_skill(*part)) {
    object.report(Error::UnknownKey, key, [&] {
      return "unknown key " + quoted_text(object.named(key)) + " (a setup's keys are " +
             listed(file_key_count, file_key) + ")";
    });
    return json_.skip_value(value_depth);
  }
  const std::string_view name = part_key(*part);
  if (object.seen_parts.has(*part)) {
    object.report(Error::DuplicateKey, name,
                  [&] { return "duplicate key " + quoted_text(object.named(name)); });
    return json_.skip_value(value_depth);
  }
  object.seen_parts.add(*part);
  Value value;
  if (!json_.read_value(value)) return false;
  read_part_value(object, *part, value);
  return json_.finish(value, value_depth);
}

void Setup_Reader::read_part_value(Setup_Object &object, Part part, const Value &value) {
  const std::string_view name = part_key(part);
  const auto wrong_type = [&](std::string_view expected) {
    object.report(Error::WrongType, name, [&] {
      return object.named(name) + ": expected " + std::string(expected) + ", found " + found(value);
    });
  };
  Setup_Fields &fields = object.fields;
  switch (part_kind(part)) {
  case Part_Kind::Weapon:
    if (value.kind != Kind::String)
      wrong_type("\"sword\" or \"spear\"");
    else if (!read_part(fields, part, value.text))
      object.report(Error::UnknownWeapon, name, [&] {
        return object.named(name) + ": unknown weapon " + quoted_text(value.text) + " (weapons are " +
               listed(static_cast<int>(weapons.size()),
                      [](int i) { return weapon_name(weapons[static_cast<std::size_t>(i)]); }) +
               ")";
      });
    break;
  case Part_Kind::Statistic:
    if (value.kind != Kind::Number || !value.whole)
      object.report(Error::WrongType, name,
                    [&] { return object.named(name) + ": expected a whole number, found " + found(value); });
    else if (!value.int32)
      object.report(Error::BeyondRange, name,
                    [&] { return object.named(name) + ": " + beyond_32_bits(value); });
    else
      visit_part(fields, part, [&](auto &field) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::optional<std::int32_t>>)
          field = value.int32;
      });
    break;
  case Part_Kind::Target: read_target(object, value); break;
  case Part_Kind::Switch:
    if (value.kind == Kind::True || value.kind == Kind::False)
      fields.liberate = value.kind == Kind::True;
    else
      wrong_type("true or false");
    break;
  case Part_Kind::Rank: break;
  }
}

void Setup_Reader::read_target(Setup_Object &object, const Value &value) {
  const std::string_view name = part_key(Part::Target);
  const auto no_target = [&](std::string position) {
    object.report(Error::UnknownTarget, name, [&] {
      return object.named(name) + ": no target at position " + position + " (positions are 0 to " +
             std::to_string(target_count - 1) + ")";
    });
  };
  if (value.kind == Kind::Number && value.whole) {
    if (!value.int32)
      object.report(Error::BeyondRange, name,
                    [&] { return object.named(name) + ": " + beyond_32_bits(value); });
    else if (!valid_target(*value.int32))
      no_target(shortened(value.text));
    else
      object.fields.target = value.int32;
  } else if (value.kind == Kind::String) {
    if (read_part(object.fields, Part::Target, value.text)) return;
    if (parse_int32(value.text))
      no_target(quoted_text(value.text));
    else
      object.report(Error::UnknownTarget, name, [&] {
        std::string nearest;
        for (const std::string_view label : nearest_target_labels(value.text, 3))
          nearest += (nearest.empty() ? "" : ", ") + quoted_text(label);
        return object.named(name) + ": unknown target " + quoted_text(value.text) + " (nearest: " + nearest +
               ")";
      });
  } else {
    object.report(Error::WrongType, name, [&] {
      return object.named(name) + ": expected a position or a label, found " + found(value);
    });
  }
}

bool Setup_Reader::read_ranks(Setup_Object &object) {
  Value value;
  if (!json_.read_value(value)) return false;
  if (value.kind != Kind::Object) {
    object.report(Error::WrongType, ranks_key, [&] {
      return object.named(ranks_key) + ": expected an object of skills and ranks, found " + found(value);
    });
    return json_.finish(value, object.depth + 1);
  }
  return json_.read_object(object.depth + 1, [&](std::string_view key) { return read_rank(object, key); });
}

bool Setup_Reader::read_rank(Setup_Object &object, std::string_view key) {
  const int value_depth = object.depth + 2;
  const std::optional<Skill> skill = skill_named(key);
  if (!skill) {
    const std::string where = std::string(ranks_key) + "." + std::string(key);
    object.report(Error::UnknownSkill, where, [&] {
      return "unknown skill " + quoted_text(object.named(where)) + " (skills are " +
             listed(skill_count, [](int i) { return skill_name(static_cast<Skill>(i)); }) + ")";
    });
    return json_.skip_value(value_depth);
  }
  // The key may have been unescaped into the buffer the value's string reuses:
  // from here on the skill's own name stands for it.
  const auto where = [&] { return std::string(ranks_key) + "." + std::string(skill_name(*skill)); };
  const Part part = skill_part(*skill);
  if (object.seen_parts.has(part)) {
    object.report(Error::DuplicateKey, where(),
                  [&] { return "duplicate key " + quoted_text(object.named(where())); });
    return json_.skip_value(value_depth);
  }
  object.seen_parts.add(part);

  Value value;
  if (!json_.read_value(value)) return false;
  if (value.kind != Kind::String) {
    object.report(Error::WrongType, where(), [&] {
      return object.named(where()) + ": expected a rank such as \"6\" or \"A\", found " + found(value);
    });
  } else if (!read_part(object.fields, part, value.text)) {
    object.report(Error::UnknownRank, where(), [&] {
      return object.named(where()) + ": unknown rank " + quoted_text(value.text) + " (ranks are " +
             listed(rank_scale(*skill).size(),
                    [&](int i) { return rank_short_name(*skill, static_cast<std::int32_t>(i)); }) +
             ")";
    });
  }
  return json_.finish(value, value_depth);
}

bool Setup_Reader::read_file_member(Setup_File &file, std::string_view key) {
  // A saved result is known by its "input" key, which may come after any of
  // its other keys: the top level is read as a setup all the same, and its
  // faults count only when there turns out to be no "input".
  file.has_builds = file.has_builds || key == builds_key;
  if (key != "input") return read_member(file.top, key);
  if (file.has_input) {
    file.input.report(Error::DuplicateKey, "input", [] { return std::string("duplicate key \"input\""); });
    return json_.skip_value(2);
  }
  file.has_input = true;
  Value value;
  if (!json_.read_value(value)) return false;
  if (value.kind != Kind::Object) {
    file.input.report(Error::WrongType, "input",
                      [&] { return "input: expected a setup object, found " + found(value); });
    return json_.finish(value, 2);
  }
  return read_setup_object(file.input);
}

Setup_Read Setup_Reader::read() {
  Setup_File file;
  Value value;
  bool well_formed = json_.read_value(value);
  const bool object = value.kind == Kind::Object;
  if (well_formed)
    well_formed =
        object ? json_.read_object(1, [&](std::string_view key) { return read_file_member(file, key); })
               : json_.finish(value, 1);
  if (well_formed) well_formed = json_.read_end();
  if (!well_formed) return syntax_error();
  if (!object)
    return Setup_Error{Error::NotSetup, "", "not a setup: expected a JSON object, found " + found(value)};
  return file.verdict();
}

// Why the bytes cannot be a setup before their JSON is read: too many of them,
// or UTF-16 (known by its byte order mark), which a Windows editor may write.
std::optional<Setup_Error> byte_fault(std::string_view text, Json_Source source = Json_Source::File) {
  if (source == Json_Source::Script) return std::nullopt;
  if (text.size() > max_setup_size) return too_large_error();
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
    return Setup_Error{Error::NotUtf8, "", "not UTF-8: the text is UTF-16 (a setup file is UTF-8 text)"};
  return std::nullopt;
}

} // namespace

// The text without a UTF-8 byte order mark, which Windows editors may write.
std::string_view without_byte_order_mark(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

Json_Reader::Values values_of(Json_Source source) {
  return source == Json_Source::Script ? Json_Reader::Values::Script : Json_Reader::Values::Json;
}

Setup_Read read_setup_json(std::string_view text, Json_Source source) {
  if (auto fault = byte_fault(text, source)) return std::move(*fault);
  Json_Reader json(without_byte_order_mark(text), values_of(source));
  return Setup_Reader(json).read();
}

bool is_builds_json(std::string_view text) {
  if (byte_fault(text)) return false;
  Json_Reader json(without_byte_order_mark(text));
  Value value;
  if (!json.read_value(value) || value.kind != Kind::Object) return false;
  bool builds = false;
  bool input = false;
  json.read_object(1, [&](std::string_view key) {
    builds = builds || key == builds_key;
    input = input || key == "input";
    return json.skip_value(2);
  });
  return builds && !input;
}

namespace {

// The names of the builds read before a file's first fault, in the file's
// order, to find the first build whose name an earlier build has. A file may
// hold hundreds of thousands of builds and be read a part at a time, no part
// to take long: the names each part adds are sorted into a run of their own,
// and runs are merged, the later into the one before it while that one is
// less than twice as long, so that the runs stay few and every name takes part
// in about log n comparisons in all, however the names are chosen and the
// reading split. (A hash set would be as fast, but a file of names chosen to
// collide, which anyone can share, would make it quadratic.) A merge goes on
// from one part to the next, a bounded amount of work in each, since the
// last runs of a large file are as long as half of it. Equal names meet in a
// sort or a merge, where the later build of the two is noted; once every run
// is merged into one, the first build noted is the first repeated.
class Build_Names {
public:
  // Room for as many names as a text of that size can hold, taken once: a
  // list of names that grew as it went would move all of them, at once, each
  // time it doubled.
  void make_room(std::size_t text_size) {
    constexpr std::size_t least_build = std::string_view(R"({"name":"x","setup":{}},)").size();
    if (names_.capacity() == 0) names_.reserve(text_size / least_build + 1);
  }
  void add(std::string name) { names_.push_back(std::move(name)); }
  // Sorts the names added since the last call into a run of their own, then
  // merges runs for at most `work` comparisons.
  void settle(std::size_t work);
  // Merges every run into one, for at most `work` comparisons: true once done.
  bool merge_all(std::size_t work);
  // The first build whose name an earlier build has, once merge_all is done.
  std::optional<std::size_t> first_repeated() const { return repeated_; }
  const std::string &operator[](std::size_t index) const { return names_[index]; }

private:
  // Builds by name, each name once, with the first of its builds.
  using Run = std::vector<std::size_t>;
  // Two runs being merged, runs_[at] and the one after it, as far as i and j.
  struct Merge {
    std::size_t at = 0;
    Run merged;
    std::size_t i = 0, j = 0;
  };
  void merge(std::size_t work, bool all);
  void note(std::size_t later) {
    if (!repeated_ || later < *repeated_) repeated_ = later;
  }

  std::vector<std::string> names_;
  std::size_t settled_ = 0;
  std::vector<Run> runs_; // in the file's order
  std::optional<Merge> merging_;
  std::optional<std::size_t> repeated_;
};

void Build_Names::settle(std::size_t work) {
  if (settled_ < names_.size()) {
    Run run(names_.size() - settled_);
    std::iota(run.begin(), run.end(), settled_);
    settled_ = names_.size();
    // Equal names in the file's order, so that the first of them stays.
    std::sort(run.begin(), run.end(), [&](std::size_t a, std::size_t b) {
      const int by_name = names_[a].compare(names_[b]);
      return by_name != 0 ? by_name < 0 : a < b;
    });
    std::size_t kept = 0;
    for (const std::size_t build : run) {
      if (kept > 0 && names_[build] == names_[run[kept - 1]])
        note(build);
      else
        run[kept++] = build;
    }
    run.resize(kept);
    runs_.push_back(std::move(run));
  }
  merge(work, false);
}

bool Build_Names::merge_all(std::size_t work) {
  settle(0);
  merge(work, true);
  return runs_.size() <= 1;
}

void Build_Names::merge(std::size_t work, bool all) {
  for (;;) {
    if (!merging_) {
      // The last two runs when all are to be merged; else the last run whose
      // next is more than half as long as it, if any.
      std::size_t at = runs_.size();
      for (std::size_t k = runs_.size(); k >= 2 && at == runs_.size(); --k)
        if (all || runs_[k - 2].size() < 2 * runs_[k - 1].size()) at = k - 2;
      if (at == runs_.size()) return;
      merging_ = Merge{at, {}, 0, 0};
      merging_->merged.reserve(runs_[at].size() + runs_[at + 1].size());
    }
    Merge &m = *merging_;
    const Run &earlier = runs_[m.at];
    const Run &later = runs_[m.at + 1];
    for (; work > 0 && m.i < earlier.size() && m.j < later.size(); --work) {
      const int by_name = names_[earlier[m.i]].compare(names_[later[m.j]]);
      if (by_name == 0)
        note(later[m.j++]);
      else if (by_name > 0)
        m.merged.push_back(later[m.j++]);
      else
        m.merged.push_back(earlier[m.i++]);
    }
    if (m.i < earlier.size() && m.j < later.size()) return;
    // The rest of one run is copied as it stands, with no comparison.
    m.merged.insert(m.merged.end(), earlier.begin() + static_cast<std::ptrdiff_t>(m.i), earlier.end());
    m.merged.insert(m.merged.end(), later.begin() + static_cast<std::ptrdiff_t>(m.j), later.end());
    runs_[m.at] = std::move(m.merged);
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(m.at) + 1);
    merging_.reset();
  }
}

} // namespace

// Where the reading stands, and what it has found so far.
struct Builds_Reader::State {
  State(std::string_view text, Json_Source source, std::size_t first)
      : json(without_byte_order_mark(text), values_of(source)), text_size(text.size()), first(first) {
    if (auto fault = byte_fault(text, source)) {
      verdict = std::move(fault);
      place = Place::Done;
    }
  }

  // Reads the next thing the file holds: the start of its value, one of its
  // keys, a build of the list, the end of the list or of the text. True for
  // a build or a key other than the list, which a read counts.
  bool read_next(const std::function<void(Build &&)> &each);
  bool read_key();
  bool read_build(const std::function<void(Build &&)> &each);
  // A build's members, at "builds[at].name" and "builds[at].setup"; false
  // where the text is no JSON.
  bool read_build_name(std::size_t at, Build &build);
  bool read_build_setup(std::size_t at, Setup_Object &setup);
  // Places the verdict once the text has been read to its end, or once its
  // names have been looked through, when only a repeated one can decide it.
  void end();
  void names_looked_through();
  void syntax_fault() {
    verdict = setups.syntax_error();
    place = Place::Done;
  }
  // The first fault in the file's order but a repeated name, which is known
  // only once every build has been read.
  void report(Error kind, std::string key, std::string message) {
    if (!error) error = Setup_Error{kind, std::move(key), std::move(message)};
  }

  // Names: the text read, its repeated names still being looked for.
  enum class Place { Value, Keys, List, Names, Done };
  Place place = Place::Value;
  Json_Reader json;
  std::size_t text_size;
  // The place of the text's first build in a longer list that comes a piece
  // at a time, for the messages' "builds[N]".
  std::size_t first;
  Setup_Reader setups{json};
  bool object = false;
  bool seen_builds = false;
  std::size_t index = 0; // of the next build in the list
  std::optional<Setup_Error> error;
  // The names of the builds read before the first fault: the builds after it
  // are only checked, as no repeated name there counts.
  Build_Names names;
  // The same text read as a setup file, key by key as it goes: a setup file
  // or a saved result is refused as one, without reading the text twice.
  Setup_File as_setup;
  std::optional<Setup_Error> verdict;
};

bool Builds_Reader::State::read_next(const std::function<void(Build &&)> &each) {
  switch (place) {
  case Place::Value: {
    Value value;
    if (!json.read_value(value)) {
      syntax_fault();
      return false;
    }
    object = value.kind == Kind::Object;
    if (!(object ? json.begin_object(1) : json.finish(value, 1))) {
      syntax_fault();
      return false;
    }
    if (object)
      place = Place::Keys;
    else
      end();
    return false;
  }
  case Place::Keys: return read_key();
  case Place::List:
    switch (json.next_element()) {
    case Json_Reader::Next::More:
      if (!read_build(each)) syntax_fault();
      return true;
    case Json_Reader::Next::End: place = Place::Keys; return false;
    case Json_Reader::Next::Fault: syntax_fault(); return false;
    }
    return false;
  case Place::Names:
  case Place::Done: break;
  }
  return false;
}

bool Builds_Reader::State::read_key() {
  std::string_view key;
  switch (json.next_member(key)) {
  case Json_Reader::Next::More: break;
  case Json_Reader::Next::End: end(); return false;
  case Json_Reader::Next::Fault: syntax_fault(); return false;
  }
  if (key != builds_key) {
    report(Error::UnknownKey, std::string(key),
           "unknown key " + quoted_text(key) + " (a file of builds has the key builds)");
    if (!setups.read_file_member(as_setup, key)) syntax_fault();
    return true;
  }
  as_setup.has_builds = true;
  if (seen_builds) report(Error::DuplicateKey, std::string(builds_key), "duplicate key \"builds\"");
  seen_builds = true;
  Value list;
  if (!json.read_value(list)) {
    syntax_fault();
    return false;
  }
  if (list.kind != Kind::Array) {
    report(Error::WrongType, std::string(builds_key),
           "builds: expected a list of builds, found " + found(list));
    if (!json.finish(list, 2)) syntax_fault();
    return true;
  }
  if (!json.begin_array(2)) {
    syntax_fault();
    return false;
  }
  names.make_room(text_size);
  index = 0;
  place = Place::List;
  return false;
}

// One build: {"name": "...", "setup": {...}}, its keys under "builds[N].".
bool Builds_Reader::State::read_build(const std::function<void(Build &&)> &each) {
  const std::size_t at = first + index++;
  Value value;
  if (!json.read_value(value)) return false;
  if (value.kind != Kind::Object) {
    report(Error::WrongType, build_path(at),
           build_path(at) + ": expected a build {\"name\", \"setup\"}, found " + found(value));
    return json.finish(value, 3);
  }
  Build build;
  bool named = false;
  Setup_Object setup(at, 4);
  bool has_setup = false;
  const auto key_path = [&](std::string_view key) { return build_path(at) + "." + std::string(key); };
  const bool well_formed = json.read_object(3, [&](std::string_view key) {
    bool *const seen = key == "name" ? &named : key == "setup" ? &has_setup : nullptr;
    if (!seen) {
      report(Error::UnknownKey, key_path(key),
             "unknown key " + quoted_text(key_path(key)) + " (a build's keys are name, setup)");
      return json.skip_value(4);
    }
    if (*seen) report(Error::DuplicateKey, key_path(key), "duplicate key " + quoted_text(key_path(key)));
    *seen = true;
    return seen == &named ? read_build_name(at, build) : read_build_setup(at, setup);
  });
  if (!well_formed) return false;
  if (!named || !has_setup)
    report(Error::MissingKey, key_path(named ? "setup" : "name"),
           build_path(at) + ": a build has a name and a setup, and this has no " +
               (named ? "setup" : "name"));
  if (setup.error) report(setup.error->kind, std::move(setup.error->key), std::move(setup.error->message));
  build.fields = setup.fields;
  if (!error) {
    names.add(build.name);
    each(std::move(build));
  }
  return true;
}

bool Builds_Reader::State::read_build_name(std::size_t at, Build &build) {
  Value name;
  if (!json.read_value(name)) return false;
  if (name.kind != Kind::String || name.text.empty()) {
    const std::string path = build_path(at) + ".name";
    report(Error::WrongType, path, path + ": expected a name, found " + found(name));
  } else {
    build.name = name.text;
  }
  return json.finish(name, 4);
}

bool Builds_Reader::State::read_build_setup(std::size_t at, Setup_Object &setup) {
  Value object;
  if (!json.read_value(object)) return false;
  if (object.kind != Kind::Object) {
    const std::string path = build_path(at) + ".setup";
    report(Error::WrongType, path, path + ": expected a setup object, found " + found(object));
    return json.finish(object, 4);
  }
  return setups.read_setup_object(setup);
}

void Builds_Reader::State::end() {
  if (!json.read_end()) return syntax_fault();
  place = Place::Done;
  // A text the setup reader takes is a setup file or a saved result, whatever
  // else it holds: a saved result may carry any other key, "builds" included.
  if (object && (error || !seen_builds) && as_setup.accepted()) {
    verdict = Setup_Error{Error::SetupFile, "",
                          "a setup file, not a file of builds (a file of builds is {\"builds\": [...]})"};
  } else if (!object || !seen_builds) {
    verdict = Setup_Error{Error::NotSetup, "", "not a file of builds: expected {\"builds\": [...]}"};
  } else {
    place = Place::Names;
  }
}

void Builds_Reader::State::names_looked_through() {
  place = Place::Done;
  if (const auto repeated = names.first_repeated()) {
    // A repeated name is found where its second build ends, after that
    // build's own faults and before the next build's: the names are kept only
    // until the first fault, so its second build ends before that fault.
    const std::string path = build_path(first + *repeated) + ".name";
    verdict = Setup_Error{Error::DuplicateKey, path,
                          path + ": a second build named " + quoted_text(names[*repeated])};
  } else {
    verdict = std::move(error);
  }
}

Builds_Reader::Builds_Reader(std::string_view text, Json_Source source, std::size_t first)
    : state_(std::make_unique<State>(text, source, first)) {}
Builds_Reader::Builds_Reader(Builds_Reader &&) noexcept = default;
Builds_Reader &Builds_Reader::operator=(Builds_Reader &&) noexcept = default;
Builds_Reader::~Builds_Reader() = default;

void Builds_Reader::read(std::size_t count, const std::function<void(Build &&)> &each) {
  State &state = *state_;
  // Comparisons of names a part may make for each of its builds: more than
  // the log n that each name takes part in, so that the merges keep up.
  constexpr std::size_t merge_work = 64;
  const std::size_t work =
      count > std::numeric_limits<std::size_t>::max() / merge_work ? count : count * merge_work;
  if (state.place == State::Place::Names) {
    if (state.names.merge_all(work)) state.names_looked_through();
    return;
  }
  std::size_t read = 0;
  while (read < count && state.place != State::Place::Done && state.place != State::Place::Names)
    if (state.read_next(each)) ++read;
  state.names.settle(read * merge_work);
  if (state.place == State::Place::Names && state.names.merge_all(work - read * merge_work))
    state.names_looked_through();
}

bool Builds_Reader::finished() const { return state_->place == State::Place::Done; }

const std::optional<Setup_Error> &Builds_Reader::fault() const { return state_->verdict; }

std::variant<Builds, Setup_Error> read_builds_json(std::string_view text) {
  Builds builds;
  if (auto error = read_builds_json(text, [&](Build &&build) { builds.push_back(std::move(build)); }))
    return std::move(*error);
  return builds;
}

std::optional<Setup_Error> read_builds_json(std::string_view text, const std::function<void(Build &&)> &each,
                                            Json_Source source, std::size_t first) {
  Builds_Reader reader(text, source, first);
  while (!reader.finished())
    reader.read(std::numeric_limits<std::size_t>::max(), each);
  return reader.fault();
}

std::string next_build_name(std::string_view name) {
  // The number is counted on as text, digit by digit: a double or a machine
  // integer would stop growing (or wrap) where the text does not.
  if (name.ends_with(')')) {
    const std::size_t open = name.rfind(" (");
    const std::string_view digits =
        open == std::string_view::npos ? std::string_view() : name.substr(open + 2, name.size() - open - 3);
    const bool ours = !digits.empty() && digits.front() != '0' &&
                      digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (ours) {
      std::string next(name.substr(0, name.size() - 1));
      std::size_t at = next.size();
      while (at > open + 2 && next[at - 1] == '9')
        next[--at] = '0';
      if (at == open + 2)
        next.insert(at, 1, '1');
      else
        ++next[at - 1];
      return next + ')';
    }
  }
  return std::string(name) + " (2)";
}

std::string write_builds_json(const Builds &builds) {
  Json_Writer json(Json_Writer::Style::Pretty);
  begin_builds_json(json);
  for (const Build &build : builds)
    write_build_json(build, json);
  end_builds_json(json);
  return json.take_text();
}

Builds_Files::Builds_Files(std::size_t limit) : limit_(limit) {
  Json_Writer json(Json_Writer::Style::Pretty);
  begin_builds_json(json);
  header_ = json.text();
  // The footer after a build: the one written only to be cleared.
  write_build_json(Build{}, json);
  json.clear_text();
  end_builds_json(json);
  footer_ = json.take_text();
  empty_ = write_builds_json({});
  scratch_ = std::make_unique<Json_Writer>(Json_Writer::Style::Pretty);
  begin_builds_json(*scratch_);
  // From here on every build the scratch writer writes has the comma before it.
  write_build_json(Build{}, *scratch_);
  file_ = header_;
}

Builds_Files::~Builds_Files() = default;

bool Builds_Files::add_name_hash(std::uint64_t hash) {
  hash |= 1; // never 0, the empty slot's mark
  if (2 * (named_ + 1) > names_.size()) {
    std::vector<std::uint64_t> old(std::max<std::size_t>(64, 2 * names_.size()));
    old.swap(names_);
    named_ = 0;
    for (const std::uint64_t each : old)
      if (each) add_name_hash(each);
  }
  const std::size_t mask = names_.size() - 1;
  for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
    if (names_[at] == hash) return false;
    if (names_[at] == 0) {
      names_[at] = hash;
      ++named_;
      return true;
    }
  }
}

Builds_Files::Added Builds_Files::add(const Build &build) {
  Added added;
  if (ended_) return added;
  const std::size_t index = added_++;
  scratch_->clear_text();
  write_build_json(build, *scratch_);
  // The build as a file's first (without the comma) or a later one (with it).
  const std::string_view later = scratch_->text();
  const std::string_view first = later.substr(1);
  if (header_.size() + first.size() + footer_.size() > limit_) {
    left_out_.push_back({index, quoted_text(build.name),
                         build_path(index) + " " + quoted_text(build.name) + ": larger than " +
                             std::to_string(limit_) + " bytes in a file of its own, left out"});
    return added;
  }
  // FNV-1a: enough to tell names apart but for a rare collision, which the
  // file's text then settles.
  std::uint64_t name_hash = 14695981039346656037u;
  for (const char c : build.name)
    name_hash = (name_hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  if (in_file_ > 0 && file_.size() + later.size() + footer_.size() > limit_) {
    file_ += footer_;
    added.file = std::move(file_);
    ++files_;
    file_ = header_;
    in_file_ = 0;
    names_.clear();
    named_ = 0;
  }
  if (!add_name_hash(name_hash)) {
    // The name as the file has it, its key and the comma after it: text that
    // no escaped string holds, so found only where a build has that name.
    const std::size_t key = first.find("\"name\": ");
    const std::size_t comma = first.find(",\n", key);
    if (file_.find(first.substr(key, comma + 2 - key)) != std::string::npos) {
      const std::string path = build_path(index) + ".name";
      added.error = Setup_Error{Setup_Error::Kind::DuplicateKey, path,
                                path + ": a second build named " + quoted_text(build.name)};
      return added;
    }
  }
  file_ += in_file_ == 0 ? first : later;
  ++in_file_;
  ++written_;
  return added;
}

std::optional<std::string> Builds_Files::end() {
  if (ended_) return std::nullopt;
  ended_ = true;
  if (in_file_ == 0 && files_ > 0) return std::nullopt;
  ++files_;
  if (in_file_ == 0) return empty_;
  file_ += footer_;
  return std::move(file_);
}

Setup_Error builds_over_one_file_error() {
  return {Setup_Error::Kind::TooLarge, "",
          "the builds take more than " + std::to_string(max_setup_size / (1024 * 1024)) +
              " MiB as one file of builds, more than a reader takes: write them as numbered files of builds"};
}

void begin_builds_json(Json_Writer &json) {
  json.begin_object();
  json.key(builds_key);
  json.begin_array();
}

void write_build_json(const Build &build, Json_Writer &json) {
  json.begin_object();
  json.key("name");
  json.string(build.name);
  json.key("setup");
  write_setup_json(build.fields, json);
  json.end_object();
}

void end_builds_json(Json_Writer &json) {
  json.end_array();
  json.end_object();
}

Setup_Error too_large_error() {
  return {Error::TooLarge, "",
          "larger than " + std::to_string(max_setup_size / (1024 * 1024)) +
              " MiB: not a setup (a setup file takes a few kilobytes)"};
}

std::string_view error_kind_name(Setup_Error::Kind kind) {
  switch (kind) {
  case Error::NotJson: return "not-json";
  case Error::NotUtf8: return "not-utf-8";
  case Error::TooLarge: return "too-large";
  case Error::TooDeep: return "too-deep";
  case Error::NotSetup: return "not-setup";
  case Error::UnknownKey: return "unknown-key";
  case Error::DuplicateKey: return "duplicate-key";
  case Error::WrongType: return "wrong-type";
  case Error::BeyondRange: return "beyond-range";
  case Error::UnknownWeapon: return "unknown-weapon";
  case Error::UnknownTarget: return "unknown-target";
  case Error::UnknownSkill: return "unknown-skill";
  case Error::MissingKey: return "missing-key";
  case Error::BuildsFile: return "builds-file";
  case Error::SetupFile: return "setup-file";
  case Error::UnknownRank: break;
  }
  return "unknown-rank";
}

std::string write_setup_json(const Setup_Fields &fields) {
  Json_Writer json(Json_Writer::Style::Spaced);
  write_setup_json(fields, json);
  return json.take_text();
}

Setup_Entries setup_entries(const Setup_Fields &fields) {
  Setup_Entries entries;
  const auto add = [&](Part part, Setup_Entry::Form form, std::int32_t value) {
    const bool ranked = part_skill(part).has_value(); // the skills' ranks stand under ranks_key
    entries.list[static_cast<std::size_t>(entries.count++)] = {part, form, ranked, value};
  };
  for (int slot = 0; slot < file_key_count; ++slot) {
    if (slot == ranks_slot) {
      for (int s = 0; s < skill_count; ++s) {
        const auto skill = static_cast<Skill>(s);
        const std::optional<std::int32_t> &rank = fields.rank(skill);
        if (rank && valid_rank(skill, *rank)) add(skill_part(skill), Setup_Entry::Form::Choice, *rank);
      }
      continue;
    }
    const Part part = part_at(slot < ranks_slot ? slot : slot - 1);
    switch (part_kind(part)) {
    case Part_Kind::Weapon:
      if (fields.weapon && weapon_choice(*fields.weapon) >= 0)
        add(part, Setup_Entry::Form::Choice, weapon_choice(*fields.weapon));
      break;
    case Part_Kind::Statistic:
      visit_part(fields, part, [&](const auto &field) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::optional<std::int32_t>>)
          if (field) add(part, Setup_Entry::Form::Number, *field);
      });
      break;
    case Part_Kind::Target:
      if (fields.target && valid_target(*fields.target)) add(part, Setup_Entry::Form::Number, *fields.target);
      break;
    case Part_Kind::Switch:
      if (fields.liberate) add(part, Setup_Entry::Form::Boolean, *fields.liberate ? 1 : 0);
      break;
    case Part_Kind::Rank: break;
    }
  }
  return entries;
}

void write_entry_value(const Setup_Fields &fields, const Setup_Entry &entry, Json_Writer &json) {
  switch (entry.form) {
  case Setup_Entry::Form::Number: return json.integer(entry.value);
  case Setup_Entry::Form::Boolean: return json.boolean(entry.value != 0);
  case Setup_Entry::Form::Choice: break;
  }
  if (const auto skill = part_skill(entry.part))
    json.string(rank_short_name(*skill, entry.value));
  else
    json.string(weapon_name(*fields.weapon));
}

namespace {

template <class Value> void write_setup(const Setup_Entries &entries, Json_Writer &json, const Value &value) {
  // Spaced: a setup reads as the documented form, also inside a result.
  const Json_Writer::Style style = json.style();
  json.set_style(Json_Writer::Style::Spaced);
  json.begin_object();
  bool ranked = false;
  for (std::size_t i = 0; i < static_cast<std::size_t>(entries.count); ++i) {
    const Setup_Entry &entry = entries.list[i];
    if (entry.ranked != ranked) {
      if (entry.ranked) {
        json.key(ranks_key);
        json.begin_object();
      } else {
        json.end_object();
      }
      ranked = entry.ranked;
    }
    json.key(part_key(entry.part));
    value(i);
  }
  if (ranked) json.end_object();
  json.end_object();
  json.set_style(style);
}

} // namespace

void write_setup_json(const Setup_Fields &fields, Json_Writer &json) {
  const Setup_Entries entries = setup_entries(fields);
  write_setup(entries, json, [&](std::size_t i) { write_entry_value(fields, entries.list[i], json); });
}

void write_setup_json(const Setup_Entries &entries, Json_Writer &json,
                      const std::function<void(std::size_t)> &value) {
  write_setup(entries, json, value);
}

} // namespace veltrane
