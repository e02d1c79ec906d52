// The framework layer: creation, Default(), message maps, run-time classes.
#include "tests/ui/framework_test.h"
#include "framework/framework.h"
#include "tests/ui/modal_steps.h"
#include "tests/ui/previous_procedure.h"
#include "ui/veltrane_app.h"
#include "ui/veltrane_dlg.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Two private messages: the outer one has a handler in Probe_Dialog, the inner one has none and is
// sent from within that handler.
constexpr UINT WM_PROBE = WM_APP + 1;
constexpr UINT WM_PROBE_INNER = WM_APP + 2;

// Records what reaches its handlers, in order.
class Probe_Dialog : public CDialog {
public:
  DECLARE_DYNAMIC(Probe_Dialog)

  Probe_Dialog() : CDialog(IDD_PROBE) {}

  // Names appended by the handlers as they run; the tests compare the whole list, so an extra,
  // missing or misplaced call fails.
  std::vector<std::string> events;
  // What OnCreate answers once Default() has succeeded; -1 refuses the window.
  int create_result = 0;
  HWND window_at_create = nullptr;
  // Starts at the value the test rejects, so an OnCreate that never ran cannot pass for one that
  // found no controls.
  bool children_at_create = true;
  bool edit_at_init = false;
  // Neither 0 nor -1, the two answers the tests expect, so a value that was never written shows
  // up.
  LRESULT default_at_create = 12345;
  LRESULT default_at_probe = 0;

protected:
  DECLARE_MESSAGE_MAP()

  BOOL OnInitDialog() override {
    events.push_back("init");
    // Looked up before the base class runs: the controls must already exist when OnInitDialog is
    // entered.
    edit_at_init = GetDlgItem(IDC_PROBE_EDIT) != nullptr;
    return CDialog::OnInitDialog();
  }

  int OnCreate(LPCREATESTRUCT) {
    events.push_back("create");
    window_at_create = m_hWnd;
    children_at_create = ::GetWindow(m_hWnd, GW_CHILD) != nullptr;
    default_at_create = Default();
    // A failure from the previous procedure wins over create_result, as a real handler would pass
    // it on.
    if (default_at_create == -1) return -1;
    return create_result;
  }
  void OnFirst() { events.push_back("probe first"); }
  void OnSecond() { events.push_back("probe second"); }
  // A nested message to itself first: Default() must still pass on this one.
  LRESULT OnProbe(WPARAM, LPARAM) {
    events.push_back("probe message");
    // SendMessage returns only after the inner message has been dealt with, so the framework has
    // tracked another message in between and must have gone back to this one before Default()
    // below.
    SendMessage(WM_PROBE_INNER, 7, 8);
    default_at_probe = Default();
    return default_at_probe;
  }
};

IMPLEMENT_DYNAMIC(Probe_Dialog, CDialog)

BEGIN_MESSAGE_MAP(Probe_Dialog, CDialog)
  ON_WM_CREATE()
  ON_BN_CLICKED(IDC_PROBE_FIRST, &Probe_Dialog::OnFirst)
  ON_BN_CLICKED(IDC_PROBE_SECOND, &Probe_Dialog::OnSecond)
  ON_MESSAGE(WM_PROBE, &Probe_Dialog::OnProbe)
END_MESSAGE_MAP()

// Binds the first button again and declares no run-time class of its own.
class Derived_Probe : public Probe_Dialog {
protected:
  DECLARE_MESSAGE_MAP()

  void OnFirst() { events.push_back("derived first"); }
};

// OnFirst is not virtual. Without this entry a click on the first button would reach the base map
// and call Probe_Dialog::OnFirst, even on a Derived_Probe.
BEGIN_MESSAGE_MAP(Derived_Probe, Probe_Dialog)
  ON_BN_CLICKED(IDC_PROBE_FIRST, &Derived_Probe::OnFirst)
END_MESSAGE_MAP()

using Events = std::vector<std::string>;

