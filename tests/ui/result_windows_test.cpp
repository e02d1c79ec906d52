// The two result windows in-process: their templates read back from the
// resources, and the windows themselves, each run modally and acted on from
// inside its own modal loop, read with the platform's own calls.
// The worked-example numbers are checked from outside by the end-to-end driver.
#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/rank_scale.h"
#include "tests/ui/dialog_template.h"
#include "tests/ui/modal_steps.h"
#include "ui/result.h"
#include "ui/result_fields.h"
#include "ui/spear_result.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace {

using veltrane::no_field;
using veltrane::Row_Fields;
using veltrane::Spear_Fields;
using veltrane::Sword_Fields;

// One step on the shown window, then Cancel, as a player would close it.
Modal_Step act_and_cancel(CDialog &window, std::function<void(HWND)> act) {
  // The window is captured by reference and its handle read when the step runs, because the step
  // is built before DoModal, while m_hWnd is still null. Cancel is posted, so the window outlives
  // `act`. An ASSERT that fails inside `act` leaves only `act`; the Cancel still goes out and the
  // modal loop still ends.
  return [&window, act = std::move(act)] {
    act(window.m_hWnd);
    ::PostMessageW(window.m_hWnd, WM_COMMAND, IDCANCEL, 0);
  };
}

// Flattens the table row by row, each row as normal minimum, critical minimum, normal maximum,
// critical maximum, leaving out the values a row does not have. Text lists from all_field_texts
// follow this order, so two lists of the same window can be compared place by place.
template <std::size_t N> std::vector<int> field_ids(const std::array<Row_Fields, N> &fields) {
  std::vector<int> ids;
  for (const Row_Fields &row : fields)
    for (int id : {row.normal_min, row.critical_min, row.normal_max, row.critical_max})
      if (id != no_field) ids.push_back(id);
  return ids;
}

template <std::size_t N>
std::vector<std::wstring> all_field_texts(HWND dialog, const std::array<Row_Fields, N> &fields) {
  // A control that does not exist reads as an empty text here, not as an error;
  // expect_read_only_fields is the check that each field is there.
  std::vector<std::wstring> texts;
  for (int id : field_ids(fields))
    texts.push_back(item_text(dialog, id));
  return texts;
}

// The worked example: attack 8000, balance 80, will 300, agility 200, extra
// damage 40, every skill at its highest rank, target 4 (defence 2028).
struct Stats {
  // The defaults let a test pass `{}` for the worked example, while a full list such as {100, 80,
  // 300, 200, 40, 4} sets the six values in this order.
  std::int32_t attack = 8000, balance = 80, will = 300, agility = 200, extra = 40, target = 4;
};

void set_sword_inputs(Result &window, const Stats &s, std::int32_t moon_splitter = 0) {
  // SetInputs goes by position: the Moon Splitter rank is the ninth argument and the target the
  // seventeenth. Only these two and the first five vary between tests.
  window.SetInputs(s.attack, s.balance, s.will, s.agility, s.extra, 0, 0, 0, moon_splitter, 0, 0, 0, 0, 0, 0,
                   0, s.target, 0);
}

void set_spear_inputs(Spear_Result &window, const Stats &s) {
  // The Dual Spear list is shorter, and the target is its fourteenth and last argument.
  window.SetInputs(s.attack, s.balance, s.will, s.agility, s.extra, 0, 0, 0, 0, 0, 0, 0, 0, s.target);
}

// ---------------------------------------------------------------------------
// The identifiers.

TEST(ResultFieldTables, EachWindowUsesDistinctCompleteIdentifiers) {
  const std::vector<int> sword = field_ids(Sword_Fields);
  const std::set<int> sword_set(sword.begin(), sword.end());
  // Agrees with sword_rows below: 6 rows with two values and 18 with four make 12 + 72 = 84.
  EXPECT_EQ(sword.size(), 84u);
  // The set drops repeats, so equal sizes mean that no identifier occurs twice.
  EXPECT_EQ(sword_set.size(), sword.size()) << "a Dual Sword field is named twice";
  EXPECT_EQ(*sword_set.begin(), 1025);
  EXPECT_EQ(*sword_set.rbegin(), 1108); // 84 distinct numbers from 1025 to 1108: all of them

  const std::vector<int> spear = field_ids(Spear_Fields);
  const std::set<int> spear_set(spear.begin(), spear.end());
  // Agrees with spear_rows below: 5 rows with two values and 11 with four make 10 + 44 = 54.
  EXPECT_EQ(spear.size(), 54u);
  EXPECT_EQ(spear_set.size(), spear.size()) << "a Dual Spear field is named twice";
  // Only the bounds are checked, since 54 fields cannot fill the 84 numbers from 1025 to 1108.
  EXPECT_GE(*spear_set.begin(), 1025);
  EXPECT_LE(*spear_set.rbegin(), 1108);
  // Were 1038 in the Dual Spear table, a refresh would write a number over the button's caption.
  // The same number is free to name a field in the Dual Sword window, because control identifiers
  // only have to be unique within one dialog.
  EXPECT_EQ(spear_set.count(IDC_LIBERATE), 0u) << "1038 is the Liberate button in the Dual Spear window";
  EXPECT_EQ(IDC_LIBERATE, 1038);
  EXPECT_EQ(IDC_SWORD_SMASH4_NEEDLE0_CRIT_MIN, 1038);
}

