#include "json_writer.h"

#include <array>
#include <charconv>

namespace veltrane::cli {

std::string shortest_text(double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

void Json_Writer::newline() {
  if (!pretty_) return;
  out_ += '\n';
  out_.append(2 * has_members_.size(), ' ');
}

void Json_Writer::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_members_.empty()) return;
  if (has_members_.back()) out_ += ',';
  has_members_.back() = true;
  newline();
}

void Json_Writer::begin_object() {
  before_value();
  out_ += '{';
  has_members_.push_back(false);
}

void Json_Writer::close(char bracket) {
  const bool members = has_members_.back();
  has_members_.pop_back();
  if (members) newline();
  out_ += bracket;
}

void Json_Writer::end_object() { close('}'); }

void Json_Writer::begin_array() {
  before_value();
  out_ += '[';
  has_members_.push_back(false);
}

void Json_Writer::end_array() { close(']'); }

void Json_Writer::key(std::string_view name) {
  before_value();
  write_quoted(name);
  out_ += pretty_ ? ": " : ":";
  after_key_ = true;
}

void Json_Writer::string(std::string_view text) {
  before_value();
  write_quoted(text);
}

void Json_Writer::write_quoted(std::string_view text) {
  out_ += '"';
  for (const char c : text) {
    switch (c) {
    case '"': out_ += "\\\""; break;
    case '\\': out_ += "\\\\"; break;
    case '\n': out_ += "\\n"; break;
    case '\r': out_ += "\\r"; break;
    case '\t': out_ += "\\t"; break;
    default:
      if (static_cast<unsigned char>(c) < 0x20) {
        static constexpr char hex[] = "0123456789abcdef";
        out_ += "\\u00";
        out_ += hex[(c >> 4) & 0xF];
        out_ += hex[c & 0xF];
      } else {
        out_ += c; // UTF-8 passes as it is
      }
    }
  }
  out_ += '"';
}

void Json_Writer::integer(std::int64_t value) {
  before_value();
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out_.append(buffer.data(), result.ptr);
}

void Json_Writer::boolean(bool value) {
  before_value();
  out_ += value ? "true" : "false";
}

void Json_Writer::null() {
  before_value();
  out_ += "null";
}

void Json_Writer::number(double value) {
  before_value();
  out_ += shortest_text(value);
}

void Json_Writer::shown(Display_Int value) {
  if (fits_json_integer(value.value())) return integer(value.to_int64());
  string(value.text().view());
}

void Json_Writer::whole(Whole value) {
  if (value.fits_json_integer()) return integer(value.to_int64());
  string(value.text().view());
}

void Json_Writer::raw(std::string_view json) {
  before_value();
  out_ += json;
}

} // namespace veltrane::cli
