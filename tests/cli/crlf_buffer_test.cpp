// The Windows build's standard output: every "\n" becomes "\r\n", whatever the
// sizes of the writes and wherever the buffer fills, and a target that stops
// taking bytes fails the stream.
#include "cli/crlf_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using veltrane::cli::Crlf_Buffer;

std::string crlf(const std::string &text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(CrlfBuffer, LineEndsTranslatedAcrossWritesOfEverySize) {
  // A text of several buffers' length with line ends at varying distances,
  // some falling on the buffer's edge, written in pieces of varying sizes.
  std::string text;
  for (int i = 0; text.size() < 300 * 1024; ++i)
    text += std::string(static_cast<std::size_t>(i * 37 % 5000), 'x') + (i % 3 ? "\n" : "\n\n");
  text += "no line end at the end";
  std::stringbuf target;
  {
    Crlf_Buffer buffer(target);
    std::ostream out(&buffer);
    std::size_t at = 0;
    for (std::size_t piece = 1; at < text.size(); piece = piece * 7 % 100003 + 1) {
      const std::size_t n = std::min(piece, text.size() - at);
      if (n == 1)
        out.put(text[at]);
      else
        out.write(text.data() + at, static_cast<std::streamsize>(n));
      at += n;
    }
    out << '\n' << 12 << "\n";
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(target.str(), crlf(text + "\n12\n"));
  }
  EXPECT_EQ(target.str(), crlf(text + "\n12\n")) << "nothing more when it goes";
}

// Takes the first `room` bytes and no more, as a full disk does.
class Full_After : public std::streambuf {
public:
  explicit Full_After(std::streamsize room) : room_(room) {}
  std::string taken;

protected:
  std::streamsize xsputn(const char *s, std::streamsize n) override {
    const std::streamsize k = std::max<std::streamsize>(0, std::min(n, room_));
    taken.append(s, static_cast<std::size_t>(k));
    room_ -= k;
    return k;
  }
  int_type overflow(int_type c) override {
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

private:
  std::streamsize room_;
};

TEST(CrlfBuffer, ATargetThatTakesNoMoreFailsTheStream) {
  for (const std::size_t size : {std::size_t{10}, std::size_t{200 * 1024}}) {
    Full_After target(5);
    Crlf_Buffer buffer(target);
    std::ostream out(&buffer);
    out << std::string(size, 'y');
    out.flush();
    EXPECT_FALSE(out) << size << " bytes";
    EXPECT_EQ(target.taken, "yyyyy");
  }
}

} // namespace