TEST(ResultWindows, RuntimeClassNamesTheirOwnClassOverCDialog) {
  Result sword;
  Spear_Result spear;
  EXPECT_STREQ(sword.GetRuntimeClass()->m_lpszClassName, "Result");
  EXPECT_STREQ(spear.GetRuntimeClass()->m_lpszClassName, "Spear_Result");
  // Compares the addresses of the class records, so a class slipped in between Result and CDialog
  // would fail here, although IsKindOf would still accept it.
  EXPECT_EQ(sword.GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CDialog));
  EXPECT_EQ(spear.GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CDialog));
  EXPECT_TRUE(spear.IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(sword.IsKindOf(RUNTIME_CLASS(Spear_Result)));
}

// ---------------------------------------------------------------------------
// The templates, read back from the executable's resources.

struct Control {
  // A control of a template, expected or read back, in the form the two sets in expect_template
  // compare.
  std::wstring class_name;
  DWORD style;
  int id;
  short x, y, cx, cy;
  std::wstring text;
  // Takes in all eight members, because the multisets treat two controls as the same when neither
  // sorts before the other. A member left out here would let a difference in it pass unnoticed.
  bool operator<(const Control &o) const {
    return std::tie(class_name, style, id, x, y, cx, cy, text) <
           std::tie(o.class_name, o.style, o.id, o.x, o.y, o.cx, o.cy, o.text);
  }
};

enum class Kind { Group, Label, Push };
// Does two jobs: it is the identifier expected of labels and group boxes, and in a Field_At it
// says that the row has no such edit control.
constexpr int none = -1;

// A control that belongs to no row, with position and size in dialog units as the template stores
// them.
struct Fixed {
  Kind kind;
  int id;
  short x, y, cx, cy;
  const wchar_t *text;
};
struct At {
  short x, y;
};
struct Field_At {
  int id; // none where the row has no such value
  short x, y;
};
// One table row across both halves of the window: minimums on the left, maximums on the right. It
// stands for two labels with the same text and width plus two or four edit controls; the heights
// and the edit size are the same for all rows and are filled in by expected_controls.
struct Layout_Row {
  const wchar_t *label;
  short label_cx;
  At left_label;
  Field_At normal_min, critical_min;
  At right_label;
  Field_At normal_max, critical_max;
};

