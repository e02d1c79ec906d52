// The one JSON form of a setup that every front end reads and writes: setup
// files, lines of a batch, the "input" of a saved result.
//
// The format, keys in this order, every key optional:
//   {"weapon": "sword", "attack": 6128, "balance": 100, "will": 300, "agility": 200,
//    "extra": 0, "target": 4, "ranks": {"gut-stinger": "A", "smash-mastery": "6"},
//    "liberate": false}
// weapon is "sword" or "spear"; the five statistics are JSON integers in the
// signed 32-bit range; target is a position (an integer 0 to 58) or a string, an
// exact label or a position written as text; a rank is a string as players write
// it ("6", "6랭크", "a"); liberate is true or false. A saved result is read as
// the setup it was computed from: a top-level object with an "input" key is read
// from that key's object, and its other keys need only be well-formed JSON.
#pragma once

#include "setup.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace veltrane {

class Json_Writer;

// The most a setup file may hold: far more than any setup or saved result
// (a few kilobytes), little enough that reading one costs no noticeable memory.
// Every front end refuses a larger file by its size, before reading it.
inline constexpr std::size_t max_setup_size = 16 * 1024 * 1024;

// The keys of a setup file, in the order they are written: the parts' keys,
// with the skills' ranks together in one object under "ranks".
inline constexpr std::string_view ranks_key = "ranks";

// Why a text is not a setup.
struct Setup_Error {
  // What is wrong, for a front end that words the fault in its own language.
  enum class Kind {
    NotJson,       // a syntax fault (the message says where)
    NotUtf8,       // not UTF-8 text: UTF-16, or a malformed byte in a string (the message says where)
    TooLarge,      // larger than max_setup_size
    TooDeep,       // nested deeper than the reader goes
    NotSetup,      // JSON, but no object
    UnknownKey,    // a key that no setup has
    DuplicateKey,  // a key, a skill or "input" given twice
    WrongType,     // a value of the wrong JSON type, or a fraction where a whole number belongs
    BeyondRange,   // a whole number beyond the signed 32-bit range
    UnknownWeapon, // a weapon other than sword and spear
    UnknownTarget, // a position or label that names no target
    UnknownSkill,  // a key in "ranks" that is no skill
    UnknownRank,   // a rank that the skill's scale lacks
    MissingKey,    // a build without its name or its setup
    BuildsFile,    // a file of builds where a setup was asked: a build is to be chosen from it
    SetupFile,     // a setup file (or a saved result) where a file of builds was asked
  };
  Kind kind = Kind::NotJson;
  // The setup key at fault: "attack", "ranks.smash-mastery", the unknown key as
  // written, or "" for the text as a whole (not JSON or UTF-8, too large, not an
  // object).
  std::string key;
  // One line in English that names the key as the file has it ("input.attack" in
  // a saved result); text quoted from the file is escaped and shortened.
  std::string message;
};

using Setup_Read = std::variant<Setup_Fields, Setup_Error>;

// Reads a setup from untrusted bytes: UTF-8 (a byte order mark at the start
// skipped; UTF-16 and malformed bytes refused), at most max_setup_size bytes,
// strict JSON (RFC 8259, nesting at most 64 deep), whitespace after the value
// allowed. Unknown and repeated keys, values of the wrong type
// (fractions and exponents included where a whole number belongs), numbers
// beyond 32 bits and unknown weapons, skills, ranks and targets are errors; an
// absent key is not. Reports every fault in the result, never by throwing.
//
// A text from the JavaScript module's caller rather than a file (source
// Script) may also hold the bare words NaN, Infinity, -Infinity and
// undefined, where the module marked a value the caller gave that JSON has no
// form for: a fault names it so ("found NaN"). Such a text is already in
// memory, and is read whatever its size.
enum class Json_Source { File, Script };
Setup_Read read_setup_json(std::string_view text, Json_Source source = Json_Source::File);

// The fault of a text larger than max_setup_size, for a front end that refuses
// a file by its size before it reads it.
Setup_Error too_large_error();

