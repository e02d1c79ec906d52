#include "setup_link.h"

#include "core/rank_scale.h"
#include "core/target_table.h"
#include "setup_json.h"

#include <cassert>
#include <cstdint>
#include <set>
#include <type_traits>

namespace veltrane {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// '+' as a space and %XX as its byte; a '%' without two hex digits stays as it is.
std::string decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
               hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

void append_encoded(std::string &out, std::string_view text) {
  constexpr std::string_view hex = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '*' || c == '-' || c == '.' || c == '_';
    if (plain) {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    }
  }
}

// The short code. After 'v' and the version, base64url of these bytes:
//   length            the bytes after the two of the head: setups and CRC
//   length ^ 0x5A     the head's check: a character changed in the head is
//                     never taken for a code cut short, nor the reverse
//   each setup:
//     flags           weapon (bits 0-1: 0 none, 1 sword, 2 spear), Liberate
//                     (bits 2-3: 0 none, 1 off, 2 on), the rest 0
//     statistics      which are given (bits 0-4 in Statistic order), the rest 0
//     each given statistic, zigzag LEB128: small numbers of either sign in few
//                     bytes, any 32-bit one in at most five
//     target          0 none, else its position + 1
//     ranks           a nibble a skill in Skill order, low nibble first: 0
//                     none, else its position + 1
//   CRC-16            of every byte before it, high byte first
// A cut leaves fewer bytes than the head's length; a changed character keeps
// the length and fails the head's check, the CRC (which finds every change of
// up to 16 bits in a row, and one character is six), the alphabet or the
// zero padding bits. A length/range check alone would take a changed digit of
// a statistic for another statistic.
constexpr char short_link_mark = 'v';
constexpr char short_link_version = '1';
constexpr std::uint8_t head_check = 0x5A;
constexpr std::string_view base64url = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr bool ranks_fit_a_nibble() {
  for (const Rank_Scale &scale : rank_data::skills)
    if (scale.size() + 1 > 15) return false;
  return true;
}
static_assert(ranks_fit_a_nibble() && target_count + 1 <= 255);

