// End-to-end test: starts the real Veltrane.exe and uses it as a player would,
// from another process and with nothing but window messages: the two refusals,
// Enter in a number field calculating as the button does, the worked example in
// both result windows, Liberate on and off, closing every window and ending the
// program.
//
//   veltrane_e2e <path of Veltrane.exe>
//   veltrane_e2e --show sword|spear|spear-liberate <path of Veltrane.exe>
//
// With --show it only sets the program up with the worked example, opens that
// result window (Liberate switched on for spear-liberate) and leaves the program
// running, for scripts/screenshot to take its picture.
//
// Every wait polls with short sleeps under one generous limit and fails with a
// message saying what never happened; nothing here measures speed.
#include "core/attack_table.h"
#include "core/base_damage.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "core/rank_scale.h"
#include "model/setup.h"
#include "model/setup_evaluation.h"
#include "tests/shown_values.h"
#include "ui/resource.h"
#include "ui/result_fields.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using veltrane::no_field;
using veltrane::Row_Fields;

// A fresh Wine prefix on a busy machine can take many seconds to show a window.
constexpr ULONGLONG time_limit_ms = 60000;
constexpr DWORD poll_ms = 50;
constexpr UINT answer_limit_ms = 10000;

constexpr std::wstring_view error_caption = L"오류";
constexpr std::wstring_view weapon_missing_text = L"좌측 무기중 하나를 선택해 주세요";
constexpr std::wstring_view input_invalid_text = L"입력값이 정확치 않습니다";
constexpr std::wstring_view liberate_off_text = L"리버레이트 /On"; // offers to switch it on
constexpr std::wstring_view liberate_on_text = L"리버레이트 /Off";

// The thirteen lists of the input window.
constexpr int rank_lists[] = {IDC_GUT_STINGER,    IDC_BEAR_BLOWER,    IDC_THOUSAND_NEEDLE,
                              IDC_MOON_SPLITTER,  IDC_COMBAT_MASTERY, IDC_SMASH_MASTERY,
                              IDC_CRITICAL_HIT,   IDC_WINDMILL,       IDC_GLIDING_FURY,
                              IDC_LIGHTNING_FURY, IDC_SP_FURY_NO7,    IDC_DOUBLE_CRESCENT};
constexpr int number_fields[] = {IDC_ATTACK, IDC_BALANCE, IDC_WILL, IDC_AGILITY, IDC_EXTRA_DAMAGE};

int failures = 0;
PROCESS_INFORMATION app{};

std::string utf8(std::wstring_view text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                      nullptr);
  return out;
}

void say(std::string_view prefix, std::wstring_view message) {
  std::printf("%.*s%s\n", static_cast<int>(prefix.size()), prefix.data(), utf8(message).c_str());
  std::fflush(stdout);
}

void check(bool ok, const std::wstring &what) {
  if (ok) return;
  ++failures;
  say("FAIL: ", what);
}

[[noreturn]] void give_up(const std::wstring &what) {
  say("FAIL (cannot go on): ", what);
  if (app.hProcess) TerminateProcess(app.hProcess, 1);
  std::exit(1);
}

// Polls `condition` until it gives a true value, and returns that value.
template <class Condition> auto wait_for(std::wstring_view what, Condition condition) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (auto result = condition()) return result;
    if (WaitForSingleObject(app.hProcess, 0) == WAIT_OBJECT_0)
      give_up(L"Veltrane.exe ended while waiting for " + std::wstring(what));
    if (GetTickCount64() - start > time_limit_ms)
      give_up(L"gave up after " + std::to_wstring(time_limit_ms / 1000) + L" s waiting for " +
              std::wstring(what));
    Sleep(poll_ms);
  }
}

// A message to a window of the other process. A blocked program is reported
// rather than waited on for ever.
LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, answer_limit_ms, &result))
    give_up(L"no answer to message " + std::to_wstring(message));
  return static_cast<LRESULT>(result);
}

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!PostMessageW(window, message, wParam, lParam))
    give_up(L"cannot post message " + std::to_wstring(message));
}

// The text of a control of the other process; GetWindowText would only read a
// caption, so the control is asked.
std::wstring text_of(HWND window) {
  wchar_t buffer[1024]{};
  const LRESULT length = send(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer));
  return std::wstring(buffer, static_cast<std::size_t>(length));
}

