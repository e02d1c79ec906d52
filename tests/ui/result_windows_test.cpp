// The two result windows, driven in-process: each test runs a window modally and
// acts on it from inside its own modal loop (a thread timer), reading the
// controls with the platform's own calls. The worked-example numbers themselves
// are checked from outside by the end-to-end driver.
#include "framework/win_app.h"
#include "ui/result.h"
#include "ui/result_fields.h"
#include "ui/spear_result.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using veltrane::no_field;
using veltrane::Row_Fields;
using veltrane::Spear_Fields;
using veltrane::Sword_Fields;

// ---------------------------------------------------------------------------
// Running a dialog modally and acting on it from inside its loop.

struct Modal_Run {
  CDialog *dialog;
  std::function<void(HWND)> act;
  ULONGLONG started;
  bool acted = false;
};
thread_local Modal_Run *active_run = nullptr;

// A window that never shows must not hang the test program.
constexpr ULONGLONG show_limit_ms = 30000;

void CALLBACK ActOnDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  Modal_Run &run = *active_run;
  HWND window = run.dialog->m_hWnd;
  if (window == nullptr || !IsWindowVisible(window)) {
    if (GetTickCount64() - run.started < show_limit_ms) return;
    ADD_FAILURE() << "the dialog did not show within " << show_limit_ms / 1000 << " s";
    KillTimer(nullptr, timer);
    if (window != nullptr) EndDialog(window, IDABORT);
    return;
  }
  KillTimer(nullptr, timer);
  run.acted = true;
  run.act(window);
  if (IsWindow(window)) PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
}

// Runs `dialog` modally, calls `act` once it is visible, then cancels it.
// Returns what DoModal returned; `shown` tells whether `act` ran.
INT_PTR RunModal(CDialog &dialog, std::function<void(HWND)> act, bool *shown = nullptr) {
  // Here the windows run without an owner; the end-to-end test sees them owned
  // by the input window, as in the program.
  if (CWinApp *app = AfxGetApp()) app->m_pMainWnd = nullptr;
  Modal_Run run{&dialog, std::move(act), GetTickCount64()};
  active_run = &run;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, &ActOnDialog);
  const INT_PTR result = dialog.DoModal();
  KillTimer(nullptr, timer);
  active_run = nullptr;
  if (shown != nullptr) *shown = run.acted;
  return result;
}

std::wstring TextOf(HWND window) {
  wchar_t buffer[512]{};
  GetWindowTextW(window, buffer, static_cast<int>(std::size(buffer)));
  return buffer;
}

std::wstring FieldText(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }

template <std::size_t N> std::vector<int> FieldIds(const std::array<Row_Fields, N> &fields) {
  std::vector<int> ids;
  for (const Row_Fields &row : fields)
    for (int id : {row.normal_min, row.critical_min, row.normal_max, row.critical_max})
      if (id != no_field) ids.push_back(id);
  return ids;
}

template <std::size_t N>
std::vector<std::wstring> AllFieldTexts(HWND dialog, const std::array<Row_Fields, N> &fields) {
  std::vector<std::wstring> texts;
  for (int id : FieldIds(fields))
    texts.push_back(FieldText(dialog, id));
  return texts;
}

// The worked example: attack 8000, balance 80, will 300, agility 200, extra
// damage 40, every skill at its highest rank, target 4 (defence 2028).
struct Stats {
  std::int32_t attack = 8000, balance = 80, will = 300, agility = 200, extra = 40, target = 4;
};

void SetSwordInputs(Result &window, const Stats &s, std::int32_t moonSplitter = 0) {
  window.SetInputs(s.attack, s.balance, s.will, s.agility, s.extra, 0, 0, 0, moonSplitter, 0, 0, 0, 0, 0, 0,
                   0, s.target, 0);
}

void SetSpearInputs(Spear_Result &window, const Stats &s) {
  window.SetInputs(s.attack, s.balance, s.will, s.agility, s.extra, 0, 0, 0, 0, 0, 0, 0, 0, s.target);
}

// ---------------------------------------------------------------------------
// The identifiers.