// CRC-16/CCITT-FALSE (polynomial 0x1021, start 0xFFFF). Written here: zlib's
// crc32 would be four bytes a code where two find every changed character,
// and the web build would need emscripten's zlib port fetched from outside.
std::uint16_t crc16(std::span<const std::uint8_t> bytes) {
  std::uint16_t crc = 0xFFFF;
  for (const std::uint8_t byte : bytes) {
    crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

void put_setup(std::vector<std::uint8_t> &out, const Setup_Fields &fields) {
  const unsigned weapon = !fields.weapon ? 0 : *fields.weapon == Weapon::DualSword ? 1 : 2;
  const unsigned liberate = !fields.liberate ? 0 : *fields.liberate ? 2 : 1;
  out.push_back(static_cast<std::uint8_t>(weapon | liberate << 2));
  unsigned given = 0;
  for (std::size_t i = 0; i < statistics.size(); ++i)
    if (has_part(fields, statistic_part(statistics[i]))) given |= 1u << i;
  out.push_back(static_cast<std::uint8_t>(given));
  for (const Statistic statistic : statistics) {
    std::optional<std::int32_t> value;
    visit_part(fields, statistic_part(statistic), [&](const auto &part) {
      if constexpr (std::is_same_v<std::decay_t<decltype(part)>, std::optional<std::int32_t>>) value = part;
    });
    if (!value) continue;
    const auto n = static_cast<std::uint32_t>(*value);
    std::uint32_t zigzag = (n << 1) ^ (*value < 0 ? 0xFFFFFFFFu : 0u);
    while (zigzag >= 0x80) {
      out.push_back(static_cast<std::uint8_t>(zigzag | 0x80));
      zigzag >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(zigzag));
  }
  out.push_back(static_cast<std::uint8_t>(fields.target ? *fields.target + 1 : 0));
  for (int s = 0; s < skill_count; s += 2) {
    const auto nibble = [&](int skill) -> unsigned {
      const auto &rank = fields.rank(static_cast<Skill>(skill));
      return rank ? static_cast<unsigned>(*rank + 1) : 0u;
    };
    out.push_back(static_cast<std::uint8_t>(nibble(s) | nibble(s + 1) << 4));
  }
}
static_assert(skill_count % 2 == 0);

// One setup's bytes from `at`; false where they are no setup this format writes.
bool take_setup(std::span<const std::uint8_t> bytes, std::size_t &at, Setup_Fields &fields) {
  const auto next = [&](std::uint8_t &byte) {
    if (at >= bytes.size()) return false;
    byte = bytes[at++];
    return true;
  };
  std::uint8_t flags = 0, given = 0, target = 0;
  if (!next(flags) || !next(given)) return false;
  const unsigned weapon = flags & 3u, liberate = flags >> 2 & 3u;
  if (flags >> 4 != 0 || weapon == 3 || liberate == 3 || given >> statistics.size() != 0) return false;
  if (weapon != 0) fields.weapon = weapon == 1 ? Weapon::DualSword : Weapon::DualSpear;
  if (liberate != 0) fields.liberate = liberate == 2;
  for (std::size_t i = 0; i < statistics.size(); ++i) {
    if ((given >> i & 1u) == 0) continue;
    std::uint32_t zigzag = 0;
    for (int shift = 0;; shift += 7) {
      std::uint8_t byte = 0;
      if (!next(byte)) return false;
      // Only the shortest form, and nothing past 32 bits: one setup, one code.
      if (shift == 28 && byte > 0x0F) return false;
      if (shift > 0 && byte == 0) return false;
      zigzag |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) break;
    }
    const auto value = static_cast<std::int32_t>((zigzag >> 1) ^ (0u - (zigzag & 1u)));
    visit_part(fields, statistic_part(statistics[i]), [&](auto &part) {
      if constexpr (std::is_same_v<std::decay_t<decltype(part)>, std::optional<std::int32_t>>) part = value;
    });
  }
  if (!next(target) || target > target_count) return false;
  if (target != 0) fields.target = target - 1;
  for (int s = 0; s < skill_count; s += 2) {
    std::uint8_t pair = 0;
    if (!next(pair)) return false;
    for (const int skill : {s, s + 1}) {
      const int nibble = skill == s ? pair & 0x0F : pair >> 4;
      if (nibble > rank_scale(static_cast<Skill>(skill)).size()) return false;
      if (nibble != 0) fields.rank(static_cast<Skill>(skill)) = nibble - 1;
    }
  }
  return true;
}

// "fault": {"kind": "cut-short", "text": "..."}.
void write_fault(Link_Fault fault, Json_Writer &json) {
  json.key("fault");
  json.begin_object();
  json.key("kind");
  json.string(link_fault_kind(fault));
  json.key("text");
  json.string(link_fault_text(fault));
  json.end_object();
}

} // namespace

std::string_view link_fault_kind(Link_Fault fault) {
  switch (fault) {
  case Link_Fault::CutShort: return "cut-short";
  case Link_Fault::Altered: return "altered";
  case Link_Fault::UnknownVersion: break;
  }
  return "unknown-version";
}

std::string_view link_fault_text(Link_Fault fault) {
  switch (fault) {
  case Link_Fault::CutShort: return "링크가 중간에 잘렸습니다. 링크를 끝까지 복사해 주세요.";
  case Link_Fault::Altered: return "링크의 글자가 바뀌었습니다. 받은 링크를 그대로 붙여 넣어 주세요.";
  case Link_Fault::UnknownVersion: break;
  }
  return "이 버전이 모르는 형식의 링크입니다. 새 버전에서 열어 주세요.";
}

std::string_view link_fault_message(Link_Fault fault) {
  switch (fault) {
  case Link_Fault::CutShort: return "the link is cut short (copy all of it)";
  case Link_Fault::Altered: return "the link has a character changed (paste it as it was shared)";
  case Link_Fault::UnknownVersion: break;
  }
  return "the link is of a format this version does not know (open it with a newer one)";
}

