#include "batch.h"

#include "batch_writer.h"
#include "model/json_writer.h"
#include "model/result_json.h"
#include "model/setup.h"
#include "model/setup_evaluation.h"
#include "model/setup_json.h"
#include "setup_input.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace veltrane::cli {
namespace {

// What every line of a batch is laid over, and what is laid over every line:
// the setup file's parts, then the line's, then the command line's.
struct Batch_Setup {
  const Setup_Fields &under;
  const Setup_Fields &over;
};

// One line's JSON: its result, or {"line": N, "error": "..."} when the line is
// not a usable setup, or nothing for a blank line. Returns whether it was
// computed (a blank line counts as computed: nothing was asked of it).
bool write_batch_line(const Batch_Setup &batch, std::string_view line, std::int64_t number,
                      Batch_Writer &out) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // A blank line (nothing but JSON's blanks) is no setup and gets no result,
  // as JSON Lines readers skip it; the lines after keep their numbers.
  if (line.find_first_not_of(" \t\r") == std::string_view::npos) return true;
  std::string error;
  Setup_Read read = read_setup_json(line);
  if (const auto *bad = std::get_if<Setup_Error>(&read)) {
    error = bad->message;
  } else {
    Setup_Or_Failure made =
        accepted_setup(overlay(overlay(batch.under, std::get<Setup_Fields>(read)), batch.over), false, "");
    if (const auto *failure = std::get_if<Failure>(&made)) {
      error = failure->message + (failure->detail.empty() ? "" : " (" + failure->detail + ")");
    } else {
      const veltrane::Setup &setup = std::get<veltrane::Setup>(made);
      out.write_result(setup, evaluate(setup));
      return true;
    }
  }
  out.write_error(number, error);
  return false;
}