// clang-format off
const Fixed sword_fixed[] = {
    {Kind::Group, none, 6, 3, 243, 388, L"듀얼 소드 최소 데미지"},
    {Kind::Group, none, 256, 3, 243, 388, L"듀얼 소드 최대 데미지"},
    {Kind::Label, none, 11, 17, 47, 9, L"<< 평타 >>"},
    {Kind::Label, none, 96, 17, 55, 9, L"<< 스매시 >>"},
    {Kind::Label, none, 48, 30, 31, 9, L"Damage"},
    {Kind::Label, none, 143, 30, 31, 9, L"Damage"},
    {Kind::Label, none, 183, 30, 23, 9, L"Critical"},
    {Kind::Label, none, 260, 18, 47, 9, L"<< 평타 >>"},
    {Kind::Label, none, 346, 18, 55, 9, L"<< 스매시 >>"},
    {Kind::Label, none, 297, 30, 31, 9, L"Damage"},
    {Kind::Label, none, 392, 30, 31, 9, L"Damage"},
    {Kind::Label, none, 432, 30, 23, 9, L"Critical"},
    {Kind::Label, none, 351, 395, 143, 8, L"본 결과는 ±1 오차가 발생할수 있습니다."},
};
// Both halves are written out because the right one is not a plain shift of the left: the first
// row's labels sit at heights 43 and 44, the second row's both at 62. With 48 labels, 84 edits and
// the 13 fixed controls, the template must hold exactly 145 controls.
const Layout_Row sword_rows[] = {
    {L"1 평타 :", 31, {11,43}, {1103, 44, 41}, {none, 0, 0}, {260,44}, {1105, 293, 42}, {none, 0, 0}},  // 1
    {L"2 평타 :", 31, {11,62}, {1025, 44, 60}, {none, 0, 0}, {260,62}, {1053, 293, 61}, {none, 0, 0}},  // 2
    {L"3 평타 :", 31, {11,80}, {1026, 44, 79}, {none, 0, 0}, {260,81}, {1065, 293, 79}, {none, 0, 0}},  // 3
    {L"4 평타 :", 31, {11,99}, {1027, 44, 97}, {none, 0, 0}, {260,100}, {1066, 293, 98}, {none, 0, 0}},  // 4
    {L"니들 :", 22, {12,158}, {1052, 45, 155}, {none, 0, 0}, {262,158}, {1091, 294, 156}, {none, 0, 0}},  // 5
    {L"발차기 :", 31, {11,300}, {1064, 44, 297}, {none, 0, 0}, {260,300}, {1102, 293, 298}, {none, 0, 0}},  // 6
    {L"0 스매시 :", 37, {98,43}, {1028, 138, 41}, {1034, 179, 41}, {347,44}, {1067, 388, 42}, {1073, 428, 42}},  // 7
    {L"대시 스매시 :", 49, {115,62}, {1062, 166, 60}, {1063, 207, 60}, {364,62}, {1100, 416, 60}, {1101, 456, 60}},  // 8
    {L"1 스매시 :", 37, {98,81}, {1029, 138, 79}, {1035, 179, 79}, {347,82}, {1068, 388, 80}, {1074, 428, 80}},  // 9
    {L"2 스매시 :", 37, {98,99}, {1030, 138, 97}, {1036, 179, 97}, {347,100}, {1069, 388, 98}, {1075, 428, 98}},  // 10
    {L"2 추가타 :", 37, {114,119}, {1031, 155, 116}, {1037, 196, 116}, {363,120}, {1070, 404, 117}, {1076, 445, 117}},  // 11
    {L"3 스매시 :", 37, {98,138}, {1032, 138, 136}, {1051, 179, 136}, {347,139}, {1071, 388, 137}, {1090, 428, 137}},  // 12
    {L"4 스매시(니들0) :", 65, {98,158}, {1033, 166, 155}, {1038, 207, 155}, {347,158}, {1072, 416, 156}, {1077, 456, 156}},  // 13
    {L"4 스매시(니들1) :", 65, {98,176}, {1039, 166, 174}, {1040, 207, 174}, {347,177}, {1078, 416, 174}, {1079, 456, 174}},  // 14
    {L"4 스매시(니들2) :", 65, {98,195}, {1041, 166, 193}, {1042, 207, 193}, {347,196}, {1080, 416, 194}, {1081, 456, 194}},  // 15
    {L"4 스매시(니들3) :", 65, {98,214}, {1043, 166, 211}, {1044, 207, 211}, {347,214}, {1082, 416, 212}, {1083, 456, 212}},  // 16
    {L"4 스매시(니들4) :", 65, {98,232}, {1045, 166, 230}, {1046, 207, 230}, {347,233}, {1084, 416, 230}, {1085, 456, 230}},  // 17
    {L"4 스매시(니들5) :", 65, {98,251}, {1047, 166, 249}, {1048, 207, 249}, {347,252}, {1086, 416, 250}, {1087, 456, 250}},  // 18
    {L"4 추가타 :", 37, {114,270}, {1049, 155, 267}, {1050, 196, 267}, {363,270}, {1088, 404, 268}, {1089, 445, 268}},  // 19
    {L"더블 크레센트 :", 57, {98,300}, {1054, 158, 297}, {1055, 199, 297}, {347,300}, {1092, 408, 298}, {1093, 448, 298}},  // 20
    {L"글라이딩 퓨리 :", 57, {98,319}, {1056, 158, 317}, {1057, 199, 317}, {347,320}, {1094, 408, 317}, {1095, 448, 317}},  // 21
    {L"라이트닝 퓨리 :", 57, {98,339}, {1058, 158, 336}, {1059, 199, 336}, {347,339}, {1096, 408, 336}, {1097, 448, 336}},  // 22
    {L"윈드밀 :", 29, {125,356}, {1060, 158, 354}, {1061, 200, 354}, {375,358}, {1104, 407, 355}, {1106, 448, 355}},  // 23
    {L"SP/ 퓨리 No.7 :", 54, {103,375}, {1098, 158, 372}, {1099, 200, 372}, {353,376}, {1107, 407, 373}, {1108, 448, 373}},  // 24
};
// The last entry is the only control outside the rows that carries an identifier of its own; the
// field table test ties the number 1038 to IDC_LIBERATE.
const Fixed spear_fixed[] = {
    {Kind::Group, none, 6, 3, 243, 260, L"듀얼 스피어 최소 데미지"},
    {Kind::Group, none, 256, 3, 243, 260, L"듀얼 스피어 최대 데미지"},
    {Kind::Label, none, 11, 17, 47, 9, L"<< 평타 >>"},
    {Kind::Label, none, 96, 17, 55, 9, L"<< 스매시 >>"},
    {Kind::Label, none, 262, 17, 47, 9, L"<< 평타 >>"},
    {Kind::Label, none, 346, 17, 55, 9, L"<< 스매시 >>"},
    {Kind::Label, none, 11, 267, 147, 8, L"본 결과는 ±1 오차가 발생할수 있습니다."},
    {Kind::Push, 1038, 390, 267, 105, 21, L"리버레이트 /On"},
};
// An identifier need not mean the same thing as in the Dual Sword window: 1042 is a normal maximum
// here and a critical minimum there. The total is 32 labels, 54 edits and 8 fixed controls, 94 in
// all.
const Layout_Row spear_rows[] = {
    {L"1 평타 :", 31, {11,43}, {1103, 44, 41}, {none, 0, 0}, {262,43}, {1105, 294, 41}, {none, 0, 0}},  // 1
    {L"2 평타 :", 31, {11,62}, {1025, 44, 60}, {none, 0, 0}, {262,62}, {1053, 294, 60}, {none, 0, 0}},  // 2
    {L"3 평타 :", 31, {11,80}, {1026, 44, 79}, {none, 0, 0}, {262,80}, {1065, 294, 78}, {none, 0, 0}},  // 3
    {L"4 평타 :", 31, {11,99}, {1027, 44, 97}, {none, 0, 0}, {262,99}, {1066, 294, 97}, {none, 0, 0}},  // 4
    {L"발차기 :", 31, {11,172}, {1064, 44, 169}, {none, 0, 0}, {262,172}, {1102, 294, 169}, {none, 0, 0}},  // 5
    {L"대시 스매시 :", 49, {86,45}, {1062, 137, 41}, {1063, 179, 41}, {336,45}, {1100, 388, 41}, {1101, 430, 41}},  // 6
    {L"1 스매시 :", 37, {98,62}, {1029, 138, 60}, {1035, 179, 60}, {348,62}, {1068, 388, 60}, {1074, 430, 60}},  // 7
    {L"2 스매시 :", 37, {98,80}, {1030, 138, 78}, {1036, 179, 78}, {348,80}, {1069, 388, 78}, {1075, 430, 78}},  // 8
    {L"3 스매시 :", 37, {98,98}, {1032, 138, 96}, {1051, 179, 96}, {348,98}, {1071, 388, 96}, {1090, 430, 96}},  // 9
    {L"3 추가타 :", 37, {114,117}, {1028, 155, 114}, {1031, 196, 114}, {364,117}, {1042, 406, 114}, {1047, 447, 114}},  // 10
    {L"4 스매시 :", 37, {97,135}, {1034, 138, 132}, {1037, 179, 132}, {348,134}, {1044, 388, 132}, {1048, 430, 132}},  // 11
    {L"4 스매시(회전) :", 57, {92,153}, {1049, 155, 151}, {1050, 196, 151}, {342,153}, {1088, 406, 150}, {1089, 447, 150}},  // 12
    {L"글라이딩 퓨리 :", 57, {96,190}, {1056, 155, 188}, {1057, 196, 188}, {346,190}, {1094, 406, 188}, {1095, 447, 188}},  // 13
    {L"라이트닝 퓨리 :", 57, {96,210}, {1058, 155, 207}, {1059, 196, 207}, {346,210}, {1096, 406, 206}, {1097, 447, 206}},  // 14
    {L"윈드밀 :", 29, {122,228}, {1060, 155, 224}, {1061, 197, 224}, {372,228}, {1104, 406, 224}, {1106, 448, 224}},  // 15
    {L"SP/ 퓨리 No.7 :", 54, {100,246}, {1098, 155, 243}, {1099, 197, 243}, {350,246}, {1107, 406, 243}, {1108, 448, 243}},  // 16
};
// clang-format on