bool is_short_link(std::string_view query) {
  return query.starts_with(short_link_mark) && query.find_first_of("=&") == std::string_view::npos;
}

std::string write_short_link(std::span<const Setup_Fields> setups) {
  assert(!setups.empty() && setups.size() <= max_short_link_setups);
  std::vector<std::uint8_t> bytes{0, 0};
  for (const Setup_Fields &fields : setups)
    put_setup(bytes, fields);
  const std::size_t length = bytes.size(); // after the head: the setups and the CRC's two bytes
  bytes[0] = static_cast<std::uint8_t>(length);
  bytes[1] = static_cast<std::uint8_t>(length ^ head_check);
  const std::uint16_t crc = crc16(bytes);
  bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
  bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));

  std::string code{short_link_mark, short_link_version};
  std::uint32_t bits = 0;
  int held = 0;
  for (const std::uint8_t byte : bytes) {
    bits = bits << 8 | byte;
    held += 8;
    while (held >= 6) {
      held -= 6;
      code += base64url[bits >> held & 0x3F];
    }
  }
  if (held > 0) code += base64url[bits << (6 - held) & 0x3F];
  return code;
}

std::string write_short_link(const Setup_Fields &setup) { return write_short_link(std::span(&setup, 1)); }

Short_Link_Read read_short_link(std::string_view code) {
  if (!code.starts_with(short_link_mark) || code.size() < 2) return Link_Fault::CutShort;
  if (code[1] != short_link_version) return Link_Fault::UnknownVersion;
  const std::string_view body = code.substr(2);
  std::vector<std::uint8_t> bytes;
  std::uint32_t bits = 0;
  int held = 0;
  bool foreign = false;
  for (const char c : body) {
    const std::size_t digit = base64url.find(c);
    if (digit == std::string_view::npos) {
      foreign = true;
      continue;
    }
    bits = (bits << 6 | static_cast<std::uint32_t>(digit)) & 0xFFF;
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> held));
    }
  }
  // A cut is told first: whatever else is wrong, fewer bytes than written
  // means the rest was not copied.
  if (bytes.size() < 2) return foreign ? Link_Fault::Altered : Link_Fault::CutShort;
  if ((bytes[0] ^ head_check) != bytes[1]) return Link_Fault::Altered;
  const std::size_t length = bytes[0];
  if (bytes.size() - 2 < length) return foreign ? Link_Fault::Altered : Link_Fault::CutShort;
  // A whole code's last character pads with zero bits: six bits are no byte,
  // and nonzero padding is no code this format writes.
  const bool padded = held < 6 && (bits & ((1u << held) - 1)) == 0;
  if (foreign || bytes.size() - 2 > length || !padded || length < 2) return Link_Fault::Altered;
  const std::span<const std::uint8_t> all(bytes);
  const std::uint16_t crc = static_cast<std::uint16_t>(bytes[bytes.size() - 2] << 8 | bytes.back());
  if (crc16(all.first(bytes.size() - 2)) != crc) return Link_Fault::Altered;
  const std::span<const std::uint8_t> setups = all.subspan(2, length - 2);
  std::vector<Setup_Fields> read;
  std::size_t at = 0;
  while (at < setups.size()) {
    Setup_Fields fields;
    if (read.size() == max_short_link_setups || !take_setup(setups, at, fields)) return Link_Fault::Altered;
    read.push_back(fields);
  }
  if (read.empty()) return Link_Fault::Altered;
  return read;
}

