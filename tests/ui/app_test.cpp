// Start-up and the About box.
#include "framework/framework.h"
#include "tests/ui/modal_steps.h"
#include "ui/about_dlg.h"
#include "ui/resource.h"
#include "ui/veltrane_app.h"

#include <gtest/gtest.h>

namespace {

// InitInstance does not return until the input window has closed, so the window is examined from a
// step that runs meanwhile. What the step finds goes into variables out here, because the checks
// after the run need it when the window no longer exists.
TEST(Application, StartUpRunsTheInputWindowAsMainWindowAndEndsWhenItCloses) {
  struct Case {
    const char *how;
    void (*close)(HWND);
  };
  // The lambdas capture nothing, which is what lets them convert to the plain function pointer in
  // Case.
  const Case cases[] = {
      {"Escape", [](HWND w) { post_key(w, VK_ESCAPE); }},
      {"the close box", [](HWND w) { ::PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  // InitInstance runs once per case on the same theApp, so start-up has to work a second time in
  // one process.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.how);
    HWND main_window = nullptr;
    bool is_input_window = false;
    const INT_PTR started = run_with_steps([] { return static_cast<INT_PTR>(theApp.InitInstance()); }, {[&] {
                                             // A failed ASSERT leaves just this lambda, not the
                                             // test. is_input_window then stays false and the
                                             // check after the run reports it as well.
                                             ASSERT_NE(theApp.m_pMainWnd, nullptr);
                                             main_window = theApp.m_pMainWnd->m_hWnd;
                                             // The caption alone could belong to another window of
                                             // the program, so the calculate button has to be
                                             // there too.
                                             is_input_window =
                                                 window_text(main_window) == L"Veltrane" &&
                                                 ::GetDlgItem(main_window, IDC_CALCULATE) != nullptr;
                                             EXPECT_TRUE(::IsWindowVisible(main_window));
                                             // Comes last in the step: the checks above need the
                                             // window open.
                                             c.close(main_window);
                                           }});
    EXPECT_EQ(started, FALSE) << "start-up must end the program, not start a message loop";
    EXPECT_TRUE(is_input_window);
    // The handle was copied during the run; IsWindow tells from it whether the window itself was
    // destroyed.
    EXPECT_FALSE(::IsWindow(main_window)) << "the input window is still there";
    EXPECT_STREQ(theApp.m_pszRegistryKey, L"로컬 응용 프로그램 마법사에서 생성된 응용 프로그램");
    EXPECT_TRUE(AfxIsControlContainerEnabled());
  }
}

// Enter in the field that has the focus at start calculates instead of ending
// the program: with nothing filled in, the refusal comes up and the input
// window stays until the player closes it.
TEST(Application, EnterInAFieldCalculatesAndTheProgramGoesOn) {
  HWND main_window = nullptr;
  std::wstring box_caption;
  bool stayed = false;
  const INT_PTR started = run_with_steps([] { return static_cast<INT_PTR>(theApp.InitInstance()); },
                                         {[&] {
                                            ASSERT_NE(theApp.m_pMainWnd, nullptr);
                                            main_window = theApp.m_pMainWnd->m_hWnd;
                                            // Fixes the starting point of the test: Enter arrives
                                            // while an edit field has the focus, not a button.
                                            EXPECT_EQ(::GetFocus(), ::GetDlgItem(main_window, IDC_ATTACK));
                                            post_key(main_window, VK_RETURN);
                                          },
                                          [&] {
                                            HWND box = find_owned_dialog(main_window);
                                            // Without a box this step does nothing. box_caption
                                            // stays empty, which fails the check below, and the
                                            // next step still closes the main window.
                                            if (box == nullptr) return;
                                            box_caption = window_text(box);
                                            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                                          },
                                          [&] {
                                            // IsWindowVisible answers FALSE for a destroyed window
                                            // too, so stayed remains false if Enter ended the
                                            // program.
                                            stayed = ::IsWindowVisible(main_window) != FALSE;
                                            post_key(main_window, VK_ESCAPE);
                                          }});
  EXPECT_EQ(started, FALSE);
  EXPECT_EQ(box_caption, L"오류") << "Enter did not calculate";
  EXPECT_TRUE(stayed) << "Enter ended the program";
  EXPECT_FALSE(::IsWindow(main_window)) << "Escape still ends it";
}

// Each case opens its own About box, reads its controls and then closes it in one of four ways. OK
// and Enter must give IDOK, Escape and the close box IDCANCEL.
TEST(AboutBox, ShowsTheNameVersionAndIconAndClosesWithOkEnterEscapeAndTheCloseBox) {
  struct Case {
    const char *how;
    void (*close)(HWND);
    INT_PTR expected;
  };
  const Case cases[] = {
      {"the OK button", [](HWND w) { post_click(w, IDOK); }, IDOK},
      {"Enter", [](HWND w) { post_key(w, VK_RETURN); }, IDOK},
      {"Escape", [](HWND w) { post_key(w, VK_ESCAPE); }, IDCANCEL},
      {"the close box", [](HWND w) { ::PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.how);
    CAboutDlg about;
    const INT_PTR result = run_modal(about, {[&] {
                                       HWND w = about.m_hWnd;
                                       EXPECT_EQ(window_text(w), L"Veltrane 정보");
                                       const std::vector<HWND> children = child_windows(w);
                                       // The lines below index children 0 to 3, so the count has
                                       // to hold before they run. The expected order is icon, name
                                       // and version, rights notice, OK button.
                                       ASSERT_EQ(children.size(), 4u);
                                       EXPECT_NE(::SendMessageW(children[0], STM_GETICON, 0, 0), 0)
                                           << "the icon control shows no icon";
                                       EXPECT_EQ(window_text(children[1]), L"Veltrane, 버전 1.0");
                                       EXPECT_NE(window_text(children[2]).find(L"2026"), std::wstring::npos)
                                           << "the rights notice names its year";
                                       EXPECT_EQ(::GetDlgCtrlID(children[3]), IDOK);
                                       EXPECT_EQ(window_text(children[3]), L"확인");
                                       EXPECT_EQ(::GetFocus(), children[3]);
                                       c.close(w);
                                     }});
    EXPECT_EQ(result, c.expected);
  }
}

} // namespace