constexpr DWORD child = WS_CHILD | WS_VISIBLE;

// Expands the short tables into full controls. A multiset keeps repeats, so a control that stands
// in the template twice is not hidden by its twin, and the order in which the tables list things
// does not matter.
std::multiset<Control> expected_controls(std::span<const Fixed> fixed, std::span<const Layout_Row> rows) {
  std::multiset<Control> controls;
  for (const Fixed &f : fixed) {
    switch (f.kind) {
    case Kind::Group:
      controls.insert({L"BUTTON", child | BS_GROUPBOX, none, f.x, f.y, f.cx, f.cy, f.text});
      break;
    case Kind::Label:
      // Labels carry WS_GROUP, the resource compiler's default for static text; group boxes and
      // the push button are expected without it.
      controls.insert({L"STATIC", child | SS_LEFT | WS_GROUP, none, f.x, f.y, f.cx, f.cy, f.text});
      break;
    case Kind::Push:
      controls.insert({L"BUTTON", child | BS_PUSHBUTTON | WS_TABSTOP, f.id, f.x, f.y, f.cx, f.cy, f.text});
      break;
    }
  }
  // ES_LEFT is zero and only spells out the alignment. WS_BORDER belongs here because this is the
  // style stored in the template, not the one the live control reports.
  constexpr DWORD field = child | ES_LEFT | ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP;
  for (const Layout_Row &r : rows) {
    for (At at : {r.left_label, r.right_label})
      controls.insert({L"STATIC", child | SS_LEFT | WS_GROUP, none, at.x, at.y, r.label_cx, 9, r.label});
    // A row without critical values adds two edits instead of four; an edit starts with an empty
    // text, as the window fills it in later.
    for (Field_At f : {r.normal_min, r.critical_min, r.normal_max, r.critical_max})
      if (f.id != none) controls.insert({L"EDIT", field, f.id, f.x, f.y, 37, 15, L""});
  }
  return controls;
}

std::string describe(const Control &c) {
  // Room for "0x", eight hexadecimal digits and the terminator, 11 characters in all.
  char style[16];
  std::snprintf(style, sizeof style, "0x%08lx", static_cast<unsigned long>(c.style));
  return narrow(c.class_name) + " id " + std::to_string(c.id) + " at " + std::to_string(c.x) + "," +
         std::to_string(c.y) + " size " + std::to_string(c.cx) + "x" + std::to_string(c.cy) + " style " +
         style + " \"" + narrow(c.text) + "\"";
}

