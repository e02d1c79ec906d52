#include "batch_writer.h"

#include "core/target_table.h"
#include "model/result_json.h"
#include "model/setup_json.h"
#include "model/whole.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace veltrane::cli {
namespace {

// The pieces of a batch's lines are mostly a few bytes, a template's some
// dozens: copied inline, in two overlapping fixed-size moves, rather than by a
// call to the C library's memcpy, which costs more than such a copy (the more
// so under Wine).
template <std::size_t Size>
[[gnu::always_inline]] inline void copy_overlapping(char *to, const char *from, std::size_t n) {
  char head[Size], tail[Size];
  __builtin_memcpy(head, from, Size);
  __builtin_memcpy(tail, from + n - Size, Size);
  __builtin_memcpy(to, head, Size);
  __builtin_memcpy(to + n - Size, tail, Size);
}

[[gnu::always_inline]] inline void copy(char *to, const char *from, std::size_t n) {
  if (n >= 8 && n <= 16) {
    copy_overlapping<8>(to, from, n);
  } else if (n < 8) {
    for (std::size_t i = 0; i < n; ++i)
      to[i] = from[i];
  } else if (n <= 32) {
    copy_overlapping<16>(to, from, n);
  } else {
    std::memcpy(to, from, n);
  }
}

// The digits of n at p; returns their end. Two digits at a time from a table,
// in 32 bits where the number fits: the library's to_chars is a call that
// works out its base first, and most of a result's text is such numbers.
[[gnu::always_inline]] inline char *decimal(char *p, std::uint64_t n) {
  static constexpr char pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  static constexpr auto powers_of_ten = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t &each : powers) {
      each = power;
      power *= 10;
    }
    return powers;
  }();
  // The number of digits: log10(2) is about 1233 / 4096, so this is the count
  // for the number's bit width, or one more where n reaches the next power of
  // ten.
  const int estimate = (std::bit_width(n | 1) * 1233) >> 12;
  char *const end = p + estimate + ((n | 1) >= powers_of_ten[static_cast<std::size_t>(estimate)] ? 1 : 0);
  char *q = end;
  for (; n > 0xFFFFFFFFu; n /= 100)
    __builtin_memcpy(q -= 2, pairs + 2 * (n % 100), 2);
  auto m = static_cast<std::uint32_t>(n);
  for (; m >= 100; m /= 100)
    __builtin_memcpy(q -= 2, pairs + 2 * (m % 100), 2);
  if (m >= 10)
    __builtin_memcpy(q - 2, pairs + 2 * m, 2);
  else
    q[-1] = static_cast<char>('0' + m);
  return end;
}

constexpr std::size_t slot_count = 2 * 2 * static_cast<std::size_t>(target_count);

// The template of a setup's result, if the setup has one: an accepted setup has.
std::optional<std::size_t> slot_of(const Setup &setup) {
  const Damage_Input &input = setup.input;
  if (input.weapon != Weapon::DualSword && input.weapon != Weapon::DualSpear) return std::nullopt;
  if (input.target_position < 0 || input.target_position >= target_count) return std::nullopt;
  const std::size_t weapon = input.weapon == Weapon::DualSword ? 0 : 1;
  return (weapon * 2 + (liberate_on(setup) ? 1 : 0)) * static_cast<std::size_t>(target_count) +
         static_cast<std::size_t>(input.target_position);
}

// Whether two inputs have the same keys, in the same forms.
bool same_keys(const Setup_Entries &a, const Setup_Entries &b) {
  if (a.count != b.count) return false;
  for (std::size_t i = 0; i < static_cast<std::size_t>(a.count); ++i)
    if (a.list[i].part != b.list[i].part || a.list[i].form != b.list[i].form) return false;
  return true;
}

} // namespace

// A result's text but for its values: the pieces between them, one after
// another in `text`, and what each value between two pieces is.
struct Result_Templates::Slot {
  std::once_flag recorded;
  std::string text;
  struct Piece {
    std::uint32_t from, size;
  };
  std::vector<Piece> pieces; // one more than the values
  std::vector<Result_Value> values;
  Setup_Entries input_keys; // its input's entries (their values not read)

