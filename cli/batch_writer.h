// --batch's writer: one compact JSON line per setup, the same text as the
// model's write_result_json, written the fast way. A result's text is the same
// for every setup of its weapon, Liberate state and target but for its
// numbers and its input's values, so that text is kept once (a template) and
// only the values are written into it after that.
#pragma once

#include "model/json_writer.h"
#include "model/setup.h"
#include "model/setup_evaluation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace veltrane::cli {

// The templates of a batch's results, one for each weapon, Liberate state and
// target, each recorded by the model's own writing of the first setup that
// needs it. One set serves every thread of a batch.
class Result_Templates {
public:
  Result_Templates();
  ~Result_Templates();
  Result_Templates(const Result_Templates &) = delete;
  Result_Templates &operator=(const Result_Templates &) = delete;

private:
  friend class Batch_Writer;
  struct Slot;
  std::unique_ptr<Slot[]> slots_;
};

// A block's lines of results, written into memory that the next block uses
// again as it is (fresh memory costs a page fault a page).
class Batch_Writer {
public:
  explicit Batch_Writer(Result_Templates &templates);

  // What has been written since the last clear_text().
  std::string_view text() const { return {buffer_.data(), size_}; }
  void clear_text() { size_ = 0; }

  // A setup's result as one line, its '\n' included.
  void write_result(const Setup &setup, const Evaluation &evaluation);
  // {"line": N, "error": "..."} as one line, its '\n' included.
  void write_error(std::int64_t line, std::string_view error);
  // A computed damage as it is shown, the same text as the model's
  // Json_Writer::shown(to_display_int(value)).
  void write_shown(double value);

private:
  // The pieces of every line: inlined into the line's writing (defined in
  // batch_writer.cpp, the one file that uses them), where a call would cost
  // more than most pieces.
  [[gnu::always_inline]] inline char *room(std::size_t n);
  [[gnu::always_inline]] inline void append(std::string_view text);
  [[gnu::always_inline]] inline void append_shown(double value);
  // What the model's writer wrote into scratch_ since it was last cleared.
  void append_scratch();

  Result_Templates *templates_;
  std::string buffer_; // the text, then room to spare
  std::size_t size_ = 0;
  // The model's writer, for what the templates leave to it: a result without
  // a template, an error line, an input's values.
  Json_Writer scratch_{Json_Writer::Style::Compact};
};

// The digits of n at `at`, as std::to_chars writes them; returns their end.
char *write_decimal(char *at, std::uint64_t n);

} // namespace veltrane::cli