// Checks the dialog's own header value by value, then compares its controls as two sorted sets.
// The order of the controls in the template plays no part here; the tab order tests cover that for
// the controls with a tab stop.
void expect_template(int id, short height, std::span<const Fixed> fixed, std::span<const Layout_Row> rows) {
  const Dialog_Template t = load_dialog_template(id);
  // Stops here when there is no template, since the checks below would only repeat that failure in
  // other words.
  ASSERT_TRUE(t.found) << "no Korean template " << id;
  EXPECT_TRUE(t.extended);
  EXPECT_EQ(t.style, DWORD{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS});
  EXPECT_EQ(t.ex_style, 0u);
  EXPECT_EQ(t.x, 0);
  EXPECT_EQ(t.y, 0);
  EXPECT_EQ(t.cx, 506);
  EXPECT_EQ(t.cy, height);
  EXPECT_EQ(t.caption, L"Dialog");
  EXPECT_EQ(t.font, L"MS Shell Dlg");
  EXPECT_EQ(t.point_size, 8);
  EXPECT_EQ(t.weight, 400);
  EXPECT_EQ(t.italic, 0);
  EXPECT_EQ(t.charset, DEFAULT_CHARSET);

  std::multiset<Control> actual;
  for (const Template_Item &item : t.items) {
    // Checked apart from the set, because Control has no member for the extended style.
    EXPECT_EQ(item.ex_style, 0u);
    actual.insert({item.class_name, item.style, item.id, item.x, item.y, item.cx, item.cy, item.text});
  }
  const std::multiset<Control> expected = expected_controls(fixed, rows);
  // A control that was moved or restyled turns up in both lists, once as expected and once as
  // found, which shows the old and the new values side by side.
  std::vector<Control> missing, extra;
  // set_difference needs both ranges sorted by the same rule, which the multisets provide. It also
  // counts repeats: two found against one expected leaves one extra.
  std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                      std::back_inserter(missing));
  std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                      std::back_inserter(extra));
  for (const Control &c : missing)
    ADD_FAILURE() << "template " << id << " lacks " << describe(c);
  for (const Control &c : extra)
    ADD_FAILURE() << "template " << id << " has an unexpected " << describe(c);
}

TEST(ResultTemplates, DualSwordEveryControlAtItsPlace) {
  expect_template(IDD_RESULT, 415, sword_fixed, sword_rows);
}

TEST(ResultTemplates, DualSpearEveryControlAtItsPlace) {
  expect_template(IDD_SPEAR_RESULT, 295, spear_fixed, spear_rows);
}

// ---------------------------------------------------------------------------
// The templates as the window shows them.

// The controls that take the focus, in the order the Tab key visits them.
std::vector<int> tab_stops(HWND dialog) {
  // The dialog manager goes through the children in Z order, which for a fresh dialog is the order
  // of the template, so walking the siblings gives the Tab order without pressing a key. Labels
  // and group boxes drop out for lack of WS_TABSTOP.
  std::vector<int> ids;
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP) ids.push_back(GetDlgCtrlID(c));
  return ids;
}

// Both ends are included: 1025 to 1052 gives 28 identifiers.
std::vector<int> id_range(int first, int last) {
  std::vector<int> ids;
  for (int id = first; id <= last; ++id)
    ids.push_back(id);
  return ids;
}

std::vector<int> joined(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto &part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Every value field: a read-only edit control with a tab stop. (WS_BORDER is not
// looked for: an edit control takes it out of its style and draws the border itself.)
template <std::size_t N> void expect_read_only_fields(HWND dialog, const std::array<Row_Fields, N> &fields) {
  // A mask of bits that must be set; further bits in the live style are allowed.
  constexpr LONG wanted = WS_CHILD | WS_VISIBLE | ES_LEFT | ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP;
  for (int id : field_ids(fields)) {
    HWND field = GetDlgItem(dialog, id);
    // Ends the check at the first field that is missing, as the class and style of a null window
    // would say nothing.
    ASSERT_NE(field, nullptr) << "field " << id;
    wchar_t cls[16]{};
    GetClassNameW(field, cls, 16);
    // The live control reports the registered name "Edit", whereas the template comparison expects
    // "EDIT"; both comparisons are case-sensitive.
    EXPECT_EQ(std::wstring(cls), L"Edit") << "field " << id;
    EXPECT_EQ(GetWindowLongW(field, GWL_STYLE) & wanted, wanted) << "field " << id;
  }
}

TEST(ResultWindows, DualSwordTemplateFieldsTabOrderAndFocus) {
  Result window;
  set_sword_inputs(window, {});
  run_modal(window, {act_and_cancel(window, [](HWND dialog) {
              EXPECT_EQ(window_text(dialog), L"Dialog");
              expect_read_only_fields(dialog, Sword_Fields);
              // The parts hold 28, 6, 4, 33 and 13 identifiers, together the 84 fields. The order
              // is that of the template and not of the rows: 1103, in the first row, comes late.
              const std::vector<int> tab_order =
                  joined({id_range(1025, 1052),
                          id_range(1054, 1059),
                          {1062, 1063, 1064, 1053},
                          id_range(1065, 1097),
                          {1100, 1101, 1102, 1103, 1105, 1060, 1061, 1098, 1099, 1104, 1106, 1107, 1108}});
              EXPECT_EQ(tab_stops(dialog), tab_order);
              // The focus starts on the first tab stop, which is the field of the second row, not
              // the first.
              EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1025);
            })});
}

TEST(ResultWindows, DualSpearTemplateFieldsTabOrderAndFocus) {
  Spear_Result window;
  set_spear_inputs(window, {});
  run_modal(window, {act_and_cancel(window, [](HWND dialog) {
              EXPECT_EQ(window_text(dialog), L"Dialog");
              expect_read_only_fields(dialog, Spear_Fields);
              // The 54 fields and then the button: Liberate comes last, so the focus starts on a
              // field and not on the button.
              const std::vector<int> tab_order = {
                  1025, 1026, 1027, 1029, 1030, 1028, 1032, 1034, 1035, 1036, 1031, 1037, 1049,        1050,
                  1051, 1056, 1057, 1058, 1059, 1062, 1063, 1064, 1103, 1060, 1061, 1098, 1099,        1053,
                  1065, 1066, 1068, 1069, 1042, 1071, 1044, 1074, 1075, 1047, 1048, 1088, 1089,        1090,
                  1094, 1095, 1096, 1097, 1100, 1101, 1102, 1105, 1104, 1106, 1107, 1108, IDC_LIBERATE};
              EXPECT_EQ(tab_stops(dialog), tab_order);
              EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1025);
              HWND button = GetDlgItem(dialog, IDC_LIBERATE);
              EXPECT_EQ(window_text(button), L"리버레이트 /On");
              // BS_PUSHBUTTON is zero and cannot be tested as a bit. The type bits are masked out
              // and compared as a whole, which tells it from BS_DEFPUSHBUTTON.
              EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON)
                  << "not the default button";
            })});
}