// The line ends in a text, found by memchr, which looks at many bytes at once
// where std::count looks at one.
std::int64_t count_lines(std::string_view text) {
  std::int64_t lines = 0;
  for (const char *p = text.data(), *end = p + text.size();
       (p = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr;
       ++p)
    ++lines;
  return lines;
}

// A run of consecutive lines, worked through apart from the others.
struct Batch_Block {
  std::int64_t first_number = 1;
  std::string text;      // whole lines, each ended by '\n'
  bool overlong = false; // one line longer than a setup may be, not kept: text is empty
};

struct Block_Output {
  Batch_Writer out; // its text is the block's results
  bool all_computed = true;
  std::string input_space; // the block's text, handed back for the next block to read into
};

// out: the writer to write the results with, handed back before: its memory
// is used again as it is, where a string's would be cleared first.
Block_Output run_block(const Batch_Setup &batch, Batch_Block block, Batch_Writer out) {
  out.clear_text();
  if (block.overlong) {
    // A line is a setup: one longer than a setup file may be is refused as such a file is.
    out.write_error(block.first_number, too_large_error().message);
    return {std::move(out), false, std::move(block.text)};
  }
  bool all_computed = true;
  std::int64_t number = block.first_number;
  for (std::size_t from = 0; from < block.text.size(); ++number) {
    const std::size_t end = block.text.find('\n', from);
    all_computed &=
        write_batch_line(batch, std::string_view(block.text).substr(from, end - from), number, out);
    from = end + 1;
  }
  return {std::move(out), all_computed, std::move(block.text)};
}

// Standard input in blocks of whole lines. No line is held longer than a setup
// may be: the rest of a longer one is read and dropped, so any input, endless
// or without line ends, is read in bounded memory.
class Batch_Input {
public:
  Batch_Input(Batch_Source &in, std::size_t block_size) : in_(in), block_size_(block_size) {}

  // The next block of about block_size bytes of whole lines (the input's last
  // line may lack its '\n'; it gets one), read into `space`; or an overlong
  // line's block. Empty at the end of the input, or when a read failed.
  Batch_Block next(std::int64_t first_number, std::string space) {
    Batch_Block block;
    block.first_number = first_number;
    if (skipping_) skip_rest_of_line();
    block.text = std::move(space);
    block.text.assign(carry_);
    carry_.clear();
    read_more(block.text);
    // The first line ends at the first '\n'; until it is found, read on.
    std::size_t first_end = block.text.find('\n');
    while (first_end == std::string::npos && !ended_ && block.text.size() <= max_setup_size) {
      const std::size_t from = block.text.size();
      read_more(block.text);
      first_end = block.text.find('\n', from);
    }
    const std::size_t first_length = first_end == std::string::npos ? block.text.size() : first_end;
    if (first_length > max_setup_size) {
      block.overlong = true;
      if (first_end == std::string::npos)
        skipping_ = !ended_; // its end is still to come
      else
        carry_.assign(block.text, first_end + 1);
      block.text.clear();
      return block;
    }
    if (block.text.empty()) return block;
    const std::size_t last = block.text.rfind('\n');
    if (last == std::string::npos || (ended_ && last + 1 != block.text.size())) {
      // The input's last line, without its '\n'; cut short if a read failed.
      if (!failed_)
        block.text += '\n';
      else
        block.text.resize(last == std::string::npos ? 0 : last + 1);
    } else {
      carry_.assign(block.text, last + 1);
      block.text.resize(last + 1);
    }
    return block;
  }

  bool failed() const { return failed_; }

private:
  // Appends up to block_size bytes; fewer where the input ends.
  void read_more(std::string &text) {
    const std::size_t have = text.size();
    text.resize(have + block_size_);
    std::size_t got = 0;
    while (!ended_ && got < block_size_) {
      const std::ptrdiff_t n = in_.read(text.data() + have + got, block_size_ - got);
      if (n > 0) {
        got += static_cast<std::size_t>(n);
      } else {
        ended_ = true;
        failed_ = n < 0;
      }
    }
    text.resize(have + got);
  }

  // Reads and drops bytes up to and including the next '\n'.
  void skip_rest_of_line() {
    skipping_ = false;
    std::string chunk;
    while (!ended_) {
      chunk.clear();
      read_more(chunk);
      const std::size_t end = chunk.find('\n');
      if (end != std::string::npos) {
        carry_.assign(chunk, end + 1);
        return;
      }
    }
  }

  Batch_Source &in_;
  std::size_t block_size_;
  std::string carry_; // read, but not yet handed out
  bool ended_ = false;
  bool failed_ = false; // the input ended with a read that failed
  bool skipping_ = false;
};

// The threads that work through the blocks, started once for the whole batch
// (a thread for each block paid its start and its stack's fresh pages every
// time). Blocks not yet begun when the batch stops are dropped.
class Block_Workers {
public:
  using Task = std::packaged_task<Block_Output()>;

  explicit Block_Workers(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
      threads_.emplace_back([this] { work(); });
  }
  ~Block_Workers() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread &thread : threads_)
      thread.join();
  }
  Block_Workers(const Block_Workers &) = delete;
  Block_Workers &operator=(const Block_Workers &) = delete;

  std::future<Block_Output> start(Task task) {
    std::future<Block_Output> done = task.get_future();
    {
      const std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
    return done;
  }

private:
  void work() {
    for (;;) {
      Task task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (stopping_) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

} // namespace

// One JSON result per line of setups, in the same order. The lines are worked
// through in blocks on every core, each block's results written out in turn.
// The blocks' buffers go round again rather than back to the allocator.
int run_batch(const Request &request, Batch_Source &in, std::ostream &out, std::ostream &err) {
  // The setup file is read before any line: a missing one stops the batch at once.
  Setup_Fields under;
  Build_Names builds{request.builds};
  if (request.setup_file) {
    auto file = read_setup_file(*request.setup_file, builds, in);
    if (const auto *failure = std::get_if<Failure>(&file)) {
      err << program << failure->message << '\n';
      return failure->status;
    }
    under = std::get<Setup_Fields>(std::move(file));
  }
  if (auto failure = builds.unused()) {
    err << program << failure->message << '\n';
    return failure->status;
  }
  Result_Templates templates;
  const Batch_Setup batch{under, request.given};

  constexpr std::size_t block_size = 64 * 1024;
  const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  Block_Workers threads(workers);
  bool all_computed = true;
  std::deque<std::future<Block_Output>> pending;
  std::vector<std::string> spare_inputs;
  std::vector<Batch_Writer> spare_outputs;
  const auto spare = [](auto &spares, auto made) {
    if (spares.empty()) return made;
    auto space = std::move(spares.back());
    spares.pop_back();
    return space;
  };
  // Said here: a failed read has the same status and a message of its own.
  const auto cannot_write = [&] {
    err << program << "the output could not be written\n";
    return exit_cannot_write;
  };
  const auto hand_out_oldest = [&] {
    Block_Output output = pending.front().get();
    pending.pop_front();
    all_computed &= output.all_computed;
    out << output.out.text();
    spare_outputs.push_back(std::move(output.out));
    spare_inputs.push_back(std::move(output.input_space));
    return static_cast<bool>(out);
  };
  Batch_Input input(in, block_size);
  std::int64_t number = 1;
  for (;;) {
    Batch_Block block = input.next(number, spare(spare_inputs, std::string()));
    if (block.text.empty() && !block.overlong) break;
    const bool overlong = block.overlong;
    number += overlong ? 1 : count_lines(block.text);
    pending.push_back(threads.start(Block_Workers::Task(
        [&batch, block = std::move(block), writer = spare(spare_outputs, Batch_Writer(templates))]() mutable {
          return run_block(batch, std::move(block), std::move(writer));
        })));
    // Before the rest of an overlong line is read (which may take long, or
    // never end), what came before it and its error are written.
    while (pending.size() > (overlong ? 0 : workers))
      if (!hand_out_oldest() || (overlong && !out.flush())) return cannot_write();
  }
  while (!pending.empty())
    if (!hand_out_oldest()) return cannot_write();
  if (input.failed()) {
    out.flush();
    err << program << "standard input could not be read; the results above are of the lines before\n";
    return exit_cannot_read;
  }
  return all_computed ? exit_done : exit_data;
}

} // namespace veltrane::cli