  // Records the text of the setup's result with its values left out.
  void record(const Setup &setup, const Evaluation &evaluation) {
    Json_Writer json(Json_Writer::Style::Compact);
    std::vector<std::size_t> cuts;
    write_result_json(setup, evaluation, json, [&](const Result_Value &value) {
      cuts.push_back(json.text().size());
      values.push_back(value);
      json.raw(""); // the value's place, empty
    });
    const std::string_view recorded = json.text();
    text = recorded;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
      pieces.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(cut - from)});
      from = cut;
    }
    pieces.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(recorded.size() - from)});
    input_keys = setup_entries(read_fields(setup));
  }
};

char *write_decimal(char *at, std::uint64_t n) { return decimal(at, n); }

Result_Templates::Result_Templates() : slots_(std::make_unique<Slot[]>(slot_count)) {}
Result_Templates::~Result_Templates() = default;

Batch_Writer::Batch_Writer(Result_Templates &templates) : templates_(&templates) {}

inline char *Batch_Writer::room(std::size_t n) {
  if (buffer_.size() - size_ < n) [[unlikely]]
    buffer_.resize(std::max(2 * buffer_.size(), size_ + n + 256));
  return buffer_.data() + size_;
}

inline void Batch_Writer::append(std::string_view text) {
  copy(room(text.size()), text.data(), text.size());
  size_ += text.size();
}

void Batch_Writer::append_scratch() {
  append(scratch_.text());
  scratch_.clear_text();
}

// The usual shown number is a JSON integer of its own digits; the rest is
// written as the model's writer writes it.
inline void Batch_Writer::append_shown(double value) {
  const Display_Int shown = to_display_int(value);
  if (!fits_json_integer(shown.value())) {
    scratch_.shown(shown);
    return append_scratch();
  }
  const auto whole = static_cast<std::int64_t>(shown.value());
  char *p = room(21);
  std::uint64_t magnitude = static_cast<std::uint64_t>(whole);
  if (whole < 0) {
    *p++ = '-';
    magnitude = 0 - magnitude;
  }
  size_ = static_cast<std::size_t>(decimal(p, magnitude) - buffer_.data());
}

void Batch_Writer::write_shown(double value) { append_shown(value); }

void Batch_Writer::write_result(const Setup &setup, const Evaluation &evaluation) {
  const std::optional<std::size_t> slot = slot_of(setup);
  const Setup_Fields input = read_fields(setup);
  const Setup_Entries entries = setup_entries(input);
  Result_Templates::Slot *recorded = slot ? &templates_->slots_[*slot] : nullptr;
  // Recorded from the first setup that needs it: it holds nothing of that
  // setup but what makes the slot, and the parts of its input.
  if (recorded) std::call_once(recorded->recorded, [&] { recorded->record(setup, evaluation); });
  // An accepted setup's input has every part its weapon reads; any other has
  // its own text.
  if (!recorded || !same_keys(entries, recorded->input_keys)) {
    write_result_json(setup, evaluation, scratch_);
    scratch_.end_line();
    return append_scratch();
  }
  const char *const text = recorded->text.data();
  const Result_Templates::Slot::Piece *const pieces = recorded->pieces.data();
  const Result_Value *const values = recorded->values.data();
  const std::size_t count = recorded->values.size();
  for (std::size_t i = 0; i < count; ++i) {
    append(std::string_view(text + pieces[i].from, pieces[i].size));
    const Result_Value &value = values[i];
    switch (value.kind) {
    case Result_Value::Kind::Shown: append_shown(value_of(evaluation.values[value.row], value.value)); break;
    case Result_Value::Kind::Base:
      size_ = static_cast<std::size_t>(write_shortest_text(evaluation.base.*value.base, room(32)) -
                                       buffer_.data());
      break;
    case Result_Value::Kind::Entry:
      write_entry_value(input, entries.list[value.entry], scratch_);
      append_scratch();
      break;
    }
  }
  append(std::string_view(text + pieces[count].from, pieces[count].size));
  *room(1) = '\n';
  ++size_;
}

void Batch_Writer::write_error(std::int64_t line, std::string_view error) {
  scratch_.begin_object();
  scratch_.key("line");
  scratch_.integer(line);
  scratch_.key("error");
  scratch_.string(error);
  scratch_.end_object();
  scratch_.end_line();
  append_scratch();
}

} // namespace veltrane::cli