TEST(ResultFieldTables, EachWindowUsesDistinctCompleteIdentifiers) {
  const std::vector<int> sword = FieldIds(Sword_Fields);
  const std::set<int> sword_set(sword.begin(), sword.end());
  EXPECT_EQ(sword.size(), 84u);
  EXPECT_EQ(sword_set.size(), sword.size()) << "a Dual Sword field is named twice";
  EXPECT_EQ(*sword_set.begin(), 1025);
  EXPECT_EQ(*sword_set.rbegin(), 1108); // 84 distinct numbers from 1025 to 1108: all of them

  const std::vector<int> spear = FieldIds(Spear_Fields);
  const std::set<int> spear_set(spear.begin(), spear.end());
  EXPECT_EQ(spear.size(), 54u);
  EXPECT_EQ(spear_set.size(), spear.size()) << "a Dual Spear field is named twice";
  EXPECT_GE(*spear_set.begin(), 1025);
  EXPECT_LE(*spear_set.rbegin(), 1108);
  EXPECT_EQ(spear_set.count(IDC_LIBERATE), 0u) << "1038 is the Liberate button in the Dual Spear window";
  EXPECT_EQ(IDC_LIBERATE, 1038);
  EXPECT_EQ(IDC_SWORD_SMASH4_NEEDLE0_CRIT_MIN, 1038);
}

TEST(ResultWindows, RuntimeClassNamesTheirOwnClassOverCDialog) {
  Result sword;
  Spear_Result spear;
  EXPECT_STREQ(sword.GetRuntimeClass()->m_lpszClassName, "Result");
  EXPECT_STREQ(spear.GetRuntimeClass()->m_lpszClassName, "Spear_Result");
  EXPECT_EQ(sword.GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CDialog));
  EXPECT_EQ(spear.GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CDialog));
  EXPECT_TRUE(spear.IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(sword.IsKindOf(RUNTIME_CLASS(Spear_Result)));
}

// ---------------------------------------------------------------------------
// The templates as the window shows them.

// The controls that take the focus, in the order the Tab key visits them.
std::vector<int> TabOrder(HWND dialog) {
  std::vector<int> ids;
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP) ids.push_back(GetDlgCtrlID(c));
  return ids;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> ids;
  for (int id = first; id <= last; ++id)
    ids.push_back(id);
  return ids;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto &part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Every value field: a read-only edit control with a tab stop. (WS_BORDER is not
// looked for: an edit control takes it out of its style and draws the border itself.)
template <std::size_t N> void ExpectReadOnlyFields(HWND dialog, const std::array<Row_Fields, N> &fields) {
  constexpr LONG wanted = WS_CHILD | WS_VISIBLE | ES_LEFT | ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP;
  for (int id : FieldIds(fields)) {
    HWND field = GetDlgItem(dialog, id);
    ASSERT_NE(field, nullptr) << "field " << id;
    wchar_t cls[16]{};
    GetClassNameW(field, cls, 16);
    EXPECT_EQ(std::wstring(cls), L"Edit") << "field " << id;
    EXPECT_EQ(GetWindowLongW(field, GWL_STYLE) & wanted, wanted) << "field " << id;
  }
}

TEST(ResultWindows, DualSwordTemplateFieldsTabOrderAndFocus) {
  Result window;
  SetSwordInputs(window, {});
  RunModal(window, [](HWND dialog) {
    EXPECT_EQ(TextOf(dialog), L"Dialog");
    ExpectReadOnlyFields(dialog, Sword_Fields);
    const std::vector<int> tab_order =
        Join({Range(1025, 1052),
              Range(1054, 1059),
              {1062, 1063, 1064, 1053},
              Range(1065, 1097),
              {1100, 1101, 1102, 1103, 1105, 1060, 1061, 1098, 1099, 1104, 1106, 1107, 1108}});
    EXPECT_EQ(TabOrder(dialog), tab_order);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1025);
  });
}