// ---------------------------------------------------------------------------
// Behaviour.

TEST(ResultWindows, TypingIntoAFieldChangesNothing) {
  Result window;
  set_sword_inputs(window, {});
  run_modal(window, {act_and_cancel(window, [](HWND dialog) {
              HWND field = GetDlgItem(dialog, IDC_SWORD_NORMAL1_MIN);
              const std::wstring before = window_text(field);
              // With an empty field, Delete and Backspace would have nothing to remove and the
              // test would prove nothing.
              ASSERT_FALSE(before.empty());
              SetFocus(field);
              // Sent straight to the control, so each key is handled before the next line runs. An
              // edit control takes Backspace as a character but Delete as a key press, hence the
              // two kinds of message.
              SendMessageW(field, WM_CHAR, L'7', 1);
              SendMessageW(field, WM_KEYDOWN, VK_DELETE, 1);
              SendMessageW(field, WM_CHAR, VK_BACK, 1);
              EXPECT_EQ(window_text(field), before);
            })});
}

// Every activation and deactivation rewrites every field with the same numbers:
// the fields are emptied before each state is sent.
template <std::size_t N>
void expect_each_activation_rewrites(HWND dialog, const std::array<Row_Fields, N> &fields,
                                     std::initializer_list<WPARAM> states) {
  // Read before anything is emptied; the window has already filled its fields by the time the step
  // runs.
  const std::vector<std::wstring> first = all_field_texts(dialog, fields);
  for (WPARAM state : states) {
    for (int id : field_ids(fields))
      SetDlgItemTextW(dialog, id, L"");
    // Sent rather than posted, so the fields can be read on the next line. A field the handler
    // passed over would still be empty and differ from `first`.
    SendMessageW(dialog, WM_ACTIVATE, state, 0);
    EXPECT_EQ(all_field_texts(dialog, fields), first) << "after activation state " << state;
  }
}

TEST(ResultWindows, ReactivationRewritesTheSameNumbers) {
  Result sword;
  set_sword_inputs(sword, {});
  run_modal(sword, {act_and_cancel(sword, [](HWND dialog) {
              // Between them the two windows cover the three activation states: this one is left
              // and clicked, the Dual Spear window below is activated without the mouse.
              expect_each_activation_rewrites(dialog, Sword_Fields, {WA_INACTIVE, WA_CLICKACTIVE});
            })});

  Spear_Result spear;
  set_spear_inputs(spear, {});
  run_modal(spear, {act_and_cancel(spear, [](HWND dialog) {
              expect_each_activation_rewrites(dialog, Spear_Fields, {WA_ACTIVE});
            })});
}

// The fields are written in four passes, each in row order: normal minimums,
// critical minimums, normal maximums, critical maximums.
thread_local std::vector<int> *written_fields = nullptr;

// Called for each message sent on the thread before its window receives it. Setting the text of a
// control in the same process sends WM_SETTEXT, so the order of the calls is the order of the
// writes. The identifier is noted whatever the window, so a write to the button's caption would
// show up too.
LRESULT CALLBACK record_set_text(int code, WPARAM wParam, LPARAM lParam) {
  const auto *message = reinterpret_cast<const CWPSTRUCT *>(lParam);
  // The code is tested first, since lParam is only known to point to a CWPSTRUCT when it is
  // HC_ACTION.
  if (code == HC_ACTION && message->message == WM_SETTEXT && written_fields != nullptr)
    written_fields->push_back(GetDlgCtrlID(message->hwnd));
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Builds the expected order pass by pass. For a row A with four values followed by a row B with
// two, the result is A and B normal minimums, A critical minimum, A and B normal maximums, A
// critical maximum. Normal values are taken unchecked, so each row must have both.
template <std::size_t N> std::vector<int> four_passes(const std::array<Row_Fields, N> &fields) {
  std::vector<int> order;
  for (const Row_Fields &row : fields)
    order.push_back(row.normal_min);
  for (const Row_Fields &row : fields)
    if (row.critical_min != no_field) order.push_back(row.critical_min);
  for (const Row_Fields &row : fields)
    order.push_back(row.normal_max);
  for (const Row_Fields &row : fields)
    if (row.critical_max != no_field) order.push_back(row.critical_max);
  return order;
}

std::vector<int> writes_of_one_activation(HWND dialog) {
  std::vector<int> written;
  // The hook procedure has no parameter for its target, so the list is handed over through the
  // thread-local pointer. It is set before the hook goes in and cleared after the hook is gone,
  // because `written` ends with this function.
  written_fields = &written;
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &record_set_text, nullptr, GetCurrentThreadId());
  // Even a deactivation writes the fields, and SendMessage returns only once they are written, so
  // one call yields one complete round.
  SendMessageW(dialog, WM_ACTIVATE, WA_INACTIVE, 0);
  UnhookWindowsHookEx(hook);
  written_fields = nullptr;
  return written;
}

