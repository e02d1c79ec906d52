// A stream buffer that writes its text to another with every "\n" as "\r\n".
// On Windows the program's standard output is switched to binary and written
// through one of these: the output keeps the platform's line ends, but the C
// library's text mode, which translates a byte at a time, is out of the way of
// a batch's hundreds of megabytes.
#pragma once

#include <streambuf>
#include <vector>

namespace veltrane::cli {

class Crlf_Buffer : public std::streambuf {
public:
  explicit Crlf_Buffer(std::streambuf &target);
  ~Crlf_Buffer() override;

  Crlf_Buffer(const Crlf_Buffer &) = delete;
  Crlf_Buffer &operator=(const Crlf_Buffer &) = delete;

protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char *s, std::streamsize n) override;
  int sync() override;

private:
  // Writes what is in the put area to the target, translated; false when the
  // target took less than all of it.
  bool drain();

  static constexpr std::size_t size = 64 * 1024;
  std::streambuf &target_;
  std::vector<char> text_ = std::vector<char>(size);
  std::vector<char> translated_ = std::vector<char>(2 * size); // room for a text of line ends only
};

} // namespace veltrane::cli
