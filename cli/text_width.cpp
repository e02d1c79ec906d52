#include "text_width.h"

#include "model/text.h"

#include <algorithm>
#include <array>

namespace veltrane::cli {
namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// East Asian Wide (W) and Fullwidth (F) blocks.
constexpr std::array<Range, 19> wide{{
    {0x1100, 0x115F},   // Hangul Jamo leading consonants
    {0x231A, 0x231B},   // watch, hourglass
    {0x2E80, 0x303E},   // CJK radicals, punctuation
    {0x3041, 0x33FF},   // kana, Hangul compatibility Jamo, CJK compatibility
    {0x3400, 0x4DBF},   // CJK extension A
    {0x4E00, 0x9FFF},   // CJK unified ideographs
    {0xA000, 0xA4CF},   // Yi
    {0xA960, 0xA97F},   // Hangul Jamo extended A
    {0xAC00, 0xD7A3},   // Hangul syllables
    {0xF900, 0xFAFF},   // CJK compatibility ideographs
    {0xFE10, 0xFE19},   // vertical forms
    {0xFE30, 0xFE6F},   // CJK compatibility forms, small forms
    {0xFF00, 0xFF60},   // fullwidth forms
    {0xFFE0, 0xFFE6},   // fullwidth signs
    {0x1F300, 0x1F64F}, // pictographs, emoticons
    {0x1F900, 0x1F9FF}, // supplemental pictographs
    {0x20000, 0x2FFFD}, // CJK extensions B and later
    {0x30000, 0x3FFFD}, // CJK extension G and later
    {0x1B000, 0x1B2FF}, // kana supplement and extensions
}};

// Combining marks and zero-width characters: they join the previous column.
constexpr std::array<Range, 8> zero{{
    {0x0300, 0x036F}, // combining diacritical marks
    {0x1160, 0x11FF}, // Hangul Jamo medial vowels and final consonants
    {0x200B, 0x200F}, // zero-width space, joiners, direction marks
    {0x20D0, 0x20FF}, // combining marks for symbols
    {0xD7B0, 0xD7FF}, // Hangul Jamo extended B
    {0xFE00, 0xFE0F}, // variation selectors
    {0xFE20, 0xFE2F}, // combining half marks
    {0xFEFF, 0xFEFF}, // zero-width no-break space
}};

template <std::size_t N> bool in(const std::array<Range, N> &ranges, char32_t c) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [c](const Range &r) { return c >= r.first && c <= r.last; });
}

} // namespace

int code_point_width(char32_t c) {
  if (in(zero, c)) return 0;
  return in(wide, c) ? 2 : 1;
}

std::size_t display_width(std::string_view utf8) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    // A malformed byte is one column: a terminal shows it as one replacement character.
    const std::optional<char32_t> point = decode_utf8(utf8, i);
    columns += point ? static_cast<std::size_t>(code_point_width(*point)) : 1;
  }
  return columns;
}

} // namespace veltrane::cli
