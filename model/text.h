// The text rules every front end shares: UTF-8 as the model reads it, the one
// rule for a whole number typed as text, and text from outside made safe to
// stand in a one-line message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrane {

// The code point that starts at pos, which must be inside the text, moving pos
// past it. A malformed sequence (a stray or missing continuation byte, an
// overlong form, a surrogate, anything beyond U+10FFFF) gives nullopt and moves
// pos one byte on.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t &pos);

// A whole number in the signed 32-bit range: an optional minus sign and decimal
// digits, nothing else (no blanks, no line breaks, no plus sign, no other base).
std::optional<std::int32_t> parse_int32(std::string_view text);

// Text from outside (a path, an argument, a build's name, a key or value from
// a file or a link) as a message or a page may show it: every control
// character (C0, DEL, C1), every character that reorders or breaks a line (the
// bidirectional controls, U+2028 and U+2029) as a \uXXXX escape, and a byte
// that is no UTF-8 as \xNN; cut after `shown` code points of the text with an
// ellipsis. So a line stays one line, in its own direction, of a bounded
// length, and shows what was there.
std::string shown_text(std::string_view text, std::size_t shown = 40);

// The same, whole (no cut): a path in a message.
std::string escaped_text(std::string_view text);

// shown_text in double quotes, with the quote and the backslash also escaped,
// as in JSON, so that the quotes show where the text begins and ends.
std::string quoted_text(std::string_view text, std::size_t shown = 40);

} // namespace veltrane