TEST(ResultWindows, FieldsAreWrittenInFourPassesInRowOrder) {
  Result sword;
  set_sword_inputs(sword, {});
  run_modal(sword, {act_and_cancel(sword, [](HWND dialog) {
              EXPECT_EQ(writes_of_one_activation(dialog), four_passes(Sword_Fields));
            })});
  Spear_Result spear;
  set_spear_inputs(spear, {});
  run_modal(spear, {act_and_cancel(spear, [](HWND dialog) {
              EXPECT_EQ(writes_of_one_activation(dialog), four_passes(Spear_Fields));
            })});
}

// The Moon Splitter rank belongs to the Dual Spear: a Dual Sword input without
// it is accepted, and the window must not read it.
TEST(ResultWindows, DualSwordWithoutMoonSplitterRankOpensNormally) {
  // Kept outside the step so that the second window's fields can be compared with it after the
  // first window has closed.
  std::vector<std::wstring> with_rank;
  Result ranked;
  set_sword_inputs(ranked, {}, 0);
  run_modal(ranked, {act_and_cancel(
                        ranked, [&](HWND dialog) { with_rank = all_field_texts(dialog, Sword_Fields); })});

  Result unranked;
  set_sword_inputs(unranked, {}, veltrane::no_selection);
  // Set inside the step, so the check at the end proves that the window opened and the comparisons
  // ran.
  bool shown = false;
  run_modal(unranked, {act_and_cancel(unranked, [&](HWND dialog) {
              shown = true;
              // Pins one known number, so that two windows that agree on wrong or empty texts do
              // not pass.
              EXPECT_EQ(item_text(dialog, IDC_SWORD_NORMAL1_MIN), L"130");
              EXPECT_EQ(all_field_texts(dialog, Sword_Fields), with_rank);
            })});
  EXPECT_TRUE(shown);
}

// A window whose default creation fails: OnCreate must pass the failure on, so
// that the modal run ends at once and nothing shows. The runs have no step: had
// a window come up, the runner's guard would find it open and fail.
template <class Window> class Failing_Creation : public Window {
public:
  // Replaces only the default processing, so the window's own creation handler still runs and
  // receives the -1 from beneath it, as it would from a real failure.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CREATE) return -1;
    return Window::DefWindowProc(message, wParam, lParam);
  }
};

TEST(ResultWindows, FailedDefaultCreationOpensNothing) {
  Failing_Creation<Result> sword;
  set_sword_inputs(sword, {});
  // With no steps, `given` is 0 and the runner's count check holds at once. The first timer is
  // removed unused after DoModal returns, so -1 is the result of the failed creation alone.
  EXPECT_EQ(run_modal(sword, {}), -1);
  // The object must also have let go of its handle; otherwise it would still seem to own a window.
  EXPECT_EQ(sword.m_hWnd, nullptr);

  Failing_Creation<Spear_Result> spear;
  set_spear_inputs(spear, {});
  EXPECT_EQ(run_modal(spear, {}), -1);
  EXPECT_EQ(spear.m_hWnd, nullptr);
}

// A shown number is the whole model value in full: a sign when negative, every
// digit past 32 (and 64) bits. Expected texts come from the same grouping done
// by hand in IEEE doubles (Python floats).
TEST(ResultWindows, NegativeAndHugeValuesShowInFull) {
  // One field to read for one set of inputs, with the reason that is printed if the text differs.
  struct Case {
    Stats stats;
    int field;
    const wchar_t *shown;
    const char *why;
  };
  constexpr std::int32_t max = 2147483647;
  // The third value, about 1.09e15, lies beyond 32 bits but below 2^53, where a double still holds
  // each whole number. The fourth, about 3.3e21, exceeds 2^64, about 1.8e19, so going through a
  // 64-bit integer could not produce it. In that range doubles lie 2^19 apart, and the text shows
  // the exact value of the nearest one.
  const Case cases[] = {
      {{100, 80, 300, 200, 40, 4}, IDC_SWORD_NORMAL1_MIN, L"-19", "(1.48 x 0.016) x (-1028 x 0.8) = -19.47"},
      {{100, 80, 300, 200, 40, 4}, IDC_SWORD_SP_FURY_CRIT_MAX, L"-1480", "critical of a negative maximum"},
      {{max, max, max, max, max, 7}, IDC_SWORD_NORMAL1_MIN, L"1092047646320949", "past 32 bits, not wrapped"},
      {{max, max, max, max, max, 7},
       IDC_SWORD_SP_FURY_CRIT_MAX,
       L"3317205608131735322624",
       "3.3e21: past 64 bits, every digit of the double"},
  };
  for (const Case &c : cases) {
    // A new window for each case, so no number can be left over from the case before.
    Result window;
    set_sword_inputs(window, c.stats);
    run_modal(window, {act_and_cancel(window, [&](HWND dialog) {
                // The left side is a std::wstring, so the characters are compared and not the
                // pointers.
                EXPECT_EQ(item_text(dialog, c.field), c.shown) << c.why;
              })});
  }
}