TEST(ResultWindows, DualSpearTemplateFieldsTabOrderAndFocus) {
  Spear_Result window;
  SetSpearInputs(window, {});
  RunModal(window, [](HWND dialog) {
    EXPECT_EQ(TextOf(dialog), L"Dialog");
    ExpectReadOnlyFields(dialog, Spear_Fields);
    const std::vector<int> tab_order = {
        1025, 1026, 1027, 1029, 1030, 1028, 1032, 1034, 1035, 1036, 1031, 1037, 1049,        1050,
        1051, 1056, 1057, 1058, 1059, 1062, 1063, 1064, 1103, 1060, 1061, 1098, 1099,        1053,
        1065, 1066, 1068, 1069, 1042, 1071, 1044, 1074, 1075, 1047, 1048, 1088, 1089,        1090,
        1094, 1095, 1096, 1097, 1100, 1101, 1102, 1105, 1104, 1106, 1107, 1108, IDC_LIBERATE};
    EXPECT_EQ(TabOrder(dialog), tab_order);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1025);
    HWND button = GetDlgItem(dialog, IDC_LIBERATE);
    EXPECT_EQ(TextOf(button), L"리버레이트 /On");
    EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << "not the default button";
  });
}

// ---------------------------------------------------------------------------
// Behaviour.

