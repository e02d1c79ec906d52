#include "crlf_buffer.h"

#include <algorithm>
#include <cstring>

namespace veltrane::cli {

Crlf_Buffer::Crlf_Buffer(std::streambuf &target) : target_(target) {
  setp(text_.data(), text_.data() + text_.size());
}

// What is left goes out; a failure here has no one to tell, which is why the
// program flushes, and checks, before it ends.
Crlf_Buffer::~Crlf_Buffer() { drain(); }

bool Crlf_Buffer::drain() {
  char *to = translated_.data();
  for (const char *p = pbase(); p != pptr(); ++p) {
    if (*p == '\n') *to++ = '\r';
    *to++ = *p;
  }
  setp(text_.data(), text_.data() + text_.size());
  const std::streamsize n = to - translated_.data();
  return target_.sputn(translated_.data(), n) == n;
}

Crlf_Buffer::int_type Crlf_Buffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize Crlf_Buffer::xsputn(const char *s, std::streamsize n) {
  std::streamsize written = 0;
  while (written < n) {
    if (pptr() == epptr() && !drain()) break;
    const std::streamsize k = std::min<std::streamsize>(n - written, epptr() - pptr());
    std::memcpy(pptr(), s + written, static_cast<std::size_t>(k));
    pbump(static_cast<int>(k));
    written += k;
  }
  return written;
}

int Crlf_Buffer::sync() { return drain() && target_.pubsync() == 0 ? 0 : -1; }

} // namespace veltrane::cli