TEST(ResultWindows, LiberateSwitchesOnAndBackToExactlyTheFirstNumbers) {
  Spear_Result window;
  set_spear_inputs(window, {});
  run_modal(window, {act_and_cancel(window, [](HWND dialog) {
              HWND button = GetDlgItem(dialog, IDC_LIBERATE);
              const std::vector<std::wstring> first = all_field_texts(dialog, Spear_Fields);
              EXPECT_EQ(item_text(dialog, IDC_SPEAR_NORMAL1_MIN), L"130");
              EXPECT_EQ(item_text(dialog, IDC_SPEAR_SP_FURY_MIN), L"7019");

              // A click refreshes every field before it returns.
              SendMessageW(button, BM_CLICK, 0, 0);
              // The caption names what the next click will do, not the present state: "/Off" goes
              // with the raised numbers, "/On" with the plain ones.
              EXPECT_EQ(window_text(button), L"리버레이트 /Off");
              EXPECT_EQ(item_text(dialog, IDC_SPEAR_NORMAL1_MIN), L"147");
              EXPECT_EQ(item_text(dialog, IDC_SPEAR_SP_FURY_MIN), L"7906");
              EXPECT_EQ(item_text(dialog, IDC_SPEAR_SP_FURY_CRIT_MAX), L"15269");

              // Re-activation keeps the state, the text and the raised numbers.
              const std::vector<std::wstring> liberated = all_field_texts(dialog, Spear_Fields);
              // Activation recalculates the fields, so it has to use the Liberate state as it
              // stands, neither resetting nor flipping it.
              SendMessageW(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
              EXPECT_EQ(window_text(button), L"리버레이트 /Off");
              EXPECT_EQ(all_field_texts(dialog, Spear_Fields), liberated);

              SendMessageW(button, BM_CLICK, 0, 0);
              EXPECT_EQ(window_text(button), L"리버레이트 /On");
              // Compares all 54 texts with those from before the first click, so any rounding
              // carried over from the raised numbers would show.
              EXPECT_EQ(all_field_texts(dialog, Spear_Fields), first);

              // Closed with Liberate on.
              SendMessageW(button, BM_CLICK, 0, 0);
              EXPECT_EQ(window_text(button), L"리버레이트 /Off");
            })});

  // A new window starts off again.
  Spear_Result next;
  // A different object from the one just closed with Liberate on, so this catches a state shared
  // between windows. The next test covers a state kept within one object.
  set_spear_inputs(next, {});
  run_modal(next, {act_and_cancel(next, [](HWND dialog) {
              EXPECT_EQ(window_text(GetDlgItem(dialog, IDC_LIBERATE)), L"리버레이트 /On");
              EXPECT_EQ(item_text(dialog, IDC_SPEAR_NORMAL1_MIN), L"130");
            })});
}

// The same window object shown again after closing with Liberate on: each
// showing starts off. A state kept from the first showing would disagree with
// the button's first text, in the numbers shown or in what the first click does.
TEST(ResultWindows, SameDualSpearWindowShownAgainStartsWithLiberateOff) {
  Spear_Result window;
  set_spear_inputs(window, {});
  // Both lists live outside the steps, because the first showing fills them and the second is
  // measured against them.
  std::vector<std::wstring> off, on;
  run_modal(window, {act_and_cancel(window, [&](HWND dialog) {
              off = all_field_texts(dialog, Spear_Fields);
              SendMessageW(GetDlgItem(dialog, IDC_LIBERATE), BM_CLICK, 0, 0);
              on = all_field_texts(dialog, Spear_Fields);
            })});
  // If the two lists were equal, the second showing could not tell on from off, so the test ends
  // here.
  ASSERT_NE(on, off) << "the first showing never switched Liberate on";

  run_modal(window, {act_and_cancel(window, [&](HWND dialog) {
              HWND button = GetDlgItem(dialog, IDC_LIBERATE);
              EXPECT_EQ(window_text(button), L"리버레이트 /On");
              EXPECT_EQ(all_field_texts(dialog, Spear_Fields), off);
              SendMessageW(button, BM_CLICK, 0, 0);
              EXPECT_EQ(window_text(button), L"리버레이트 /Off");
              // A state kept from the first showing would make this click switch Liberate off, and
              // the fields would then hold the plain numbers instead of the raised ones.
              EXPECT_EQ(all_field_texts(dialog, Spear_Fields), on);
            })});
}

} // namespace
