#include "words.h"

#include "setup.h"
#include "text.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace veltrane {
namespace {

// The field a fault names: a part by its label, a skill in "ranks" by its
// label, anything else (a key no setup has, "ranks" or "input" themselves) as
// text from outside, quoted.
std::string field_name(std::string_view key) {
  if (key.starts_with("ranks.")) {
    if (const auto skill = skill_named(key.substr(std::string_view("ranks.").size())))
      return std::string(skill_label(*skill));
  } else if (const auto part = part_named(key)) {
    return std::string(part_label(*part));
  }
  return quoted_text(key);
}

// "builds[N]." at the start of a key: the build's place from 1, and the key
// within it (its setup's keys with or without "setup." before them).
struct Build_Key {
  std::size_t place = 0; // 0: the key is no build's
  std::string_view key;
};

Build_Key build_key(std::string_view key) {
  const std::string_view head = "builds[";
  if (!key.starts_with(head)) return {0, key};
  std::size_t index = 0;
  const char *first = key.data() + head.size(), *last = key.data() + key.size();
  const auto [end, fault] = std::from_chars(first, last, index);
  if (fault != std::errc{} || end == last || *end != ']') return {0, key};
  std::string_view rest(end + 1, static_cast<std::size_t>(last - end - 1));
  if (rest.starts_with('.')) rest.remove_prefix(1);
  if (rest.starts_with("setup.")) rest.remove_prefix(std::string_view("setup.").size());
  return {index + 1, rest};
}

std::string fault_in(Setup_Error::Kind kind, std::string_view key, bool in_build, Read_As read_as) {
  using Kind = Setup_Error::Kind;
  // Within a build, its own two keys.
  const auto field = [&] {
    if (in_build && key == "name") return std::string("이름");
    if (in_build && key == "setup") return std::string("설정");
    return field_name(key);
  };
  const auto of_field = [&](std::string_view words) {
    return key.empty() ? std::string(words) : field() + ": " + std::string(words);
  };
  switch (kind) {
  case Kind::NotJson: return "JSON 형식이 아닙니다";
  case Kind::NotUtf8: return "UTF-8 텍스트가 아닙니다 (UTF-8로 저장한 파일만 읽습니다)";
  case Kind::TooLarge:
    return "파일이 너무 큽니다 (" + std::to_string(max_setup_size / (1024 * 1024)) +
           " MiB까지 읽습니다. 설정 파일은 몇 KB입니다)";
  case Kind::TooDeep: return "JSON이 너무 깊게 중첩되어 있습니다";
  case Kind::NotSetup:
    if (read_as == Read_As::Builds) return "빌드 파일이 아닙니다 ({\"builds\": [...]} 형식이 아닙니다)";
    return "설정이 아닙니다 (JSON 객체가 아닙니다)";
  case Kind::UnknownKey: return "알 수 없는 항목이 있습니다: " + quoted_text(key);
  case Kind::DuplicateKey:
    // A build's name given twice in it, or the name of a build before it.
    if (in_build && key == "name") return "이름이 두 번 있습니다";
    return field() + " " + std::string(twice_text);
  case Kind::WrongType: return of_field("값의 형식이 맞지 않습니다");
  case Kind::BeyondRange: return of_field("정수 범위(-2147483648 ~ 2147483647)를 벗어났습니다");
  case Kind::UnknownWeapon: return of_field("알 수 없는 무기입니다 (sword, spear)");
  case Kind::UnknownTarget: return of_field("없는 대상체입니다");
  case Kind::UnknownSkill:
    return "알 수 없는 스킬이 있습니다: " +
           quoted_text(key.starts_with("ranks.") ? key.substr(std::string_view("ranks.").size()) : key);
  case Kind::UnknownRank: return of_field("없는 랭크입니다");
  case Kind::MissingKey: return key == "name" ? "이름이 없습니다" : "설정이 없습니다";
  case Kind::BuildsFile: return "빌드 파일입니다 (설정 파일이 아닙니다)";
  case Kind::SetupFile: return "설정 파일입니다 (빌드 파일이 아닙니다)";
  }
  return "설정 파일이 아닙니다";
}

} // namespace

std::string_view value_heading(Value_Kind kind) {
  static constexpr auto headings =
      std::to_array<std::string_view>({"일반 최소", "크리티컬 최소", "일반 최대", "크리티컬 최대"});
  static_assert(headings.size() == value_kinds.size());
  return headings[static_cast<std::size_t>(kind)];
}

std::string target_text(const Target &target) {
  return std::string(target.label) + " (방어력 " + std::to_string(target.defence) + ")";
}

std::string row_title(int row, std::string_view label) {
  return std::to_string(row) + "행 \"" + std::string(label) + "\"";
}

std::string ranking_text(std::span<const Attack_Row> table, int ranked_by_row) {
  if (ranked_by_row <= 0 || static_cast<std::size_t>(ranked_by_row) > table.size())
    return std::string(mean_ranking_text);
  return row_title(ranked_by_row, table[static_cast<std::size_t>(ranked_by_row - 1)].label) +
         "의 일반 최대 변화";
}

std::string fault_text(const Setup_Error &error, Read_As read_as) {
  const Build_Key in = build_key(error.key);
  std::string text = fault_in(error.kind, in.key, in.place > 0, read_as);
  if (in.place == 0) return text;
  return std::to_string(in.place) + "번째 빌드: " + text;
}

} // namespace veltrane
