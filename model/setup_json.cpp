#include "setup_json.h"

#include "json_reader.h"
#include "json_writer.h"
#include "rank_scale.h"
#include "target_table.h"
#include "text.h"

#include <algorithm>
#include <charconv>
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

// One setup object being read: its parts, the first fault found in it, and the
// keys seen so far (a key given twice is a fault).
struct Setup_Object {
  Setup_Object(std::string_view path, int depth) : path(path), depth(depth) {}

  std::string_view path; // how messages name its keys: "" or "input."
  int depth;
  Setup_Fields fields;
  std::optional<Setup_Error> error;
  Part_Set seen_parts;
  bool seen_ranks = false;

  // Records a fault unless one is recorded already; only then is the message made.
  template <class Message> void report(Error kind, std::string_view key, Message message) {
    if (!error) error = Setup_Error{kind, std::string(key), message()};
  }
  std::string named(std::string_view key) const { return std::string(path) + std::string(key); }
};

// The setup rules over the JSON: which keys a setup has and what each holds.
class Setup_Reader {
public:
  explicit Setup_Reader(Json_Reader &json) : json_(json) {}

  // The whole text: a setup, or a saved result's "input".
  Setup_Read read();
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

Setup_Read Setup_Reader::read() {
  Setup_Object top("", 1);
  Setup_Object input("input.", 2);
  bool has_input = false;
  // A saved result is known by its "input" key, which may come after any of its
  // other keys: the top level is read as a setup all the same, and its faults
  // count only when there turns out to be no "input".
  bool has_builds = false;
  const auto member = [&](std::string_view key) {
    has_builds = has_builds || key == builds_key;
    if (key != "input") return read_member(top, key);
    if (has_input) {
      input.report(Error::DuplicateKey, "input", [] { return std::string("duplicate key \"input\""); });
      return json_.skip_value(2);
    }
    has_input = true;
    Value value;
    if (!json_.read_value(value)) return false;
    if (value.kind != Kind::Object) {
      input.report(Error::WrongType, "input",
                   [&] { return "input: expected a setup object, found " + found(value); });
      return json_.finish(value, 2);
    }
    return read_setup_object(input);
  };

  Value value;
  bool well_formed = json_.read_value(value);
  const bool object = value.kind == Kind::Object;
  if (well_formed) well_formed = object ? json_.read_object(1, member) : json_.finish(value, 1);
  if (well_formed) well_formed = json_.read_end();
  if (!well_formed) return syntax_error();
  if (!object)
    return Setup_Error{Error::NotSetup, "", "not a setup: expected a JSON object, found " + found(value)};

  // A file of builds holds setups, but is none: a build is to be chosen.
  if (has_builds && !has_input)
    return Setup_Error{Error::BuildsFile, "",
                       "a file of builds, not a setup: a setup is one of its builds, chosen by its name"};
  Setup_Object &setup = has_input ? input : top;
  if (setup.error) return std::move(*setup.error);
  return setup.fields;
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

// The first build, in the file's order, whose name an earlier build has: the
// names sorted once (with their indices, so equal names keep the file's
// order), which no choice of names can make slower than n log n comparisons.
std::optional<std::size_t> first_repeated_name(const std::vector<std::string> &names) {
  std::vector<std::size_t> order(names.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int by_name = names[a].compare(names[b]);
    return by_name != 0 ? by_name < 0 : a < b;
  });
  std::optional<std::size_t> first;
  for (std::size_t i = 1; i < order.size(); ++i) {
    const std::string &name = names[order[i]];
    if (!name.empty() && name == names[order[i - 1]] && (!first || order[i] < *first)) first = order[i];
  }
  return first;
}

// "builds[N]", the way messages name a build.
std::string build_path(std::size_t index) {
  return std::string(builds_key) + "[" + std::to_string(index) + "]";
}

} // namespace

std::variant<Builds, Setup_Error> read_builds_json(std::string_view text) {
  Builds builds;
  if (auto error = read_builds_json(text, [&](Build &&build) { builds.push_back(std::move(build)); }))
    return std::move(*error);
  return builds;
}

