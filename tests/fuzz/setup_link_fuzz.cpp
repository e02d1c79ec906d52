// Fuzz target of the share-link reader, which takes what anyone pastes or
// opens: no query may crash it or reach undefined behaviour (the build adds
// the sanitizers), and it agrees with a second reading made here, pair by pair
// as a browser reads a URL query: every part's text decoded as the link has it
// (its first, when the key comes twice), a part given twice bad, the keys that
// are no part's kept in the link's order, a setup held iff some part's key came
// with a text. What it writes of the texts reads back to the same texts, and to the
// same values and bad parts but for the parts the link gave twice, which the
// written link gives once.
//
// A short code ('v', no '=' or '&') is read by its own format: it holds a
// setup or names its fault and holds nothing, and one it holds is written back
// to the very same code (one code a setup). Every setup read, of either form,
// round trips through the short code, alone and in a set.
#include "model/setup.h"
#include "model/setup_link.h"
#include "model/text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using namespace veltrane;

[[noreturn]] void fault(const char *what, std::string_view text) {
  std::fprintf(stderr, "setup_link_fuzz: %s\n  %s\n", what, escaped_text(text).c_str());
  std::abort();
}

// A URL query's text decoded: '+' is a space, '%' and two hex digits the byte
// they give; any other '%' stays as it is.
std::string decode(std::string_view text) {
  const auto hex = [](char c) -> int {
    const std::string_view digits = "0123456789abcdef";
    const char lower = c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
    const std::size_t at = digits.find(lower);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
  };
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '%' && text.size() - i >= 3 && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) << 4 | hex(text[i + 2]));
      i += 3;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
      ++i;
    }
  }
  return out;
}

std::optional<Part> part_of_key(std::string_view key) {
  for (int i = 0; i < part_count; ++i)
    if (part_key(part_at(i)) == key) return part_at(i);
  return std::nullopt;
}

// What the link holds, read pair by pair.
struct Expected {
  Part_Texts texts;
  Part_Set given, duplicate, valued;
  std::vector<Link_Pair> unknown;
};

Expected expected_of(std::string_view query) {
  Expected e;
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    const std::string_view pair = query.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    const std::string key = decode(pair.substr(0, equals));
    const std::string text = equals == std::string_view::npos ? "" : decode(pair.substr(equals + 1));
    const std::optional<Part> part = part_of_key(key);
    if (part && !text.empty()) e.valued.add(*part);
    if (!part) {
      e.unknown.push_back({key, text});
    } else if (e.given.has(*part)) {
      e.duplicate.add(*part);
    } else {
      e.given.add(*part);
      e.texts[static_cast<std::size_t>(index_of(*part))] = text;
    }
  }
  return e;
}

// The values and the bad parts of the texts, the parts given twice bad.
struct Judged {
  Setup_Fields fields;
  Part_Set bad;
};

Judged judged(const Part_Texts &texts, Part_Set twice) {
  Judged j;
  for (int i = 0; i < part_count; ++i) {
    const Part part = part_at(i);
    const std::string &text = texts[static_cast<std::size_t>(i)];
    if (twice.has(part) || (!text.empty() && !read_part(j.fields, part, text))) j.bad.add(part);
  }
  return j;
}

// Only what a browser leaves as it is in a query (letters, digits, *-._), '+'
// for a space, '&' and '=' between keys and texts, and %XX in capitals.
bool encoded(std::string_view link) {
  for (std::size_t i = 0; i < link.size(); ++i) {
    const char c = link[i];
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '*' || c == '-' || c == '.' || c == '_' || c == '+' || c == '&' || c == '=';
    if (plain) continue;
    const auto upper_hex = [](char h) { return (h >= '0' && h <= '9') || (h >= 'A' && h <= 'F'); };
    if (c != '%' || i + 2 >= link.size() || !upper_hex(link[i + 1]) || !upper_hex(link[i + 2])) return false;
    i += 2;
  }
  return true;
}

// read_short_link(write_short_link(x)) == x, one setup and a set.
void check_short_round_trip(const Setup_Fields &fields) {
  const std::string code = write_short_link(fields);
  if (!is_short_link(code) || code.size() > short_link_limit)
    fault("a setup's short code is no short code", code);
  const Short_Link_Read read = read_short_link(code);
  const auto *setups = std::get_if<std::vector<Setup_Fields>>(&read);
  if (setups == nullptr || *setups != std::vector<Setup_Fields>{fields})
    fault("a short code reads back different", code);
  const std::vector<Setup_Fields> set{fields, Setup_Fields{}, fields};
  const std::string set_code = write_short_link(set);
  const Short_Link_Read set_read = read_short_link(set_code);
  const auto *set_setups = std::get_if<std::vector<Setup_Fields>>(&set_read);
  if (set_setups == nullptr || *set_setups != set) fault("a set's short code reads back different", set_code);
}

void check_short(std::string_view query) {
  const Link_Setup link = read_setup_link(query);
  const Short_Link_Read read = read_short_link(query);
  if (const auto *setups = std::get_if<std::vector<Setup_Fields>>(&read)) {
    if (setups->empty() || setups->size() > max_short_link_setups)
      fault("a short code of no or too many setups", query);
    if (link.fault || link.fields != setups->front())
      fault("a short code's link is not its first setup", query);
    if (write_short_link(*setups) != query) fault("a short code read is written back otherwise", query);
    for (const Setup_Fields &fields : *setups)
      check_short_round_trip(fields);
  } else {
    if (link.fault != std::get<Link_Fault>(read)) fault("a short code's fault is not the link's", query);
    if (link.holds_setup() || link.fields != Setup_Fields{} || link.given != Part_Set{})
      fault("a short code at fault holds something", query);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view query(reinterpret_cast<const char *>(data), size);
  if (is_short_link(query)) {
    check_short(query);
    return 0;
  }
  const Link_Setup link = read_setup_link(query);
  const Expected e = expected_of(query);

  if (link.texts != e.texts) fault("a part's text is not the link's", query);
  if (link.given != e.given) fault("the parts given are not the link's", query);
  if (link.duplicate != e.duplicate) fault("the parts given twice are not the link's", query);
  if (link.unknown != e.unknown) fault("the keys that are no part's are not the link's, in its order", query);
  if (link.holds_setup() != !e.valued.empty())
    fault("holds a setup without a part's key with a text, or none with one", query);
  const Judged j = judged(e.texts, e.duplicate);
  if (link.fields != j.fields) fault("the values are not those of the texts", query);
  if (link.bad != j.bad) fault("the bad parts are not those of the texts and the keys given twice", query);

  const std::string written = write_setup_link(link.texts);
  if (!encoded(written)) fault("the written link is not encoded as a browser encodes a query", written);
  const Link_Setup again = read_setup_link(written);
  if (again.texts != link.texts) fault("the written link reads back to other texts", written);
  if (!again.unknown.empty() || !again.duplicate.empty())
    fault("the written link holds more than the parts", written);
  const Judged once = judged(link.texts, Part_Set{});
  if (again.fields != once.fields || again.bad != once.bad)
    fault("the written link reads back to other values or bad parts", written);
  if (link.duplicate.empty() && (again.fields != link.fields || again.bad != link.bad))
    fault("a link without a key twice reads back different", written);
  bool any_text = false;
  for (const std::string &text : link.texts)
    any_text = any_text || !text.empty();
  if (again.holds_setup() != any_text) fault("the written link holds a setup iff a part has a text", written);
  if (write_setup_link(again.texts) != written) fault("writing it again differs", written);
  check_short_round_trip(link.fields);
  return 0;
}