// Follows the order of a modal start: the object is attached to its window, OnCreate runs with no
// child windows yet, the controls are created, and OnInitDialog finds them. After the end the
// object must have let go of the handle.
TEST(Framework, CreateReachesOnCreateBeforeTheControlsExist) {
  Probe_Dialog dlg;
  HWND window = nullptr;
  const INT_PTR result = run_modal(dlg, {[&] {
                                     window = dlg.m_hWnd;
                                     dlg.EndDialog(IDOK);
                                   }});
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.events, (Events{"create", "init"}));
  EXPECT_EQ(dlg.window_at_create, window) << "the object was not attached when WM_CREATE came";
  EXPECT_FALSE(dlg.children_at_create);
  EXPECT_TRUE(dlg.edit_at_init);
  EXPECT_EQ(dlg.default_at_create, 0) << "the platform's own WM_CREATE processing answers 0";
  EXPECT_EQ(dlg.m_hWnd, nullptr) << "the object must be detached once the window is gone";
}

// A refused WM_CREATE must turn into -1 from the modal run, with neither OnInitDialog nor a
// visible window.
TEST(Framework, OnCreateReturningMinusOneFailsTheModalRunAndShowsNothing) {
  Probe_Dialog dlg;
  dlg.create_result = -1;
  // No step: had a window come up, the guard step would find it and fail.
  const INT_PTR result = run_modal(dlg, {});
  EXPECT_EQ(result, -1);
  EXPECT_EQ(dlg.events, (Events{"create"})) << "OnInitDialog must not run for a window that was not created";
  // The handle noted in OnCreate is used because m_hWnd is null by now.
  EXPECT_FALSE(::IsWindow(dlg.window_at_create));
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

// create_result keeps its 0 here, so the -1 from the run can only have come through Default().
TEST(Framework, DefaultFailingCreateIsSeenByOnCreate) {
  Previous_Procedure previous(/*fail_create=*/true);
  Probe_Dialog dlg;
  EXPECT_EQ(run_modal(dlg, {}), -1);
  EXPECT_EQ(dlg.default_at_create, -1);
  EXPECT_EQ(dlg.events, (Events{"create"}));
}

// Sets fixed answers for both probe messages in the previous procedure, sends the outer one and
// then checks the answer at both ends: what Default() gave the handler, and what the handler gave
// the sender.
TEST(Framework, DefaultRunsThePreviousProcedureWithTheMessageBeingHandled) {
  Previous_Procedure previous;
  previous.answer(WM_PROBE, 4242);
  previous.answer(WM_PROBE_INNER, 99);
  Probe_Dialog dlg;
  LRESULT probe_result = 0;
  run_modal(dlg, {[&] {
              probe_result = dlg.SendMessage(WM_PROBE, 5, 6);
              dlg.EndDialog(IDOK);
            }});
  EXPECT_EQ(dlg.default_at_probe, 4242) << "Default() must return the previous procedure's result";
  EXPECT_EQ(probe_result, 4242) << "the handler's result is the message's result";

  // The inner message has no binding and goes straight on; then the handler's
  // Default() passes on its own message with its own parameters.
  std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>> probes;
  bool saw_create = false;
  // Other messages pass through the previous procedure as well, so the two probes are picked out
  // in the order they arrived.
  for (const Previous_Procedure::Seen &s : previous.seen()) {
    if (s.message == WM_CREATE) saw_create = true;
    if (s.message == WM_PROBE || s.message == WM_PROBE_INNER)
      probes.push_back({s.message, {s.wParam, s.lParam}});
  }
  EXPECT_TRUE(saw_create) << "OnCreate's Default() did not reach the previous procedure";
  // Two entries mean that each probe arrived once; the lines below index them.
  ASSERT_EQ(probes.size(), 2u);
  // The inner message is first because OnProbe sends it before calling Default(). Had the
  // framework kept only the latest message, the second entry would be the inner one again, with 7
  // and 8 in place of 5 and 6.
  EXPECT_EQ(probes[0], std::make_pair(WM_PROBE_INNER, std::make_pair(WPARAM{7}, LPARAM{8})));
  EXPECT_EQ(probes[1], std::make_pair(WM_PROBE, std::make_pair(WPARAM{5}, LPARAM{6})));
}

// A command is looked for in the derived map, then in the base's, then in CDialog's. The two
// buttons and IDCANCEL each find their handler at a different level.
TEST(Framework, MessageMapsChainFromTheDerivedClassToTheBase) {
  Derived_Probe dlg;
  const INT_PTR result = run_modal(dlg, {[&] {
                                           post_click(dlg.m_hWnd, IDC_PROBE_FIRST);
                                           post_click(dlg.m_hWnd, IDC_PROBE_SECOND);
                                         },
                                         // Neither probe map binds IDCANCEL: CDialog's does.
                                         [&] { ::PostMessageW(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0); }});
  EXPECT_EQ(result, IDCANCEL);
  // The derived binding replaces the base's for the first button; the base's
  // bindings still serve the second button and WM_CREATE.
  EXPECT_EQ(dlg.events, (Events{"create", "init", "derived first", "probe second"}));
}

// Probe_Dialog binds neither command, so the result has to come from CDialog's own handling.
TEST(Framework, OkAndCancelEndTheDialogByDefault) {
  struct Case {
    WPARAM command;
    INT_PTR expected;
  };
  for (const Case c : {Case{IDOK, IDOK}, Case{IDCANCEL, IDCANCEL}}) {
    Probe_Dialog dlg;
    EXPECT_EQ(run_modal(dlg, {[&] { ::PostMessageW(dlg.m_hWnd, WM_COMMAND, c.command, 0); }}), c.expected);
  }
}

// Calls the application's command routing directly: ID_HELP has a handler there, while the probe
// button's identifier has none and must be reported as not handled.
TEST(Framework, CommandsAWindowLeavesAloneGoToTheApplication) {
  EXPECT_TRUE(theApp.OnCmdMsg(ID_HELP, 0));
  EXPECT_FALSE(theApp.OnCmdMsg(IDC_PROBE_FIRST, 0));
}

// Checks the names, the links from class to base class, and IsKindOf, which must follow those
// links upwards from the object's own class.
TEST(Framework, RunTimeClassInformation) {
  Probe_Dialog probe;
  Derived_Probe derived;
  CVeltraneDlg input_window;

  EXPECT_STREQ(probe.GetRuntimeClass()->m_lpszClassName, "Probe_Dialog");
  EXPECT_EQ(RUNTIME_CLASS(Probe_Dialog)->m_pBaseClass, RUNTIME_CLASS(CDialog));
  EXPECT_EQ(RUNTIME_CLASS(CDialog)->m_pBaseClass, RUNTIME_CLASS(CWnd));
  // The root of the chain: its base is null, which is where a walk upwards ends.
  EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);

  EXPECT_TRUE(probe.IsKindOf(RUNTIME_CLASS(Probe_Dialog)));
  EXPECT_TRUE(probe.IsKindOf(RUNTIME_CLASS(CDialog)));
  EXPECT_TRUE(probe.IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_TRUE(probe.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(probe.IsKindOf(RUNTIME_CLASS(CWinApp)));
  // The chain itself ends in null, so a walk that compared that last pointer too would wrongly
  // answer true.
  EXPECT_FALSE(probe.IsKindOf(nullptr));

  // A class that declares none reports its nearest base that does.
  EXPECT_EQ(derived.GetRuntimeClass(), RUNTIME_CLASS(Probe_Dialog));
  EXPECT_EQ(input_window.GetRuntimeClass(), RUNTIME_CLASS(CDialog));
  EXPECT_FALSE(input_window.IsKindOf(RUNTIME_CLASS(Probe_Dialog)));
  EXPECT_TRUE(theApp.IsKindOf(RUNTIME_CLASS(CWinApp)));
}

// Changes the button's text through the wrapper and reads it back through the dialog, which shows
// that both refer to the same control.
TEST(Framework, DataExchangeBindsWrappersToTheDialogsControls) {
  Probe_Dialog dlg;
  CButton button;
  run_modal(dlg, {[&] {
              CDataExchange dx(&dlg, FALSE);
              DDX_Control(&dx, IDC_PROBE_SECOND, button);
              EXPECT_EQ(button.m_hWnd, dlg.GetDlgItem(IDC_PROBE_SECOND));
              EXPECT_EQ(window_text(button.m_hWnd), L"Second");
              button.SetWindowText(L"Changed");
              EXPECT_EQ(item_text(dlg.m_hWnd, IDC_PROBE_SECOND), L"Changed");
              dlg.EndDialog(IDOK);
            }});
}

// How a field's text reads as a number. The rows run in this order on purpose:
// under Wine the platform's own reading refused the range's two ends once a
// number beyond it had been read, so the ends come again after those.
struct Int_Text_Case {
  std::wstring text;
  std::optional<int> expected; // nullopt: does not translate
  const char *why;
};

// Both tests below take their rows from here, so the parser and the real field are held to the
// same texts in the same order.
std::vector<Int_Text_Case> int_text_cases() {
  return {
      {L"12345", 12345, "plain digits"},
      {L"-50", -50, "one minus sign"},
      {L"0", 0, "a typed 0 translates"},
      {L"-0", 0, "minus zero is zero"},
      {L" \t 77", 77, "spaces and tabs in front are skipped"},
      {L"42abc", 42, "the digits up to the first other character"},
      {L"12 34", 12, "a blank ends the number"},
      {L"", std::nullopt, "an empty field"},
      {L"  ", std::nullopt, "blanks alone"},
      {L"abc", std::nullopt, "letters alone"},
      {L"-", std::nullopt, "a minus sign without digits"},
      {L"--5", std::nullopt, "one minus sign at most"},
      {L"- 5", std::nullopt, "the digits follow the minus sign at once"},
      {L"+5", std::nullopt, "a plus sign is not part of the rule"},
      {L"\u00A05", std::nullopt, "a no-break space is not a blank"},
      {L"\uFF15", std::nullopt, "a full-width five is not a decimal digit"},
      {L"000000000000000000000000012345", 12345, "30 characters: Wine read 1234"},
      {std::wstring(500, L'0') + L"7", 7, "far longer than any small buffer"},
      {L"2147483647", INT_MAX, "the largest"},
      {L"-2147483648", INT_MIN, "the smallest"},
      {L"2147483648", std::nullopt, "one past the largest"},
      {L"-2147483649", std::nullopt, "one below the smallest"},
      {L"99999999999999999999", std::nullopt, "past 64 bits too"},
      {L"2147483647", INT_MAX, "the largest, after numbers beyond the range: Wine refused it"},
      {L"-2147483648", INT_MIN, "the smallest, after numbers beyond the range: Wine refused it"},
  };
}

// Gives the texts straight to the parser, without a window, so a failure here lies in the reading
// rule and not in the edit control.
TEST(DlgItemInt, TextsReadByThePlatformsRule) {
  for (const Int_Text_Case &c : int_text_cases())
    EXPECT_EQ(ParseDlgItemInt(c.text), c.expected) << c.why;
}

// The same texts through a real edit control and the framework's read, in one
// process, as the input window reads its fields.
TEST(DlgItemInt, AFieldReadsTheSameThroughGetDlgItemInt) {
  Probe_Dialog dlg;
  run_modal(dlg, {[&] {
              for (const Int_Text_Case &c : int_text_cases()) {
                ::SetDlgItemTextW(dlg.m_hWnd, IDC_PROBE_EDIT, c.text.c_str());
                // Rules out a control that shortened or refused the text, such as the row of 501
                // characters; otherwise the number would be blamed for it.
                ASSERT_EQ(item_text(dlg.m_hWnd, IDC_PROBE_EDIT), c.text) << "the field did not take the text";
                // Starts as neither TRUE nor FALSE, so a flag that GetDlgItemInt failed to set is
                // noticed.
                BOOL translated = -1;
                const int value = dlg.GetDlgItemInt(IDC_PROBE_EDIT, &translated);
                EXPECT_EQ(translated, c.expected.has_value() ? TRUE : FALSE) << c.why;
                // A text that does not translate must read as 0. A typed 0 gives the same value,
                // and just the flag tells the two apart.
                EXPECT_EQ(value, c.expected.value_or(0)) << c.why;
              }
              dlg.EndDialog(IDOK);
            }});
}

} // namespace