std::wstring caption_of(HWND window) {
  wchar_t buffer[256]{};
  const int length = GetWindowTextW(window, buffer, static_cast<int>(std::size(buffer)));
  return std::wstring(buffer, static_cast<std::size_t>(length));
}

std::wstring class_of(HWND window) {
  wchar_t buffer[64]{};
  const int length = GetClassNameW(window, buffer, static_cast<int>(std::size(buffer)));
  return std::wstring(buffer, static_cast<std::size_t>(length));
}

HWND item(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) give_up(L"control " + std::to_wstring(id) + L" is missing");
  return control;
}

std::wstring item_text(HWND dialog, int id) { return text_of(item(dialog, id)); }

std::vector<HWND> children(HWND parent) {
  std::vector<HWND> found;
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND> *>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The visible dialog of the program with this caption and owner (null: none).
HWND find_dialog(std::wstring_view caption, HWND owner) {
  struct Search {
    std::wstring_view caption;
    HWND owner;
    HWND found;
  } search{caption, owner, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto &s = *reinterpret_cast<Search *>(data);
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid != app.dwProcessId || !IsWindowVisible(window)) return TRUE;
        if (class_of(window) != L"#32770" || GetWindow(window, GW_OWNER) != s.owner) return TRUE;
        if (caption_of(window) != s.caption) return TRUE;
        s.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void wait_gone(HWND window, const std::wstring &name) {
  wait_for(name + L" to close", [&] { return !IsWindow(window); });
}

// A click as the button makes it: posted, because a click that opens a modal
// window returns only when that window closes.
void click(HWND dialog, int id) {
  post(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(item(dialog, id)));
}

// A radio button must mark itself as a mouse click would, so it is clicked itself.
void click_radio(HWND dialog, int id) {
  HWND radio = item(dialog, id);
  post(radio, BM_CLICK, 0, 0);
  wait_for(L"radio button " + std::to_wstring(id) + L" to be marked",
           [&] { return send(radio, BM_GETCHECK, 0, 0) == BST_CHECKED; });
}

HWND focus_of(HWND dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// Escape as the keyboard sends it: to the control that has the focus.
void press_escape(HWND dialog) {
  HWND target = focus_of(dialog);
  if (!target || !IsChild(dialog, target)) target = dialog;
  post(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  post(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

void press_close_box(HWND window) { post(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

// Enter typed in a control of the input window: the dialog moves the focus there
// itself (the focus belongs to the program's thread), then the key goes to it.
void press_enter_in(HWND main, int id) {
  HWND control = item(main, id);
  send(main, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
  wait_for(L"the focus on control " + std::to_wstring(id), [&] { return focus_of(main) == control; });
  post(control, WM_KEYDOWN, VK_RETURN, 0x001C0001);
  post(control, WM_KEYUP, VK_RETURN, 0xC01C0001);
}

// What starts a calculation: the button, or Enter in the attack field.
enum class Calculate { Button, Enter };

void calculate(HWND main, Calculate how) {
  if (how == Calculate::Enter)
    press_enter_in(main, IDC_ATTACK);
  else
    click(main, IDC_CALCULATE);
}

// Everything a player can see in the input window's controls.
struct Input_State {
  std::vector<std::wstring> numbers;
  std::vector<LRESULT> selections;
  LRESULT sword = 0;
  LRESULT spear = 0;
  std::size_t controls = 0;
  bool operator==(const Input_State &) const = default;
};

Input_State input_state(HWND main) {
  Input_State state;
  for (int id : number_fields)
    state.numbers.push_back(item_text(main, id));
  for (int id : rank_lists)
    state.selections.push_back(send(item(main, id), CB_GETCURSEL, 0, 0));
  state.selections.push_back(send(item(main, IDC_TARGET), CB_GETCURSEL, 0, 0));
  state.sword = send(item(main, IDC_DUAL_SWORD), BM_GETCHECK, 0, 0);
  state.spear = send(item(main, IDC_DUAL_SPEAR), BM_GETCHECK, 0, 0);
  state.controls = children(main).size();
  return state;
}

// Calculates, reads the refusal and dismisses it with its OK button.
void expect_refusal(HWND main, std::wstring_view text, Calculate how) {
  const Input_State before = input_state(main);
  calculate(main, how);
  const std::wstring what =
      L"the message box \"" + std::wstring(text) + L"\"" + (how == Calculate::Enter ? L" after Enter" : L"");
  HWND box = wait_for(what, [&] { return find_dialog(error_caption, main); });

  std::vector<std::wstring> texts;
  std::vector<int> buttons;
  bool icon = false;
  for (HWND c : children(box)) {
    if (!IsWindowVisible(c)) continue;
    const std::wstring cls = class_of(c);
    if (cls == L"Button") buttons.push_back(GetDlgCtrlID(c));
    if (cls != L"Static") continue;
    if ((GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
      icon = icon || send(c, STM_GETICON, 0, 0) != 0;
    else if (std::wstring t = text_of(c); !t.empty())
      texts.push_back(t);
  }
  check(texts == std::vector<std::wstring>{std::wstring(text)}, what + L": wrong or extra text");
  check(buttons == std::vector<int>{IDOK}, what + L": must have an OK button only");
  check(!icon, what + L": must show no icon");

  post(item(box, IDOK), BM_CLICK, 0, 0);
  wait_gone(box, what);
  check(input_state(main) == before, what + L": the input window changed");
}

void fill_worked_example(HWND main) {
  const std::pair<int, const wchar_t *> numbers[] = {{IDC_ATTACK, L"8000"},
                                                     {IDC_BALANCE, L"80"},
                                                     {IDC_WILL, L"300"},
                                                     {IDC_AGILITY, L"200"},
                                                     {IDC_EXTRA_DAMAGE, L"40"}};
  for (auto [id, text] : numbers)
    send(item(main, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));

  // Every skill at its highest rank, which the list shows first.
  click(main, IDC_RANK_MAX);
  wait_for(L"every rank list on its first entry", [&] {
    for (int id : rank_lists)
      if (send(item(main, id), CB_GETCURSEL, 0, 0) != 0) return false;
    return true;
  });

  HWND target = item(main, IDC_TARGET);
  constexpr WPARAM boss_position = 4;
  wchar_t label[128]{};
  if (send(target, CB_GETLBTEXTLEN, boss_position, 0) < static_cast<LRESULT>(std::size(label)))
    send(target, CB_GETLBTEXT, boss_position, reinterpret_cast<LPARAM>(label));
  check(std::wstring_view(label) == L"에피소드1 보스 최대",
        L"target list entry 4 should be the boss of defence 2028");
  send(target, CB_SETCURSEL, boss_position, 0);
  post(main, WM_COMMAND, MAKEWPARAM(IDC_TARGET, CBN_SELCHANGE), reinterpret_cast<LPARAM>(target));
}

// Opens the chosen weapon's result window and waits until every field is written.
template <std::size_t N>
HWND open_result(HWND main, const std::array<Row_Fields, N> &fields, const std::wstring &name,
                 Calculate how = Calculate::Button) {
  calculate(main, how);
  HWND window = wait_for(name, [&] { return find_dialog(L"Dialog", main); });
  wait_for(name + L" to fill its fields", [&] {
    for (const Row_Fields &row : fields)
      for (int id : {row.normal_min, row.critical_min, row.normal_max, row.critical_max})
        if (id != no_field && item_text(window, id).empty()) return false;
    return true;
  });
  check(!IsWindowEnabled(main), name + L": the input window must be disabled while it is open");
  return window;
}

// The window's value fields are exactly the table's, each once.
template <std::size_t N>
void expect_field_set(HWND window, const std::array<Row_Fields, N> &fields, const std::wstring &name) {
  std::multiset<int> shown;
  for (HWND c : children(window))
    if (class_of(c) == L"Edit") shown.insert(GetDlgCtrlID(c));
  std::multiset<int> wanted;
  for (const Row_Fields &row : fields)
    for (int id : {row.normal_min, row.critical_min, row.normal_max, row.critical_max})
      if (id != no_field) wanted.insert(id);
  check(shown == wanted, name + L": the value fields differ from the table's");
}

std::wstring describe(const std::wstring &name, std::size_t row, int value) {
  static constexpr const wchar_t *kinds[] = {L"normal min", L"critical min", L"normal max", L"critical max"};
  return name + L" row " + std::to_wstring(row + 1) + L" " + kinds[value];
}

void expect_row(HWND window, const Row_Fields &fields, const veltrane::shown::Row &expected,
                const std::wstring &name, std::size_t row) {
  const int ids[] = {fields.normal_min, fields.critical_min, fields.normal_max, fields.critical_max};
  for (int k = 0; k < 4; ++k) {
    if (ids[k] == no_field) {
      check(!expected[k].has_value(), describe(name, row, k) + L": no field for it");
      continue;
    }
    const std::wstring got = item_text(window, ids[k]);
    const std::wstring want = expected[k] ? std::to_wstring(*expected[k]) : L"(none)";
    check(got == want, describe(name, row, k) + L" (field " + std::to_wstring(ids[k]) + L"): shows \"" + got +
                           L"\", expected " + want);
  }
}

template <std::size_t N>
void expect_values(HWND window, const std::array<Row_Fields, N> &fields,
                   const std::array<veltrane::shown::Row, N> &expected, const std::wstring &name) {
  for (std::size_t i = 0; i < N; ++i)
    expect_row(window, fields[i], expected[i], name, i);
}

void expect_focus(HWND window, int id, const std::wstring &name) {
  HWND focus = wait_for(name + L" to have a focused control", [&] {
    HWND f = focus_of(window);
    return f && IsChild(window, f) ? f : HWND{};
  });
  check(GetDlgCtrlID(focus) == id, name + L": focus starts on " + std::to_wstring(GetDlgCtrlID(focus)) +
                                       L", expected " + std::to_wstring(id));
}

void close_and_check_input(HWND main, HWND window, const Input_State &before, bool escape,
                           const std::wstring &name) {
  if (escape)
    press_escape(window);
  else
    press_close_box(window);
  wait_gone(window, name);
  wait_for(L"the input window to be enabled again after " + std::wstring(name),
           [&] { return IsWindowEnabled(main) != FALSE; });
  check(input_state(main) == before, name + L": the input window did not keep every control");
}

void dual_sword(HWND main) {
  const std::wstring name = L"Dual Sword window";
  click_radio(main, IDC_DUAL_SWORD);
  const Input_State before = input_state(main);
  HWND window = open_result(main, veltrane::Sword_Fields, name);
  expect_focus(window, IDC_SWORD_NORMAL2_MIN, name);
  expect_field_set(window, veltrane::Sword_Fields, name);
  expect_values(window, veltrane::Sword_Fields, veltrane::shown::Sword, name);
  close_and_check_input(main, window, before, true, name);
}

// Enter in the attack field opens the result window as the button does, with
// the same numbers, and the input window keeps every control.
void enter_calculates(HWND main) {
  const std::wstring name = L"Dual Sword window opened with Enter";
  click_radio(main, IDC_DUAL_SWORD);
  const Input_State before = input_state(main);
  HWND window = open_result(main, veltrane::Sword_Fields, name, Calculate::Enter);
  expect_values(window, veltrane::Sword_Fields, veltrane::shown::Sword, name);
  close_and_check_input(main, window, before, true, name);
}

void click_liberate(HWND window, std::wstring_view expected_text) {
  HWND button = item(window, IDC_LIBERATE);
  click(window, IDC_LIBERATE);
  wait_for(L"the Liberate button to read \"" + std::wstring(expected_text) + L"\"",
           [&] { return text_of(button) == expected_text; });
}

void dual_spear(HWND main) {
  const std::wstring name = L"Dual Spear window";
  click_radio(main, IDC_DUAL_SPEAR);
  const Input_State before = input_state(main);
  HWND window = open_result(main, veltrane::Spear_Fields, name);
  expect_focus(window, IDC_SPEAR_NORMAL2_MIN, name);
  expect_field_set(window, veltrane::Spear_Fields, name);
  check(item_text(window, IDC_LIBERATE) == liberate_off_text,
        L"a new Dual Spear window starts with Liberate off");
  expect_values(window, veltrane::Spear_Fields, veltrane::shown::Spear, name);

  click_liberate(window, liberate_on_text);
  for (const auto &[row, values] : veltrane::shown::Spear_Liberated)
    expect_row(window, veltrane::Spear_Fields[row], values, L"Dual Spear window with Liberate", row);

  click_liberate(window, liberate_off_text);
  expect_values(window, veltrane::Spear_Fields, veltrane::shown::Spear,
                L"Dual Spear window after Liberate off");

  // Closed with Liberate on: the next window must not inherit it.
  click_liberate(window, liberate_on_text);
  close_and_check_input(main, window, before, false, name);

  const std::wstring again = L"second Dual Spear window";
  window = open_result(main, veltrane::Spear_Fields, again);
  check(item_text(window, IDC_LIBERATE) == liberate_off_text,
        L"the second Dual Spear window starts with Liberate off");
  expect_values(window, veltrane::Spear_Fields, veltrane::shown::Spear, again);
  close_and_check_input(main, window, before, true, again);
}

// A second round from the same input window: other statistics, another target
// and a different rank in every list. The worked example has every rank at
// position 0, so only this shows that each list reaches its own skill on the way
// into the window; the expected numbers are the model's for the same input.
struct Ranked_List {
  int id;
  veltrane::Skill skill;
  std::int32_t position;
};
constexpr Ranked_List ranked_lists[] = {
    {IDC_GUT_STINGER, veltrane::Skill::GutStinger, 1},
    {IDC_BEAR_BLOWER, veltrane::Skill::BearBlower, 2},
    {IDC_THOUSAND_NEEDLE, veltrane::Skill::ThousandNeedle, 3},
    {IDC_MOON_SPLITTER, veltrane::Skill::MoonSplitter, 4},
    {IDC_COMBAT_MASTERY, veltrane::Skill::CombatMastery, 5},
    {IDC_SMASH_MASTERY, veltrane::Skill::SmashMastery, 6},
    {IDC_CRITICAL_HIT, veltrane::Skill::CriticalHit, 7},
    {IDC_WINDMILL, veltrane::Skill::Windmill, 8},
    {IDC_GLIDING_FURY, veltrane::Skill::GlidingFury, 9},
    {IDC_LIGHTNING_FURY, veltrane::Skill::LightningFury, 1},
    {IDC_SP_FURY_NO7, veltrane::Skill::SpFuryNo7, 5},
    {IDC_DOUBLE_CRESCENT, veltrane::Skill::DoubleCrescent, 0},
};

veltrane::Damage_Input fill_ranked_input(HWND main) {
  veltrane::Damage_Input input;
  input.attack = 9321;
  input.balance = 67;
  input.will = 123;
  input.agility = 456;
  input.extra_damage = -15;
  input.target_position = 20;
  const std::pair<int, std::int32_t> numbers[] = {{IDC_ATTACK, input.attack},
                                                  {IDC_BALANCE, input.balance},
                                                  {IDC_WILL, input.will},
                                                  {IDC_AGILITY, input.agility},
                                                  {IDC_EXTRA_DAMAGE, input.extra_damage}};
  for (auto [id, value] : numbers) {
    const std::wstring text = std::to_wstring(value);
    send(item(main, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  for (const Ranked_List &list : ranked_lists) {
    input.rank(list.skill) = list.position;
    HWND combo = item(main, list.id);
    send(combo, CB_SETCURSEL, static_cast<WPARAM>(list.position), 0);
    post(main, WM_COMMAND, MAKEWPARAM(list.id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  HWND target = item(main, IDC_TARGET);
  send(target, CB_SETCURSEL, static_cast<WPARAM>(input.target_position), 0);
  post(main, WM_COMMAND, MAKEWPARAM(IDC_TARGET, CBN_SELCHANGE), reinterpret_cast<LPARAM>(target));
  return input;
}

std::wstring model_text(double value) {
  const auto text = veltrane::to_display_int(value).text();
  return std::wstring(text.view().begin(), text.view().end());
}

template <std::size_t N>
void expect_model_values(HWND window, const std::array<Row_Fields, N> &fields,
                         const std::array<veltrane::Attack_Row, N> &table,
                         const veltrane::Damage_Input &input, std::int32_t base_offset,
                         const std::wstring &name) {
  const auto values =
      veltrane::evaluate_table(table, input, veltrane::compute_base_damage(input, base_offset));
  for (std::size_t i = 0; i < N; ++i) {
    const int ids[] = {fields[i].normal_min, fields[i].critical_min, fields[i].normal_max,
                       fields[i].critical_max};
    const double numbers[] = {values[i].normal_min, values[i].critical_min, values[i].normal_max,
                              values[i].critical_max};
    for (int k = 0; k < 4; ++k) {
      if (ids[k] == no_field) continue;
      const std::wstring got = item_text(window, ids[k]);
      const std::wstring want = model_text(numbers[k]);
      check(got == want, describe(name, i, k) + L" (field " + std::to_wstring(ids[k]) + L"): shows \"" + got +
                             L"\", expected " + want);
    }
  }
}

void ranked_round(HWND main) {
  veltrane::Damage_Input input = fill_ranked_input(main);

  const std::wstring sword = L"Dual Sword window, every rank different";
  click_radio(main, IDC_DUAL_SWORD);
  input.weapon = veltrane::Weapon::DualSword;
  check(veltrane::check_input(input) == veltrane::Input_Check::Accepted,
        sword + L": the input must be valid");
  const Input_State before = input_state(main);
  HWND window = open_result(main, veltrane::Sword_Fields, sword);
  expect_model_values(window, veltrane::Sword_Fields, veltrane::Sword_Table, input,
                      veltrane::normal_base_offset, sword);
  close_and_check_input(main, window, before, true, sword);

  const std::wstring spear = L"Dual Spear window, every rank different";
  click_radio(main, IDC_DUAL_SPEAR);
  input.weapon = veltrane::Weapon::DualSpear;
  const Input_State before_spear = input_state(main);
  window = open_result(main, veltrane::Spear_Fields, spear);
  expect_model_values(window, veltrane::Spear_Fields, veltrane::Spear_Table, input,
                      veltrane::normal_base_offset, spear);
  click_liberate(window, liberate_on_text);
  expect_model_values(window, veltrane::Spear_Fields, veltrane::Spear_Table, input,
                      veltrane::liberate_base_offset, spear + L" with Liberate");
  close_and_check_input(main, window, before_spear, true, spear);
}

// Wine takes a Unix path as a path on drive Z:, which maps the whole file system.
std::wstring windows_path(std::wstring path) {
  if (path.empty() || path.front() != L'/') return path;
  for (wchar_t &c : path)
    if (c == L'/') c = L'\\';
  return L"Z:" + path;
}

// Sets up the worked example and leaves the chosen result window open.
int show(HWND main, std::wstring_view which) {
  const bool sword = which == L"sword";
  const bool liberate = which == L"spear-liberate";
  if (!sword && !liberate && which != L"spear") give_up(L"--show takes sword, spear or spear-liberate");
  fill_worked_example(main);
  click_radio(main, sword ? IDC_DUAL_SWORD : IDC_DUAL_SPEAR);
  HWND window = sword ? open_result(main, veltrane::Sword_Fields, L"Dual Sword window")
                      : open_result(main, veltrane::Spear_Fields, L"Dual Spear window");
  if (liberate) click_liberate(window, liberate_on_text);
  CloseHandle(app.hThread);
  CloseHandle(app.hProcess);
  return failures ? 1 : 0;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
  const bool showing = argc == 4 && std::wstring_view(argv[1]) == L"--show";
  if (argc != 2 && !showing) {
    std::fprintf(stderr, "usage: veltrane_e2e [--show sword|spear|spear-liberate] <path of Veltrane.exe>\n");
    return 2;
  }
  std::wstring command = L"\"" + windows_path(argv[argc - 1]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &app))
    give_up(L"cannot start " + command + L" (error " + std::to_wstring(GetLastError()) + L")");

  HWND main = wait_for(L"the input window \"Veltrane\"", [] { return find_dialog(L"Veltrane", nullptr); });
  if (showing) return show(main, argv[2]);
  say("", L"input window is up");
  expect_refusal(main, weapon_missing_text, Calculate::Button);
  click_radio(main, IDC_DUAL_SWORD);
  expect_refusal(main, input_invalid_text, Calculate::Button);
  expect_refusal(main, input_invalid_text, Calculate::Enter);
  say("", L"both refusals checked, by the button and by Enter");

  fill_worked_example(main);
  dual_sword(main);
  say("", L"Dual Sword window checked");
  enter_calculates(main);
  say("", L"Enter in the attack field opens the result window");
  dual_spear(main);
  say("", L"Dual Spear windows checked");
  ranked_round(main);
  say("", L"a second round with a different rank in every list checked");

  press_close_box(main);
  if (WaitForSingleObject(app.hProcess, static_cast<DWORD>(time_limit_ms)) != WAIT_OBJECT_0)
    give_up(L"Veltrane.exe did not end after its input window was closed");
  CloseHandle(app.hThread);
  CloseHandle(app.hProcess);

  if (failures) {
    std::printf("%d check(s) failed\n", failures);
    return 1;
  }
  std::printf("all checks passed\n");
  return 0;
}
