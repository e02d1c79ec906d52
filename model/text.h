// The text rules every front end shares: UTF-8 as the model reads it, the one
// rule for a whole number typed as text, and text from outside made safe to
// stand in a one-line message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

// The code point that starts at pos, which must be inside the text, moving pos
// past it. A malformed sequence (a stray or missing continuation byte, an
// overlong form, a surrogate, anything beyond U+10FFFF) gives nullopt and moves
// pos one byte on.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t &pos);

// A whole number in the signed 32-bit range: an optional minus sign and decimal
// digits, nothing else (no blanks, no line breaks, no plus sign, no other base).
// The fullwidth digits and minus (U+FF10..U+FF19, U+FF0D) and the minus sign
// U+2212 are read as their ASCII forms, and commas (',' or U+FF0C) as grouping
// in threes ("8,000", "-2,147,483,648"); a comma elsewhere is refused.
std::optional<std::int32_t> parse_int32(std::string_view text);
// The same in the signed 64-bit range: a bound to judge against the 32-bit
// range rather than to wrap into it, or a shown number to reach.
std::optional<std::int64_t> parse_int64(std::string_view text);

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

// Names as people type them (a weapon, a skill, a format, an option): a name
// matches itself, or else the one name it equals without regard to the case
// of Latin letters, when no two names differ only in that case (where two do,
// only the exact name is taken). The index of the name, or nullopt.
std::optional<std::size_t> find_name(std::string_view text, std::span<const std::string_view> names);

// The indices of the names nearest to a text, nearest first (ties in list
// order), at most count of them. Nearness is the edit distance (insertions,
// deletions and substitutions of one code point, a malformed byte counting as
// one) of their first 64 code points, Latin letters without regard to case: no
// name is half as long, so a longer text is as far from each as its first
// characters are, and a huge one costs no more time.
std::vector<std::size_t> nearest_names(std::string_view text, std::span<const std::string_view> names,
                                       std::size_t count);

// " (did you mean NAME?)", or " (did you mean A or B?)", after a message
// about a name that names nothing: the names nearest to it (edit distance
// over code points, Latin letters without regard to case), if they are near
// enough for a slip of the keys (at most two edits, or a third of the name's
// length for a longer name), ties in list order; empty when none is.
std::string did_you_mean(std::string_view text, std::span<const std::string_view> names);

} // namespace veltrane