// The short name of a fault's kind, for a front end that words it in its own
// language: "not-json", "not-utf-8", "too-large", ..., "unknown-rank",
// "builds-file" (a file of builds read as a setup), "setup-file" (a setup read
// as a file of builds).
std::string_view error_kind_name(Setup_Error::Kind kind);

// One line of JSON with the present parts only, keys in the order above; target
// as a position, ranks by their short names in Skill order. A weapon, target or
// rank that is not a valid selection is left out.
std::string write_setup_json(const Setup_Fields &fields);

// One key of that line: the part, its value's JSON form (a number, true or
// false, or the text of one of part_choices(part): a weapon's name, a rank's
// short name) and whether it stands in the object under ranks_key.
struct Setup_Entry {
  enum class Form : std::int32_t { Number, Boolean, Choice };
  Part part;
  Form form;
  bool ranked;
  std::int32_t value; // the number; 1 or 0; the choice's place in part_choices(part)
};
struct Setup_Entries {
  std::array<Setup_Entry, part_count> list;
  int count = 0;

  const Setup_Entry *begin() const { return list.data(); }
  const Setup_Entry *end() const { return list.data() + count; }
};
// The keys write_setup_json writes, in its order, as values rather than text:
// for a reader that builds the object itself (the JavaScript module does).
Setup_Entries setup_entries(const Setup_Fields &fields);

// A file of builds, as the page exports its shelf of saved builds:
//   {"builds": [{"name": "mine", "setup": {...a setup...}}, ...]}
// every name given and different, every setup read as a setup file's (its
// faults' keys under "builds[N].setup.").
inline constexpr std::string_view builds_key = "builds";
struct Build {
  std::string name;
  Setup_Fields fields;
  bool operator==(const Build &) const = default;
};
using Builds = std::vector<Build>;

// The name a copy of a build takes when its own is taken: "x" gives "x (2)",
// and a name that ends in a number of ours, " (N)" with N written as we write
// a number (decimal digits, the first not 0), counts on: "x (2)" gives
// "x (3)", "x (99)" "x (100)", however many digits N has. Any other name has
// " (2)" put after it: "x (0)" gives "x (0) (2)", as do "x (007)", "x ()" and
// "x(5)" theirs. So every name has one next name, and the names that follow
// from any name never repeat: from the first step on they differ only in N,
// which grows.
std::string next_build_name(std::string_view name);

// Whether a text is a file of builds rather than a setup: a JSON object with
// the key "builds" and without "input" (which makes it a saved result, which may
// hold any other key). A text that is neither is judged by read_setup_json,
// which refuses a file of builds as one (BuildsFile, key "").
bool is_builds_json(std::string_view text);
// Reads a file of builds; a text that read_setup_json accepts (a setup file or
// a saved result) is refused as one (SetupFile, key "").
std::variant<Builds, Setup_Error> read_builds_json(std::string_view text);
// The same, each build handed to `each` as it is read, in the file's order,
// rather than all kept: for a reader that needs one build of a large file, or
// writes them on. They come before the file is judged, and count only when
// no fault is returned.
// first: the place of the text's first build in a longer list that comes a
// piece at a time, for the messages' "builds[N]".
std::optional<Setup_Error> read_builds_json(std::string_view text, const std::function<void(Build &&)> &each,
                                            Json_Source source = Json_Source::File, std::size_t first = 0);

// A file of builds read a part at a time, for a reader that a large file must
// not hold up in one stretch (a page between two frames). Each read reads at
// most `count` more builds of the list (a key of the file beside "builds"
// counts as one too) and hands to `each` those read while no fault has been
// found, in the file's order; they count only when the verdict is no fault.
// Its work is bounded by `count` too: once the text is read, the last reads
// hand on nothing while the names are looked through for one given twice.
// Once finished, fault() is what read_builds_json gives for the same text, and
// every build it hands on has been handed on, however the reading was split
// (read_builds_json is this reader, read in one part). The text is the
// caller's: it stays alive and unchanged until the reader is destroyed.
class Builds_Reader {
public:
  explicit Builds_Reader(std::string_view text, Json_Source source = Json_Source::File, std::size_t first = 0);
  Builds_Reader(Builds_Reader &&) noexcept;
  Builds_Reader &operator=(Builds_Reader &&) noexcept;
  ~Builds_Reader();