Link_Setup read_setup_link(std::string_view query) {
  Link_Setup link;
  if (is_short_link(query)) {
    Short_Link_Read read = read_short_link(query);
    if (const auto *fault = std::get_if<Link_Fault>(&read)) {
      link.fault = *fault;
      return link;
    }
    link.fields = std::get<std::vector<Setup_Fields>>(read).front();
    link.texts = part_texts(link.fields);
    for (int i = 0; i < part_count; ++i)
      if (has_part(link.fields, part_at(i))) {
        link.given.add(part_at(i));
        link.valued.add(part_at(i));
      }
    return link;
  }
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    std::string key = decoded(pair.substr(0, equals));
    const auto text = [&] {
      return equals == std::string_view::npos ? std::string() : decoded(pair.substr(equals + 1));
    };
    const std::optional<Part> part = part_named(key);
    if (!part) {
      link.unknown.push_back({std::move(key), text()});
      continue;
    }
    if (equals != std::string_view::npos && equals + 1 < pair.size()) link.valued.add(*part);
    if (link.given.has(*part)) {
      link.duplicate.add(*part);
    } else {
      link.given.add(*part);
      link.texts[static_cast<std::size_t>(index_of(*part))] = text();
    }
  }
  for (int i = 0; i < part_count; ++i) {
    const Part part = part_at(i);
    const std::string &text = link.texts[static_cast<std::size_t>(i)];
    if (link.duplicate.has(part))
      link.bad.add(part);
    else if (!text.empty() && !read_part(link.fields, part, text))
      link.bad.add(part);
  }
  return link;
}

std::string write_setup_link(const Part_Texts &texts) {
  std::string query;
  for (int i = 0; i < part_count; ++i) {
    const std::string &text = texts[static_cast<std::size_t>(i)];
    if (text.empty()) continue;
    if (!query.empty()) query += '&';
    append_encoded(query, part_key(part_at(i)));
    query += '=';
    append_encoded(query, text);
  }
  return query;
}

Part_Texts part_texts(const Setup_Fields &fields) {
  Part_Texts texts;
  for (int i = 0; i < part_count; ++i)
    texts[static_cast<std::size_t>(i)] = part_text(fields, part_at(i));
  return texts;
}

Part_Texts form_texts(const Link_Setup &link) {
  Part_Texts texts = part_texts(link.fields);
  for (int i = 0; i < part_count; ++i) {
    const Part part = part_at(i);
    if (link.bad.has(part) || part_kind(part) == Part_Kind::Statistic)
      texts[static_cast<std::size_t>(i)] = link.texts[static_cast<std::size_t>(i)];
  }
  return texts;
}

void write_link_json(const Link_Setup &link, Json_Writer &json) {
  json.begin_object();
  json.key("setup");
  write_setup_json(link.fields, json);
  json.key("bad");
  json.begin_object();
  for (const Part part : link.bad.in_check_order()) {
    json.key(part_key(part));
    json.string(link.texts[static_cast<std::size_t>(index_of(part))]);
  }
  // A key given twice has one place in an object: its first text, as a part's.
  std::set<std::string_view> written;
  for (const Link_Pair &pair : link.unknown) {
    if (!written.insert(pair.key).second) continue;
    json.outside_key(pair.key);
    json.string(pair.text);
  }
  json.end_object();
  if (!link.duplicate.empty()) {
    json.key("duplicate");
    json.begin_array();
    for (const Part part : link.duplicate.in_check_order())
      json.string(part_key(part));
    json.end_array();
  }
  if (!link.holds_setup()) {
    json.key("empty");
    json.boolean(true);
  }
  if (link.fault) write_fault(*link.fault, json);
  json.end_object();
}

void write_short_link_json(std::string_view code, Json_Writer &json) {
  const Short_Link_Read read = read_short_link(code);
  json.begin_object();
  if (const auto *fault = std::get_if<Link_Fault>(&read)) {
    write_fault(*fault, json);
  } else {
    json.key("setups");
    json.begin_array();
    for (const Setup_Fields &fields : std::get<std::vector<Setup_Fields>>(read))
      write_setup_json(fields, json);
    json.end_array();
  }
  json.end_object();
}

void write_texts_json(const Part_Texts &texts, Json_Writer &json) {
  json.begin_object();
  for (int i = 0; i < part_count; ++i) {
    json.key(part_key(part_at(i)));
    json.string(texts[static_cast<std::size_t>(i)]);
  }
  json.end_object();
}

} // namespace veltrane