std::optional<Setup_Error> read_builds_json(std::string_view text, const std::function<void(Build &&)> &each,
                                            Json_Source source, std::size_t first) {
  if (auto fault = byte_fault(text, source)) return std::move(*fault);
  text = without_byte_order_mark(text);
  Json_Reader json(text, values_of(source));
  Setup_Reader setups(json);
  // The names of the builds read before the first fault, by their place in
  // the file: the builds after it are only checked, as no repeated name
  // there counts.
  std::vector<std::string> names;
  // The first fault, and where it was found (2N + 1 inside build N, 2N after
  // it), to be weighed against a repeated name, which is looked for once every
  // build has been read.
  std::optional<Setup_Error> error;
  std::size_t error_at = 0;
  std::size_t now_at = 0;
  const auto report = [&](Error kind, std::string key, std::string message) {
    if (error) return;
    error = Setup_Error{kind, std::move(key), std::move(message)};
    error_at = now_at;
  };
  bool seen_builds = false;
  // One build: {"name": "...", "setup": {...}}, its keys under "builds[N].",
  // a path made only for a message (most files have none).
  const auto read_build = [&](std::size_t place) {
    now_at = 2 * place + 1;
    const std::size_t index = first + place;
    Value value;
    if (!json.read_value(value)) return false;
    if (value.kind != Kind::Object) {
      report(Error::WrongType, build_path(index),
             build_path(index) + ": expected a build {\"name\", \"setup\"}, found " + found(value));
      return json.finish(value, 3);
    }
    Build build;
    bool named = false;
    // The setup reader names its keys under this path, in its messages alone.
    char setup_path[64];
    char *end = std::copy(builds_key.begin(), builds_key.end(), setup_path);
    *end++ = '[';
    end = std::to_chars(end, setup_path + sizeof setup_path, index).ptr;
    const std::string_view setup_suffix = "].setup.";
    end = std::copy(setup_suffix.begin(), setup_suffix.end(), end);
    Setup_Object setup(std::string_view(setup_path, static_cast<std::size_t>(end - setup_path)), 4);
    bool has_setup = false;
    const auto key_path = [&](std::string_view key) { return build_path(index) + "." + std::string(key); };
    const bool well_formed = json.read_object(3, [&](std::string_view key) {
      if (key == "name") {
        if (named)
          report(Error::DuplicateKey, key_path("name"), "duplicate key " + quoted_text(key_path("name")));
        named = true;
        Value name;
        if (!json.read_value(name)) return false;
        if (name.kind != Kind::String || name.text.empty())
          report(Error::WrongType, key_path("name"),
                 key_path("name") + ": expected a name, found " + found(name));
        else
          build.name = name.text;
        return json.finish(name, 4);
      }
      if (key == "setup") {
        if (has_setup)
          report(Error::DuplicateKey, key_path("setup"), "duplicate key " + quoted_text(key_path("setup")));
        has_setup = true;
        Value object;
        if (!json.read_value(object)) return false;
        if (object.kind != Kind::Object) {
          report(Error::WrongType, key_path("setup"),
                 key_path("setup") + ": expected a setup object, found " + found(object));
          return json.finish(object, 4);
        }
        return setups.read_setup_object(setup);
      }
      report(Error::UnknownKey, key_path(key),
             "unknown key " + quoted_text(key_path(key)) + " (a build's keys are name, setup)");
      return json.skip_value(4);
    });
    if (!well_formed) return false;
    if (!named || !has_setup)
      report(Error::MissingKey, key_path(named ? "setup" : "name"),
             build_path(index) + ": a build has a name and a setup, and this has no " +
                 (named ? "setup" : "name"));
    if (setup.error) report(setup.error->kind, setup.error->key, setup.error->message);
    build.fields = setup.fields;
    if (!error) {
      names.push_back(build.name);
      each(std::move(build));
    }
    now_at = 2 * place + 2;
    return true;
  };

  Value value;
  bool well_formed = json.read_value(value);
  const bool object = value.kind == Kind::Object;
  if (well_formed && object)
    well_formed = json.read_object(1, [&](std::string_view key) {
      if (key != builds_key) {
        report(Error::UnknownKey, std::string(key),
               "unknown key " + quoted_text(key) + " (a file of builds has the key builds)");
        return json.skip_value(2);
      }
      if (seen_builds) report(Error::DuplicateKey, std::string(builds_key), "duplicate key \"builds\"");
      seen_builds = true;
      Value list;
      if (!json.read_value(list)) return false;
      if (list.kind != Kind::Array) {
        report(Error::WrongType, std::string(builds_key),
               "builds: expected a list of builds, found " + found(list));
        return json.finish(list, 2);
      }
      std::size_t index = 0;
      return json.read_array(2, [&] { return read_build(index++); });
    });
  else if (well_formed)
    well_formed = json.finish(value, 1);
  if (well_formed) well_formed = json.read_end();
  if (!well_formed) return setups.syntax_error();
  // A text the setup reader takes is a setup file or a saved result, whatever
  // else it holds: a saved result may carry any other key, "builds" included.
  // A file read as one has "builds" alone, so it is not read twice.
  if (object && (error || !seen_builds) && std::holds_alternative<Setup_Fields>(read_setup_json(text, source)))
    return Setup_Error{Error::SetupFile, "",
                       "a setup file, not a file of builds (a file of builds is {\"builds\": [...]})"};
  if (!object || !seen_builds)
    return Setup_Error{Error::NotSetup, "", "not a file of builds: expected {\"builds\": [...]}"};
  // A repeated name is found where its second build ends, after that build's
  // own faults and before the next build's.
  if (const auto repeated = first_repeated_name(names);
      repeated && (!error || 2 * (*repeated + 1) <= error_at)) {
    const std::string path = build_path(first + *repeated) + ".name";
    return Setup_Error{Error::DuplicateKey, path,
                       path + ": a second build named " + quoted_text(names[*repeated])};
  }
  return error;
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