TEST(ResultWindows, TypingIntoAFieldChangesNothing) {
  Result window;
  SetSwordInputs(window, {});
  RunModal(window, [](HWND dialog) {
    HWND field = GetDlgItem(dialog, IDC_SWORD_NORMAL1_MIN);
    const std::wstring before = TextOf(field);
    ASSERT_FALSE(before.empty());
    SetFocus(field);
    SendMessageW(field, WM_CHAR, L'7', 1);
    SendMessageW(field, WM_KEYDOWN, VK_DELETE, 1);
    SendMessageW(field, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ(TextOf(field), before);
  });
}

// Every activation and deactivation rewrites every field with the same numbers.
TEST(ResultWindows, ReactivationRewritesTheSameNumbers) {
  Result sword;
  SetSwordInputs(sword, {});
  RunModal(sword, [](HWND dialog) {
    const std::vector<std::wstring> first = AllFieldTexts(dialog, Sword_Fields);
    for (int id : FieldIds(Sword_Fields))
      SetDlgItemTextW(dialog, id, L"");
    SendMessageW(dialog, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(AllFieldTexts(dialog, Sword_Fields), first);
    SetDlgItemTextW(dialog, IDC_SWORD_SP_FURY_CRIT_MAX, L"x");
    SendMessageW(dialog, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_EQ(AllFieldTexts(dialog, Sword_Fields), first);
  });

  Spear_Result spear;
  SetSpearInputs(spear, {});
  RunModal(spear, [](HWND dialog) {
    const std::vector<std::wstring> first = AllFieldTexts(dialog, Spear_Fields);
    for (int id : FieldIds(Spear_Fields))
      SetDlgItemTextW(dialog, id, L"");
    SendMessageW(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(AllFieldTexts(dialog, Spear_Fields), first);
  });
}

// The fields are written in four passes, each in row order: normal minimums,
// critical minimums, normal maximums, critical maximums.
thread_local std::vector<int> *written_fields = nullptr;

LRESULT CALLBACK RecordSetText(int code, WPARAM wParam, LPARAM lParam) {
  const auto *message = reinterpret_cast<const CWPSTRUCT *>(lParam);
  if (code == HC_ACTION && message->message == WM_SETTEXT && written_fields != nullptr)
    written_fields->push_back(GetDlgCtrlID(message->hwnd));
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

template <std::size_t N> std::vector<int> FourPasses(const std::array<Row_Fields, N> &fields) {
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

std::vector<int> WritesOfOneActivation(HWND dialog) {
  std::vector<int> written;
  written_fields = &written;
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &RecordSetText, nullptr, GetCurrentThreadId());
  SendMessageW(dialog, WM_ACTIVATE, WA_INACTIVE, 0);
  UnhookWindowsHookEx(hook);
  written_fields = nullptr;
  return written;
}

TEST(ResultWindows, FieldsAreWrittenInFourPassesInRowOrder) {
  Result sword;
  SetSwordInputs(sword, {});
  RunModal(sword, [](HWND dialog) { EXPECT_EQ(WritesOfOneActivation(dialog), FourPasses(Sword_Fields)); });
  Spear_Result spear;
  SetSpearInputs(spear, {});
  RunModal(spear, [](HWND dialog) { EXPECT_EQ(WritesOfOneActivation(dialog), FourPasses(Spear_Fields)); });
}

// The Moon Splitter rank belongs to the Dual Spear: a Dual Sword input without
// it is accepted, and the window must not read it.
TEST(ResultWindows, DualSwordWithoutMoonSplitterRankOpensNormally) {
  std::vector<std::wstring> with_rank;
  Result ranked;
  SetSwordInputs(ranked, {}, 0);
  RunModal(ranked, [&](HWND dialog) { with_rank = AllFieldTexts(dialog, Sword_Fields); });

  Result unranked;
  SetSwordInputs(unranked, {}, veltrane::no_selection);
  bool shown = false;
  RunModal(
      unranked,
      [&](HWND dialog) {
        EXPECT_EQ(FieldText(dialog, IDC_SWORD_NORMAL1_MIN), L"130");
        EXPECT_EQ(AllFieldTexts(dialog, Sword_Fields), with_rank);
      },
      &shown);
  EXPECT_TRUE(shown);
}

// A window whose default creation fails: OnCreate must pass the failure on, so
// that the modal run ends at once and nothing shows.
template <class Window> class Failing_Creation : public Window {
public:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CREATE) return -1;
    return Window::DefWindowProc(message, wParam, lParam);
  }
};

TEST(ResultWindows, FailedDefaultCreationOpensNothing) {
  Failing_Creation<Result> sword;
  SetSwordInputs(sword, {});
  bool shown = true;
  EXPECT_EQ(RunModal(
                sword, [](HWND) {}, &shown),
            -1);
  EXPECT_FALSE(shown);
  EXPECT_EQ(sword.m_hWnd, nullptr);

  Failing_Creation<Spear_Result> spear;
  SetSpearInputs(spear, {});
  shown = true;
  EXPECT_EQ(RunModal(
                spear, [](HWND) {}, &shown),
            -1);
  EXPECT_FALSE(shown);
  EXPECT_EQ(spear.m_hWnd, nullptr);
}

// A shown number is the whole model value in full: a sign when negative, every
// digit past 32 (and 64) bits. Expected texts come from the same grouping done
// by hand in IEEE doubles (Python floats).
TEST(ResultWindows, NegativeAndHugeValuesShowInFull) {
  struct Case {
    Stats stats;
    int field;
    const wchar_t *shown;
    const char *why;
  };
  constexpr std::int32_t max = 2147483647;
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
    Result window;
    SetSwordInputs(window, c.stats);
    RunModal(window, [&](HWND dialog) { EXPECT_EQ(FieldText(dialog, c.field), c.shown) << c.why; });
  }
}

TEST(ResultWindows, LiberateSwitchesOnAndBackToExactlyTheFirstNumbers) {
  Spear_Result window;
  SetSpearInputs(window, {});
  RunModal(window, [](HWND dialog) {
    HWND button = GetDlgItem(dialog, IDC_LIBERATE);
    const std::vector<std::wstring> first = AllFieldTexts(dialog, Spear_Fields);
    EXPECT_EQ(FieldText(dialog, IDC_SPEAR_NORMAL1_MIN), L"130");
    EXPECT_EQ(FieldText(dialog, IDC_SPEAR_SP_FURY_MIN), L"7019");

    // A click refreshes every field before it returns.
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(TextOf(button), L"리버레이트 /Off");
    EXPECT_EQ(FieldText(dialog, IDC_SPEAR_NORMAL1_MIN), L"147");
    EXPECT_EQ(FieldText(dialog, IDC_SPEAR_SP_FURY_MIN), L"7906");
    EXPECT_EQ(FieldText(dialog, IDC_SPEAR_SP_FURY_CRIT_MAX), L"15269");

    // Re-activation keeps the state, the text and the raised numbers.
    const std::vector<std::wstring> liberated = AllFieldTexts(dialog, Spear_Fields);
    SendMessageW(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(TextOf(button), L"리버레이트 /Off");
    EXPECT_EQ(AllFieldTexts(dialog, Spear_Fields), liberated);

    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(TextOf(button), L"리버레이트 /On");
    EXPECT_EQ(AllFieldTexts(dialog, Spear_Fields), first);

    // Closed with Liberate on.
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(TextOf(button), L"리버레이트 /Off");
  });

  // A new window starts off again.
  Spear_Result next;
  SetSpearInputs(next, {});
  RunModal(next, [](HWND dialog) {
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_LIBERATE)), L"리버레이트 /On");
    EXPECT_EQ(FieldText(dialog, IDC_SPEAR_NORMAL1_MIN), L"130");
  });
}

} // namespace