  void read(std::size_t count, const std::function<void(Build &&)> &each);
  bool finished() const;
  // The verdict once finished: the fault, or none.
  const std::optional<Setup_Error> &fault() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

std::string write_builds_json(const Builds &builds);

// A shelf of builds written as files of builds, each at most `limit` bytes,
// so that every reader takes each of them back. Split files rather than a
// reader that takes more: a shelf has no size of its own to stop at, and a
// reader's limit is what bounds the memory a read may cost (the module's
// grows for good). Builds go in one at a time, in the shelf's order; a file
// is handed back as soon as the next build would take it over the limit, so
// no more than one file is held at once. When everything fits, the one file
// is write_builds_json's text exactly.
class Builds_Files {
public:
  explicit Builds_Files(std::size_t limit = max_setup_size);
  ~Builds_Files();
  Builds_Files(const Builds_Files &) = delete;
  Builds_Files &operator=(const Builds_Files &) = delete;

  // A build at the end: the file it ended, when it did not fit in the one
  // being written (it then starts the next). A build too large for a file of
  // its own is left out, and named in left_out(). Names are told apart within
  // each file, as a reader asks: a name the file holds already is refused
  // (DuplicateKey), and nothing is added.
  struct Added {
    std::optional<std::string> file;
    std::optional<Setup_Error> error;
  };
  Added add(const Build &build);
  // The last file, ended: empty of builds only when no file came before it.
  // Nothing more is added after it.
  std::optional<std::string> end();

  // A build left out, by its place among the builds added (from 0) and its
  // name as a message shows it, quoted and shortened.
  struct Left_Out {
    std::size_t index;
    std::string name;
    std::string message; // one line in English
  };
  const std::vector<Left_Out> &left_out() const { return left_out_; }
  // How many builds the files hold, and how many files have been handed back.
  std::size_t written() const { return written_; }
  // How many builds have been added, those left out included.
  std::size_t added() const { return added_; }
  std::size_t files() const { return files_; }

private:
  std::size_t limit_;
  std::string header_, footer_, empty_;
  // Writes each build as it stands in a file, the comma before it and all.
  std::unique_ptr<Json_Writer> scratch_;
  std::string file_; // the file being written, but for its footer
  std::size_t in_file_ = 0;
  // The hashes of the names in the file being written, an open-addressed
  // table (0 for an empty slot) kept half empty at most: a name whose hash is
  // there is looked for in the file's text, which only a repeated name (or a
  // rare collision) asks for. By hand rather than std::unordered_set, whose
  // code took a share of the page's size budget that this does not.
  std::vector<std::uint64_t> names_;
  std::size_t named_ = 0;
  // Adds a name's hash: false when it was there already.
  bool add_name_hash(std::uint64_t hash);
  std::size_t added_ = 0, written_ = 0, files_ = 0;
  bool ended_ = false;
  std::vector<Left_Out> left_out_;
};
// Why a shelf cannot be one file of builds: it takes more than max_setup_size.
Setup_Error builds_over_one_file_error();

// The same as a value in a document being written (a result's "input"), in
// the form above whatever the document's style.
void write_setup_json(const Setup_Fields &fields, Json_Writer &json);
// An entry's value as that form writes it, after its key.
void write_entry_value(const Setup_Fields &fields, const Setup_Entry &entry, Json_Writer &json);
// The same form of setup_entries' keys, the value of entry i written by
// value(i) in its place: a template of a document leaves them to its
// placeholders.
void write_setup_json(const Setup_Entries &entries, Json_Writer &json,
                      const std::function<void(std::size_t)> &value);
// A file of builds written into a document a build at a time, as they are
// read, in the document's style (the setups in theirs, as above): begin, each
// build, end.
void begin_builds_json(Json_Writer &json);
void write_build_json(const Build &build, Json_Writer &json);
void end_builds_json(Json_Writer &json);

} // namespace veltrane
