#include "setup_link.h"

#include "setup_json.h"

#include <set>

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

} // namespace

Link_Setup read_setup_link(std::string_view query) {
  Link_Setup link;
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
